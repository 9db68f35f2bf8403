# Turns the UTF-8 window design into the form the library stores as its TLOGINFRM resource:
# every {@file} becomes {HEX} with the bytes of that file (upper-case hex, one line), and the
# text is converted to GBK, the code page the window's texts are read in.
#
#   cmake -DDESIGN=<LoginFrm.dfm> -DOUTPUT=<LoginFrm.design> -DICONV=<iconv>
#         [-DASSET_DIR=<folder of the pictures, default: the design's folder>] -P embed_design.cmake
#
# Any failure (missing picture, text that GBK cannot hold) stops the build and leaves no
# output behind, so a stale or half-converted design is never embedded.

foreach(var DESIGN OUTPUT ICONV)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "embed_design: ${var} is not set")
  endif()
endforeach()
if(NOT DEFINED ASSET_DIR)
  get_filename_component(ASSET_DIR "${DESIGN}" DIRECTORY)
endif()

file(READ "${DESIGN}" text)

# The references are plain file names next to the design; sorting removes repeats so each
# picture is read once even when two buttons share it.
string(REGEX MATCHALL "{@[^}]*}" refs "${text}")
list(REMOVE_DUPLICATES refs)
foreach(ref IN LISTS refs)
  string(REGEX REPLACE "^{@(.*)}$" "\\1" name "${ref}")
  if(name STREQUAL "" OR name MATCHES "[/\\\\]")
    message(FATAL_ERROR "embed_design: ${DESIGN}: bad picture reference '${ref}'")
  endif()
  set(path "${ASSET_DIR}/${name}")
  if(NOT EXISTS "${path}" OR IS_DIRECTORY "${path}")
    message(FATAL_ERROR "embed_design: ${DESIGN}: picture '${name}' not found in ${ASSET_DIR}")
  endif()
  file(READ "${path}" hex HEX)
  if(hex STREQUAL "")
    message(FATAL_ERROR "embed_design: ${DESIGN}: picture '${name}' is empty")
  endif()
  string(TOUPPER "${hex}" hex)
  string(REPLACE "${ref}" "{${hex}}" text "${text}")
endforeach()

set(expanded "${OUTPUT}.utf8.tmp")
set(converted "${OUTPUT}.tmp")
file(WRITE "${expanded}" "${text}")
execute_process(
  COMMAND "${ICONV}" -f UTF-8 -t GBK "${expanded}"
  OUTPUT_FILE "${converted}"
  ERROR_VARIABLE iconv_error
  RESULT_VARIABLE iconv_result)
file(REMOVE "${expanded}")
if(NOT iconv_result EQUAL 0)
  file(REMOVE "${converted}")
  message(FATAL_ERROR "embed_design: ${DESIGN} does not convert to GBK: ${iconv_error}")
endif()
file(RENAME "${converted}" "${OUTPUT}")
