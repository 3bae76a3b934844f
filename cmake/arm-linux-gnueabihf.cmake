# Cross build for 32-bit ARM Linux (Raspberry Pi 2, 3, 4 and Zero 2 with a 32-bit system,
# ARMv7 board computers) with Debian's arm-linux-gnueabihf GCC, linked against Debian's
# armhf C and C++ libraries.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR armv7l)

set(KOVRA_CROSS_PREFIX arm-linux-gnueabihf)
set(CMAKE_C_COMPILER ${KOVRA_CROSS_PREFIX}-gcc)
set(CMAKE_CXX_COMPILER ${KOVRA_CROSS_PREFIX}-g++)
# Debian's armhf baseline is ARMv7-A with the 16-register VFPv3; every ARMv7 Raspberry Pi also
# has NEON, and the 32 registers that come with it. Floating point stays IEEE: GCC vectorises
# no float arithmetic onto NEON, which flushes subnormals to zero, without -ffast-math.
set(CMAKE_C_FLAGS_INIT "-march=armv7-a -mfpu=neon -mfloat-abi=hard")
set(CMAKE_CXX_FLAGS_INIT "-march=armv7-a -mfpu=neon -mfloat-abi=hard")

set(CMAKE_FIND_ROOT_PATH /usr/${KOVRA_CROSS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The tests run under QEMU's user-mode emulator, as the arm64 build's do.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm -L /usr/${KOVRA_CROSS_PREFIX})
