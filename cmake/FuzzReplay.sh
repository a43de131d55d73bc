#!/bin/sh
# Runs a fuzz target's replay and fails it when the target ran no input, whatever its status: a
# target that dies while it loads, or that finds no input to run, tests nothing.
#   FuzzReplay.sh EXE ARGS...
log=$(mktemp) || exit 1
trap 'rm -f "$log"' EXIT
"$@" >"$log" 2>&1
status=$?
cat "$log"
[ "$status" -eq 0 ] || exit "$status"
# libFuzzer says "Done N runs in T second(s)"; the driver without it "R mutated inputs and C
# corpus inputs ran".
runs=$(sed -n 's/^Done \([0-9]*\) runs.*/\1/p; s/^\([0-9]*\) mutated inputs and \([0-9]*\) corpus inputs ran$/\1 \2/p' "$log" |
       awk '{ n += $1 + $2 } END { print n + 0 }')
if [ "$runs" -eq 0 ]; then
  echo "(the target ran no input)"
  exit 1
fi
