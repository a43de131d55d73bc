#!/usr/bin/env bash
# Builds the instrument (optimised), lays its system root in var/root and runs it.
set -euo pipefail
cd "$(dirname "$0")"

tools/ensure-packages.sh

build=build/run
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESSIVOR_TESTS=OFF -DTESSIVOR_BENCH=OFF -DTESSIVOR_PCH=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)"

root="$PWD/var/root"
"$build/Platform/Registry/stage-root" "$build/image-manifest.txt" "$root"

# The board, its drivers and its services live in the root's device host: it is started for the
# root, the program runs on it, and the board is powered off when the program ends. (The root is
# handed to the host, not exported here, so that ending the root's programs spares this script.)
# The instrument does not boot yet: power the board and bring its hardware up as the instrument's
# start-up does (FPGAs, module driver, DSP program), then show what the platform layer under it
# does today.
"$build/Simulator/DeviceHost/devicehost" --root "$root" run "$root/Windows/HardwareDemo.exe" ||
  echo "(the hardware initialisation reported a failure)"
echo
exec "$build/Simulator/DeviceHost/devicehost" --root "$root" run "$root/Windows/PlatformDemo.exe" "$@"
