#!/usr/bin/env bash
# Builds the instrument (optimised) and runs it.
set -euo pipefail
cd "$(dirname "$0")"

tools/ensure-packages.sh

build=build/run
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESSIVOR_TESTS=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)"

# The instrument does not boot yet: show what the platform layer under it does today.
exec "$build/Platform/Kernel/KernelDemo" "$@"
