// SPDX-License-Identifier: MIT
#pragma once

// Which speed kernels this build has. Every kernel of the program sits in text/simd/ beside
// its plain twin; a build configured with -DKOLVENAR_SIMD=OFF (KOLVENAR_NO_SIMD) compiles the
// plain twins alone, so they are built and tested on every compiler that defines __SSE2__.

#if defined(__SSE2__) && !defined(KOLVENAR_NO_SIMD)
#define KOLVENAR_SIMD_SSE2 1
#else
#define KOLVENAR_SIMD_SSE2 0
#endif

// SSSE3 and AVX2, chosen at run time where the processor has them.
#if KOLVENAR_SIMD_SSE2 && (defined(__x86_64__) || defined(__i386__)) &&                            \
    __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#define KOLVENAR_SIMD_X86 1
#else
#define KOLVENAR_SIMD_X86 0
#endif

// The 64-bit move out of a vector register.
#if KOLVENAR_SIMD_SSE2 && defined(__x86_64__)
#define KOLVENAR_SIMD_SSE2_64 1
#else
#define KOLVENAR_SIMD_SSE2_64 0
#endif

// 128-bit integers: the full product of two 64-bit numbers in one multiply.
#if defined(__SIZEOF_INT128__) && !defined(KOLVENAR_NO_SIMD)
#define KOLVENAR_SIMD_INT128 1
#else
#define KOLVENAR_SIMD_INT128 0
#endif

#if KOLVENAR_SIMD_SSE2
#include <emmintrin.h>
#endif
