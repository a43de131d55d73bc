#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing; given packages,
# those instead.
set -euo pipefail

packages=(g++ cmake ninja-build ccache lld libgtest-dev libgmock-dev libbenchmark-dev libsqlite3-dev
          libfreetype-dev fonts-dejavu-core libpng-dev libjpeg62-turbo-dev libxml2-dev libssl-dev
          libtirpc-dev rpcbind python3 libsdl2-dev xvfb liblitehtml-dev libgumbo-dev clang-16 libclang-rt-16-dev
          libfftw3-dev)
(($#)) && packages=("$@")

missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi
