# Cross-builds for arm64 (aarch64) Linux on another Debian architecture with
# Debian's cross compilers (gcc-aarch64-linux-gnu, g++-aarch64-linux-gnu) and
# the :arm64 development packages of multiarch, which install into the same
# root under /usr/lib/aarch64-linux-gnu. Programs built here run on the build
# machine under qemu-aarch64 (qemu-user).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# With multiarch's libc6:arm64 installed, its own loader must run the
# programs: the cross toolchain's loader (-L) with multiarch's libc hangs at
# the first thread. Without it, the cross toolchain's libc is all there is.
if(EXISTS /lib/ld-linux-aarch64.so.1)
  set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
else()
  set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /usr/aarch64-linux-gnu)
endif()

# Libraries and headers from the arm64 packages only; programs from the build
# machine.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)

# CPack's Debian package is for arm64 (it would ask dpkg, which answers for
# the build machine).
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
