#!/usr/bin/env bash
# Builds the instrument (optimised), lays its system root in var/root and runs it: the board
# powers on and boots to the ultrasound application.
#   ./run.sh [--module pa|ut|pa32|ec]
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
# Every build carries the same version: the launcher would keep the copy it installed into the
# internal disk before. Without that copy it installs the program just built.
rm -rf "$root/System/Bin"
"$build/Platform/Registry/stage-root" "$build/image-manifest.txt" "$root"
host=("$build/Simulator/DeviceHost/devicehost" --root "$root" --profile "$root/.platform/board/$profile")
# The README's `devicehost ...` commands run the host program through var/bin/devicehost.
tools/devicehost-launcher.sh "$build/Simulator/DeviceHost/devicehost" var/bin

# The board, its drivers and its services live in the root's device host, which powers the board
# on as the instrument does: the platform's start-up program (the registry's Init key names
# \Storage Card\System\Bootinit.exe) starts the launcher beside it, which installs the card's
# ultrasound application into the internal disk (\System) and starts it. The power button runs
# the shutdown program, which switches the board off; the host ends then, and this script with it.
# The device host shows the screen in an SDL2 window where there is a desktop
# (TESSIVOR_DISPLAY=window, the default here), else it writes PNG snapshots into the root;
# TESSIVOR_DISPLAY=snapshots asks for snapshots, none for nothing.
export TESSIVOR_DISPLAY="${TESSIVOR_DISPLAY:-window}"
screen="$root/.platform/screen"
desktop=${DISPLAY:-}${WAYLAND_DISPLAY:-}
case "$TESSIVOR_DISPLAY" in
  window | snapshots | headless)
    if [ "$TESSIVOR_DISPLAY" = window ] && [ -n "$desktop" ]; then
      echo "The instrument's screen is in the window \"Tessivor\": try the keys of the README's front-panel"
      echo "table there. Pause (the power button), closing the window or Ctrl-C switches it off."
    else
      if [ "$TESSIVOR_DISPLAY" = window ]; then
        echo "No desktop to show a window on: the screen goes as PNG snapshots into $screen"
      else
        echo "TESSIVOR_DISPLAY=$TESSIVOR_DISPLAY: the screen goes as PNG snapshots into $screen"
      fi
      echo "(screen.png is the latest; a numbered one for every second in which it changed, and the last"
      echo "when the board is powered off). Keys: var/bin/devicehost --root var/root set keyboard.key NAME;"
      echo "the power button (NAME power) or Ctrl-C switches it off."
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
# Nobody at a terminal to switch it off: the board goes off after two minutes.
if [ ! -t 0 ]; then
  echo "(not started from a terminal: the board is switched off after 120 s)"
  (sleep 120 && "$build/Simulator/DeviceHost/devicehost" --root "$root" off >/dev/null 2>&1 || true) &
fi
exec "${host[@]}"
