#!/usr/bin/env bash
# Builds everything (Debug, AddressSanitizer + UndefinedBehaviorSanitizer) and runs every test.
#   ./test.sh --tsan   the same under ThreadSanitizer instead, in build/tsan (slow; not in CI)
set -euo pipefail
cd "$(dirname "$0")"

tools/ensure-packages.sh

build=build/test
sanitizer=(-DTESSIVOR_SANITIZE=ON)
if [ "${1:-}" = "--tsan" ]; then
  build=build/tsan
  sanitizer=(-DTESSIVOR_TSAN=ON)
fi
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug "${sanitizer[@]}" "${launcher[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Any report fails its test; the suppressions name third-party code only, each with its reason.
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tools/tsan-suppressions.txt"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
