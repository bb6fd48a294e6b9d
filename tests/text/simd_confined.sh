#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Speed code lives in text/simd/ only: no intrinsics header and no SIMD conditional anywhere
# else in the sources. The kernels' own test is the one other place: it must name the kernels
# this build has. Usage: simd_confined.sh SOURCE_DIR
set -euo pipefail
cd "$1"
pattern='#[[:space:]]*include[[:space:]]*<[a-z0-9]*intrin\.h>|KOLVENAR_SIMD_|__SSE2__|__AVX2__|__SSSE3__|__SIZEOF_INT128__'
hits=$(grep -rnE --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.cc' \
           --include='*.c' --exclude-dir=build --exclude-dir=.git "$pattern" . |
       grep -vE '^\./text/simd/|^\./tests/text/simdtwins_test\.cpp:' || true)
if [ -n "$hits" ]; then
    echo "speed code outside text/simd/:"
    echo "$hits"
    exit 1
fi
echo "no speed code outside text/simd/"
