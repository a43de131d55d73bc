#!/usr/bin/env bash
# Builds the instrument (optimised), lays its system root in var/root and runs it.
#   ./run.sh [--module pa|ut|pa32|ec] [arguments of the platform demonstration]
# The module kind picks the board profile of the image (default pa, the 16/128 phased array).
set -euo pipefail
cd "$(dirname "$0")"

module=pa
if [[ ${1-} == --module ]]; then
  module=${2-}
  shift 2 || true
fi
case "$module" in
  pa) profile=profile.txt ;;
  ut) profile=profile-ut.txt ;;
  pa32) profile=profile-array32.txt ;;
  ec) profile=profile-ec.txt ;;
  *) echo "run.sh: --module takes pa, ut, pa32 or ec" >&2; exit 2 ;;
esac

tools/ensure-packages.sh

build=build/run
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESSIVOR_TESTS=OFF -DTESSIVOR_BENCH=OFF -DTESSIVOR_PCH=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)"

root="$PWD/var/root"
"$build/Platform/Registry/stage-root" "$build/image-manifest.txt" "$root"
host=("$build/Simulator/DeviceHost/devicehost" --root "$root" --profile "$root/.platform/board/$profile")
# The README's `devicehost ...` commands run the host program through var/bin/devicehost.
tools/devicehost-launcher.sh "$build/Simulator/DeviceHost/devicehost" var/bin

# The board, its drivers and its services live in the root's device host: it is started for the
# root, the program runs on it, and the board is powered off when the program ends. (The root is
# handed to the host, not exported here, so that ending the root's programs spares this script.)
# The instrument does not boot yet: power the board and bring its hardware up as the instrument's
# start-up does (FPGAs, module driver, DSP program), then show what the platform layer under it
# does today. These two write on the terminal only: their hosts show no screen.
TESSIVOR_DISPLAY=none "${host[@]}" run "$root/Windows/HardwareDemo.exe" ||
  echo "(the hardware initialisation reported a failure)"
echo
TESSIVOR_DISPLAY=none "${host[@]}" run "$root/Windows/PlatformDemo.exe" "$@"
echo

# Then the front panel on the instrument's screen. The device host shows the screen in an SDL2
# window where there is a desktop (TESSIVOR_DISPLAY=window, the default here), else it writes PNG
# snapshots into the root; TESSIVOR_DISPLAY=snapshots asks for snapshots, none for nothing.
export TESSIVOR_DISPLAY="${TESSIVOR_DISPLAY:-window}"
screen="$root/.platform/screen"
seconds=(5)
desktop=${DISPLAY:-}${WAYLAND_DISPLAY:-}
case "$TESSIVOR_DISPLAY" in
  window | snapshots | headless)
    if [ "$TESSIVOR_DISPLAY" = window ] && [ -n "$desktop" ]; then
      if [ -t 0 ]; then
        seconds=()
        echo "The instrument's screen is in the window \"Tessivor\": try the keys of the README's front-panel"
        echo "table there. Pause (the power button), closing the window or Ctrl-C ends it."
      else
        echo "The instrument's screen is in the window \"Tessivor\" for ${seconds[0]} s."
      fi
    else
      if [ "$TESSIVOR_DISPLAY" = window ]; then
        echo "No desktop to show a window on: the screen goes as PNG snapshots into $screen"
      else
        echo "TESSIVOR_DISPLAY=$TESSIVOR_DISPLAY: the screen goes as PNG snapshots into $screen"
      fi
      echo "(screen.png is the latest; a numbered one for every second in which it changed, and the last"
      echo "when the board is powered off)."
    fi
    ;;
  *)
    # No snapshots are written: those of an earlier run would pass for this one's.
    removed=
    if compgen -G "$screen/*.png" >/dev/null; then
      rm -f "$screen"/*.png
      removed=" (the snapshots of the run before were removed)"
    fi
    echo "TESSIVOR_DISPLAY=$TESSIVOR_DISPLAY: the screen is not shown$removed."
    ;;
esac
# With the phased-array module the screen shows the first live picture: the default setup pushed
# to the module's driver, the acquisition running, the DSP's live A-scan (top) and S-scan of the
# simulated scene; with the other modules the front panel's keys.
program=PanelDemo.exe
[ "$module" = pa ] && program=LiveScanDemo.exe
exec "${host[@]}" run "$root/Windows/$program" "${seconds[@]}"
