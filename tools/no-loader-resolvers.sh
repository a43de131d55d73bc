#!/usr/bin/env bash
# Fails when a library or program of a build carries a resolver that the loader runs
# (target_clones, ifunc): under a sanitizer it runs before the runtime is ready, and every
# program that loads it dies before main. Platform/Kernel/VectorPaths.h chooses vector paths at
# the first call instead.
#   tools/no-loader-resolvers.sh <build folder>
set -euo pipefail
build=$1

mapfile -t found < <(find "$build" -type f \( -name '*.so' -o -perm -u+x \) ! -path '*/CMakeFiles/*' -print0 |
  xargs -0 -r -n 64 sh -c 'for f; do readelf -rW "$f" 2>/dev/null | grep -q R_X86_64_IRELATIVE && echo "$f"; done' sh)
if ((${#found[@]} > 0)); then
  echo "These carry a resolver that the loader runs (use Platform/Kernel/VectorPaths.h):" >&2
  printf '  %s\n' "${found[@]}" >&2
  exit 1
fi
