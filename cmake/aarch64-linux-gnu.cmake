# Cross build for 64-bit ARM Linux (Raspberry Pi 3/4/5 with a 64-bit system, ARM servers)
# with Debian's aarch64-linux-gnu GCC, linked against Debian's arm64 C and C++ libraries.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(KOVRA_CROSS_PREFIX aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${KOVRA_CROSS_PREFIX}-gcc)
set(CMAKE_CXX_COMPILER ${KOVRA_CROSS_PREFIX}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${KOVRA_CROSS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The test executables run under QEMU's user-mode emulator, which finds the arm64 dynamic
# loader and libraries under the cross root. The tests start the build's own programs
# through the same emulator (no binfmt_misc registration is needed).
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /usr/${KOVRA_CROSS_PREFIX})
