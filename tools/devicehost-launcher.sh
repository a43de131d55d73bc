#!/usr/bin/env bash
# Writes the `devicehost` launcher that the README's commands use: a script in FOLDER that runs
# the device host program PROGRAM with the arguments it is given.
#   tools/devicehost-launcher.sh PROGRAM FOLDER
set -euo pipefail
program=$(realpath "$1")
folder=$2
mkdir -p "$folder"
printf '#!/bin/sh\nexec %q "$@"\n' "$program" > "$folder/devicehost.new"
chmod +x "$folder/devicehost.new"
mv -f "$folder/devicehost.new" "$folder/devicehost"
