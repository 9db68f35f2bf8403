# Cross build for 32-bit Windows with MinGW-w64; tests under the 32-bit Wine loader.
set(QZ_MINGW_PROCESSOR i686)
set(QZ_EMULATOR_ARCH win32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
