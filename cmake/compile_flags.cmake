# The compile and link flags of every target. Included by the top-level
# CMakeLists.txt and by the city digest builds of tests/cmake, which check
# that these flags keep the golden cities under LTO, without PIC, with
# Debian's package flags and on arm64 (docs/portability.md).
#
# Options set here come after the user's CMAKE_CXX_FLAGS on each command
# line, so a distribution's flags do not undo them.

set(x86 FALSE)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i[3-6]86|x86)$")
  set(x86 TRUE)
endif()
set(arm64 FALSE)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64|ARM64)$")
  set(arm64 TRUE)
endif()

# One seed must give one city, bit for bit. The same flags go to the link,
# where an LTO build generates its code.
set(SAMPLE_ARITHMETIC_FLAGS
  # No fused multiply-add: a product is rounded before it is added.
  -ffp-contract=off)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # GCC 12's basic-block vectoriser pairs the x and y lanes of a point, and a
  # later fold then turns (double)(float)v back into v: the float rounding the
  # algorithm stores is lost once inlining brings the two together (LTO, no
  # PIC). No narrower flag keeps the rounding.
  list(APPEND SAMPLE_ARITHMETIC_FLAGS -fno-tree-slp-vectorize)
endif()
if(x86 AND CMAKE_SIZEOF_VOID_P EQUAL 4)
  # 32-bit x86 computes in the x87's 80 bits unless told otherwise; SSE2
  # rounds every result to its type, as 64-bit x86 and arm64 do.
  list(APPEND SAMPLE_ARITHMETIC_FLAGS -msse2 -mfpmath=sse)
endif()
add_compile_options(-Wall -Wextra ${SAMPLE_ARITHMETIC_FLAGS})
add_link_options(${SAMPLE_ARITHMETIC_FLAGS})

# Debian's hardening flags, with the control-flow protection each target has.
add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
if(x86)
  # Intel CET: indirect branches land only on marked targets.
  add_compile_options(-fcf-protection)
elseif(arm64)
  # Pointer authentication of return addresses and BTI landing pads.
  add_compile_options(-mbranch-protection=standard)
endif()
add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
# Position-independent code and executables unless the configure says
# otherwise (-DCMAKE_POSITION_INDEPENDENT_CODE=OFF).
if(NOT DEFINED CMAKE_POSITION_INDEPENDENT_CODE)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
endif()
# Only the libraries a program calls are recorded as needed: city-export
# draws nothing, so it must start where there is no GL at all.
add_link_options(-Wl,-z,relro -Wl,-z,now -Wl,--as-needed)
include(CheckPIESupported)
check_pie_supported()

# The same bytes from any folder, as Debian's reproducible builds ask: the
# source and build folders are not written into the objects (the debug
# information, which a RelWithDebInfo build's build ID is computed over, and
# __FILE__). The build folder's map comes last, so it is tried first when it
# lies inside the source.
add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}=. -ffile-prefix-map=${CMAKE_BINARY_DIR}=build)
