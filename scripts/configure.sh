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
# Clang builds this code base in about a third of GCC's time (it keeps the
# precompiled header's templates, which GCC makes again in every file), so
# the build takes it where it is installed. ULVO_CXX=g++ asks for GCC.
cxx=${ULVO_CXX:-}
if [ -z "$cxx" ]; then
  cxx=g++
  command -v clang++-19 >/dev/null && cxx=clang++-19
fi
path=$(command -v "$cxx") || { echo "configure.sh: no compiler \"$cxx\" is installed" >&2; exit 1; }
cxx=$path
case $cxx in
  *clang++*) cc=${cxx/clang++/clang} ;;
  *g++*) cc=${cxx/g++/gcc} ;;
  *) cc=$(command -v cc) ;;
esac
compiler=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt" 2>/dev/null || true)
if [ -f "$build/CMakeCache.txt" ] && [ "$compiler" != "$cxx" ]; then
  # CMake keeps a folder's first compiler: another one needs a folder anew.
  rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
fi
if [ ! -f "$build/build.ninja" ] || [ ! -f "$build/CMakeCache.txt" ] || [ "$have" != "$want" ] || [ "$asserts" != "ON" ] || [ "$cached" != "$ccache" ]; then
  CC="$cc" CXX="$cxx" cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$want" \
    "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -g0" -DULVO_ASSERTIONS=ON -DULVO_WERROR=ON \
    -DULVO_BUILD_TESTS=ON -DULVO_BUILD_BENCH=ON -DULVO_PCH=ON "-DULVO_CCACHE=$ccache"
fi
