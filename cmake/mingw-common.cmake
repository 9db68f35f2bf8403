# The MinGW-w64 cross build both Windows toolchain files share (posix threads model, so
# std::thread works). The including file sets QZ_MINGW_PROCESSOR (i686 or x86_64) and
# QZ_EMULATOR_ARCH (win32 or win64) first.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${QZ_MINGW_PROCESSOR})
set(QZ_MINGW_TRIPLE ${QZ_MINGW_PROCESSOR}-w64-mingw32)
set(CMAKE_C_COMPILER ${QZ_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QZ_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${QZ_MINGW_TRIPLE}-windres)
# The libraries of the DLL's code hold LTO objects: the gcc-ar wrappers index their
# intermediate code's symbols too (through GCC's linker plugin).
set(CMAKE_AR ${QZ_MINGW_TRIPLE}-gcc-ar-posix)
set(CMAKE_RANLIB ${QZ_MINGW_TRIPLE}-gcc-ranlib-posix)
set(CMAKE_FIND_ROOT_PATH /usr/${QZ_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(QZ_OBJDUMP_NAME ${QZ_MINGW_TRIPLE}-objdump)
# Tests run under the matching Wine loader through ctest.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tools/wine-run.sh ${QZ_EMULATOR_ARCH})
