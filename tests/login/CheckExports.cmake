cmake_minimum_required(VERSION 3.25)
# Reads the DLL's export and import tables with objdump: exactly one export, ActiveLogin,
# at ordinal 1, undecorated; and only system DLLs imported (a static build must not drag
# in the compiler's runtime DLLs).
execute_process(COMMAND ${OBJDUMP} -p ${DLL} OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "objdump failed on ${DLL}")
endif()

string(REGEX MATCHALL "\n\t\\[ *[0-9]+\\] \\+base\\[ *[0-9]+\\]" addresses "${dump}")
list(LENGTH addresses address_count)
if(NOT address_count EQUAL 1 OR NOT addresses MATCHES "\\+base\\[ *1\\]")
  message(FATAL_ERROR "expected one export at ordinal 1, found: ${addresses}")
endif()
string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table\n(\t[^\n]*\n)*" names "${dump}")
string(REGEX MATCHALL "\t\\[ *[0-9]+\\] [^\n]*" name_lines "${names}")
if(NOT name_lines MATCHES "^\t\\[ *0\\] ActiveLogin$")
  message(FATAL_ERROR "expected the single name ActiveLogin, found: ${name_lines}")
endif()

set(system_dlls kernel32 user32 gdi32 msvcrt ws2_32 msimg32 advapi32 shell32 ole32 oleaut32
    comctl32 comdlg32 imm32 version winmm shlwapi uxtheme ntdll)
string(REGEX MATCHALL "DLL Name: [^\n]*" imports "${dump}")
foreach(line ${imports})
  string(REGEX REPLACE "DLL Name: (.*)\\.[dD][lL][lL]$" "\\1" base "${line}")
  string(TOLOWER "${base}" base)
  if(NOT base IN_LIST system_dlls AND NOT base MATCHES "^api-ms-win-")
    message(FATAL_ERROR "imports a non-system DLL: ${line}")
  endif()
  message(STATUS "import: ${base}")
endforeach()
message(STATUS "exports: ActiveLogin @1 only")
