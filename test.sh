#!/usr/bin/env bash
# Builds everything (Debug, AddressSanitizer + UndefinedBehaviorSanitizer) and runs every test.
#   ./test.sh --tsan   the same under ThreadSanitizer instead, in build/tsan (slow; not in CI)
set -euo pipefail
cd "$(dirname "$0")"

tools/ensure-packages.sh

build=build/test
sanitizer=(-DTESSIVOR_SANITIZE=ON)
# clang, the fuzzers' compiler, builds this tree in less than half GCC's time; run.sh's optimised
# build stays on GCC, and both build without warnings.
compiler=(-DCMAKE_C_COMPILER=clang-16 -DCMAKE_CXX_COMPILER=clang++-16)
if [ "${1:-}" = "--tsan" ]; then
  build=build/tsan
  sanitizer=(-DTESSIVOR_TSAN=ON)
  compiler=()
fi
# shellcheck source=tools/ccache-env.sh
. tools/ccache-env.sh

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug "${sanitizer[@]}" "${compiler[@]}" "${launcher[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)"
tools/no-loader-resolvers.sh "$build"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Any report fails its test; the suppressions name third-party code only, each with its reason.
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tools/tsan-suppressions.txt"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
