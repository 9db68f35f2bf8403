# The CMake package of the QZUserSysLogin release archive. It lies in the archive's cmake/
# folder, where find_package(QZUserSysLogin CONFIG) looks under each CMAKE_PREFIX_PATH entry,
# so a host names the unpacked archive there and writes:
#
#   find_package(QZUserSysLogin 1.0 CONFIG REQUIRED)
#   target_link_libraries(host PRIVATE QZUserSysLogin::QZUserSysLogin)
#   add_custom_command(TARGET host POST_BUILD
#     COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_RUNTIME_DLLS:host> $<TARGET_FILE_DIR:host>
#     COMMAND_EXPAND_LISTS)
#
# QZUserSysLogin::QZUserSysLogin is an imported shared library: the DLL of the host's bitness
# (x86/ or x64/, by CMAKE_SIZEOF_VOID_P), the import library of the host's compiler
# (QZUserSysLogin.lib for MSVC and the compilers that take its ABI, clang-cl among them;
# libQZUserSysLogin.dll.a for MinGW) and include/ for QZUserSysLogin.h.

set(_qz_reason "")
get_filename_component(_qz_prefix "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)

# The compilers' ABI: MSVC's when any enabled language compiles for it.
set(_qz_msvc_abi FALSE)
set(_qz_arm FALSE)
if(MSVC)
  set(_qz_msvc_abi TRUE)
endif()
foreach(_qz_lang C CXX)
  if(CMAKE_${_qz_lang}_COMPILER_ID STREQUAL "MSVC" OR CMAKE_${_qz_lang}_SIMULATE_ID STREQUAL "MSVC")
    set(_qz_msvc_abi TRUE)
  endif()
  if(CMAKE_${_qz_lang}_COMPILER_ARCHITECTURE_ID MATCHES "^[Aa][Rr][Mm]")
    set(_qz_arm TRUE)
  endif()
endforeach()

if(NOT WIN32)
  set(_qz_reason "QZUserSysLogin.dll is a Windows library; this build is for ${CMAKE_SYSTEM_NAME}")
elseif(_qz_arm)
  set(_qz_reason "the archive holds x86 and x64 DLLs only; this build is for ARM")
elseif(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(_qz_arch x64)
elseif(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(_qz_arch x86)
else()
  set(_qz_reason "the bitness is unknown (CMAKE_SIZEOF_VOID_P is empty): call find_package after project() or enable_language(C or CXX)")
endif()

if(_qz_reason STREQUAL "")
  if(_qz_msvc_abi)
    set(_qz_implib "${_qz_prefix}/${_qz_arch}/QZUserSysLogin.lib")
  else()
    set(_qz_implib "${_qz_prefix}/${_qz_arch}/libQZUserSysLogin.dll.a")
  endif()
  foreach(_qz_file "${_qz_prefix}/${_qz_arch}/QZUserSysLogin.dll" "${_qz_implib}" "${_qz_prefix}/include/QZUserSysLogin.h")
    if(NOT EXISTS "${_qz_file}")
      set(_qz_reason "${_qz_file} is missing: unpack the whole release archive")
    endif()
  endforeach()
endif()

if(NOT _qz_reason STREQUAL "")
  set(QZUserSysLogin_FOUND FALSE)
  set(QZUserSysLogin_NOT_FOUND_MESSAGE "${_qz_reason}")
elseif(NOT TARGET QZUserSysLogin::QZUserSysLogin)
  add_library(QZUserSysLogin::QZUserSysLogin SHARED IMPORTED)
  set_target_properties(QZUserSysLogin::QZUserSysLogin PROPERTIES
    IMPORTED_LOCATION "${_qz_prefix}/${_qz_arch}/QZUserSysLogin.dll"
    IMPORTED_IMPLIB "${_qz_implib}"
    INTERFACE_INCLUDE_DIRECTORIES "${_qz_prefix}/include")
endif()

unset(_qz_reason)
unset(_qz_prefix)
unset(_qz_msvc_abi)
unset(_qz_arm)
unset(_qz_lang)
unset(_qz_arch)
unset(_qz_implib)
unset(_qz_file)
