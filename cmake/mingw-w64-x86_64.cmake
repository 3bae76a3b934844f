# Cross build for Windows x86-64 with Debian's MinGW-w64 (posix threads variant).
# The posix variant is needed for std::thread, std::mutex and std::condition_variable;
# the win32 variant of this GCC has none of them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(KOVRA_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KOVRA_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KOVRA_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${KOVRA_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${KOVRA_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Everything static, winpthread included: the executable must start on a plain
# Windows install that has none of MinGW's DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# The test executables run under Wine, in a prefix of the build's own so a developer's
# ~/.wine is never touched. Console programs need no X display.
set(CMAKE_CROSSCOMPILING_EMULATOR
    ${CMAKE_COMMAND} -E env WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix
    sh ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh)
