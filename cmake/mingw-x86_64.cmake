# Cross build for 64-bit Windows with MinGW-w64; tests under the 64-bit Wine loader.
set(QZ_MINGW_PROCESSOR x86_64)
set(QZ_EMULATOR_ARCH win64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
