#!/usr/bin/env bash
# configure.sh BUILD_DIR: configures the one build that the demo, the tests and
# the benchmarks share: optimised, with assertions kept, warnings as errors.
# A folder configured otherwise (an older checkout's) is configured anew, so
# the two README commands never rebuild each other.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?build folder}
want="Release"
have=$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$build/CMakeCache.txt" 2>/dev/null || true)
asserts=$(sed -n 's/^ULVO_ASSERTIONS:BOOL=//p' "$build/CMakeCache.txt" 2>/dev/null || true)
# ULVO_CCACHE=OFF: compile without ccache, for a build that runs once.
ccache=${ULVO_CCACHE:-ON}
cached=$(sed -n 's/^ULVO_CCACHE:BOOL=//p' "$build/CMakeCache.txt" 2>/dev/null || true)
if [ ! -f "$build/build.ninja" ] || [ "$have" != "$want" ] || [ "$asserts" != "ON" ] || [ "$cached" != "$ccache" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$want" \
    "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -g0" -DULVO_ASSERTIONS=ON -DULVO_WERROR=ON \
    -DULVO_BUILD_TESTS=ON -DULVO_BUILD_BENCH=ON -DULVO_PCH=ON "-DULVO_CCACHE=$ccache"
fi
