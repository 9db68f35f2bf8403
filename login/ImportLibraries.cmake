cmake_minimum_required(VERSION 3.25)
# The import libraries a host links against, made from the DLL's own definition file (the
# one that makes the export) into OUT:
#   QZUserSysLogin.def       that definition as the import library tools read it
#   libQZUserSysLogin.dll.a  MinGW (GNU dlltool)
#   QZUserSysLogin.lib       MSVC (llvm-dlltool: COFF short import members)
# For 32 bits each export is listed with its stdcall decoration as the compiler gave it
# (read from the library's objects, "_ActiveLogin@0" -> "ActiveLogin@0") and the tools
# kill the "@0" (-k): a host calls _ActiveLogin@0, and the import names ActiveLogin, as the
# DLL exports it. On x64 there is one calling convention and nothing to decorate.
# cmake -DDEF= -DOUT= -DMACHINE=i386|i386:x86-64 -DDLLTOOL= -DLLVM_DLLTOOL= -DNM= -DOBJECTS=a;b -P
foreach(var DEF OUT MACHINE DLLTOOL LLVM_DLLTOOL NM OBJECTS)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "ImportLibraries.cmake: ${var} is not set")
  endif()
endforeach()

file(STRINGS ${DEF} lines)
set(library "")
set(exports "")
foreach(line IN LISTS lines)
  if(line MATCHES "^LIBRARY[ \t]+\"?([^\" \t]+)")
    set(library ${CMAKE_MATCH_1})
  elseif(line MATCHES "^[ \t]+([A-Za-z_][A-Za-z0-9_]*)[ \t]+@([0-9]+)[ \t]*$")
    list(APPEND exports "${CMAKE_MATCH_1}:${CMAKE_MATCH_2}")
  endif()
endforeach()
if(library STREQUAL "" OR exports STREQUAL "")
  message(FATAL_ERROR "ImportLibraries.cmake: no LIBRARY line or no export in ${DEF}")
endif()

if(MACHINE STREQUAL "i386")
  execute_process(COMMAND ${NM} -g --defined-only ${OBJECTS}
                  OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "ImportLibraries.cmake: ${NM} failed on the library's objects")
  endif()
  set(bitness "32-bit: the stdcall names decorated, for dlltool -k")
else()
  set(bitness "64-bit")
endif()

set(text "; ${library}, ${bitness}.\nLIBRARY ${library}\nEXPORTS\n")
foreach(export IN LISTS exports)
  string(REPLACE ":" ";" parts "${export}")
  list(GET parts 0 name)
  list(GET parts 1 ordinal)
  if(MACHINE STREQUAL "i386")
    if(NOT symbols MATCHES " T _${name}(@[0-9]+)\n")
      message(FATAL_ERROR "ImportLibraries.cmake: no stdcall definition _${name}@N among the objects")
    endif()
    string(APPEND name ${CMAKE_MATCH_1})
  endif()
  string(APPEND text "  ${name} @${ordinal}\n")
endforeach()

file(MAKE_DIRECTORY ${OUT})
file(WRITE ${OUT}/QZUserSysLogin.def "${text}")
file(REMOVE ${OUT}/libQZUserSysLogin.dll.a ${OUT}/QZUserSysLogin.lib)
# GNU dlltool names its members after the output file and works in the current folder.
execute_process(COMMAND ${DLLTOOL} -m ${MACHINE} -k -D ${library} -d QZUserSysLogin.def
                        -l libQZUserSysLogin.dll.a
                WORKING_DIRECTORY ${OUT} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "ImportLibraries.cmake: ${DLLTOOL} failed")
endif()
execute_process(COMMAND ${LLVM_DLLTOOL} -m ${MACHINE} -k -D ${library} -d QZUserSysLogin.def
                        -l QZUserSysLogin.lib
                WORKING_DIRECTORY ${OUT} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "ImportLibraries.cmake: ${LLVM_DLLTOOL} failed")
endif()
