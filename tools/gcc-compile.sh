#!/usr/bin/env bash
# Compiles every source of the tree, tests, fuzz targets and benchmarks included, with GCC in the
# Release configuration (in build/gcc), without linking. The suite is clang's: what clang accepts
# and GCC refuses (GCC's own warnings, and those of its optimising passes, with -Werror) would
# otherwise first break ./test.sh --tsan, the optimised benchmarks and ./run.sh, which CI does not
# make.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/gcc
# shellcheck source=tools/ccache-env.sh
. tools/ccache-env.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ \
  "${launcher[@]}" >/dev/null
# Every object file; ninja builds the generators and generated sources they need, and links
# nothing else.
mapfile -t objects < <(ninja -C "$build" -t targets all | sed -n 's/^\([^ ]*\.o\): .*/\1/p')
ninja -C "$build" -j "$(nproc)" "${objects[@]}"
