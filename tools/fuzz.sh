#!/usr/bin/env bash
# The fuzzing build: every library instrumented for libFuzzer's coverage, with AddressSanitizer and
# UndefinedBehaviorSanitizer, in build/fuzz (clang).
#
#   tools/fuzz.sh [target[,target...]|all] [seconds]     e.g. tools/fuzz.sh fuzz_RegistrySeed 600
#
# Each target (a fuzz_<Name>.cpp beside a library's tests) runs for the given time (default 60 s)
# on its corpus, tests/corpus/<Name> beside it. Inputs that reach new code are merged into that
# folder, to be checked in; a crash, leak or time-out is saved there as crash-<hash> (or leak-,
# timeout-, oom-) and is a reproducer that the test suite replays until it is fixed.
# FUZZ_JOBS sets the build's parallel jobs (default 3), FUZZ_PARALLEL how many targets run at once
# (default 1).
set -euo pipefail
cd "$(dirname "$0")/.."

want=${1:-all}
seconds=${2:-60}
clang_version=16
jobs=${FUZZ_JOBS:-3}
build=build/fuzz

# The clang whose libFuzzer and sanitizer runtimes the build needs.
tools/ensure-packages.sh "clang-$clang_version" "libclang-rt-$clang_version-dev"

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTESSIVOR_FUZZ=ON -DTESSIVOR_BENCH=OFF \
  -DCMAKE_C_COMPILER="clang-$clang_version" -DCMAKE_CXX_COMPILER="clang++-$clang_version" "${launcher[@]}" >/dev/null

mapfile -t sources < <(find Platform Simulator System Application -name 'fuzz_*.cpp' -path '*/tests/*' | sort)
selected=()
for source in "${sources[@]}"; do
  name=$(basename "$source" .cpp)
  if [ "$want" = all ] || [[ ",$want," == *",$name,"* ]]; then selected+=("$source"); fi
done
if ((${#selected[@]} == 0)); then
  echo "No fuzz target named $want; there are:" >&2
  for source in "${sources[@]}"; do basename "$source" .cpp >&2; done
  exit 2
fi

names=()
for source in "${selected[@]}"; do names+=("$(basename "$source" .cpp)"); done
cmake --build "$build" -j "$jobs" --target "${names[@]}"
tools/no-loader-resolvers.sh "$build"

export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# One target: its run, then the merge of what it found into its corpus. Its report goes to
# $work/report.txt.
run() {
  local source=$1 name folder corpus program work result
  set +e  # a target's failure is its report, not the end of the others
  name=$(basename "$source" .cpp)
  folder=$(dirname "$source")
  corpus="$folder/corpus/${name#fuzz_}"
  program="$build/$folder/$name"
  work="$build/fuzz-runs/$name"
  mkdir -p "$corpus" "$work/found"
  rm -f "$work/found"/* "$work/report.txt"
  {
    echo "== $name: $seconds s on $corpus"
    # New inputs go to a scratch folder first; only those that add coverage join the corpus.
    "$program" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2560 -print_final_stats=1 \
      -artifact_prefix="$corpus/" "$work/found" "$corpus" > "$work/log.txt" 2>&1
    result=$?
    grep -E '^#[0-9]+.*(INITED|DONE)|stat::number_of_executed_units|ERROR:|SUMMARY:' "$work/log.txt"
    if [ $result -ne 0 ]; then
      echo "!! $name stopped with status $result: see $work/log.txt; the reproducer is in $corpus"
    fi
    # A target that dies while it loads stops before its first input and merges nothing: that
    # is a failure of its own, whatever its status.
    local units
    units=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log.txt" | tail -1)
    if ! [ "${units:-0}" -gt 0 ] 2>/dev/null; then
      echo "!! $name ran no input: see $work/log.txt"
      result=1
    fi
    if ! "$program" -merge=1 -artifact_prefix="$corpus/" "$corpus" "$work/found" > "$work/merge.txt" 2>&1; then
      echo "!! merging into $corpus failed: see $work/merge.txt"
      result=1
    fi
    grep -E 'MERGE-OUTER: [0-9]+ new files' "$work/merge.txt"
    return $result
  } > "$work/report.txt" 2>&1
}

# FUZZ_PARALLEL targets run at once (default 1).
parallel=${FUZZ_PARALLEL:-1}

failed=()
finish() {
  local pid=$1 source=$2
  wait "$pid" || failed+=("$(basename "$source" .cpp)")
  cat "$build/fuzz-runs/$(basename "$source" .cpp)/report.txt"
}
pids=()
running=()
for source in "${selected[@]}"; do
  if ((${#pids[@]} >= parallel)); then
    finish "${pids[0]}" "${running[0]}"
    pids=("${pids[@]:1}")
    running=("${running[@]:1}")
  fi
  run "$source" &
  pids+=($!)
  running+=("$source")
done
for i in "${!pids[@]}"; do finish "${pids[$i]}" "${running[$i]}"; done
if ((${#failed[@]} > 0)); then
  echo "!! failed: ${failed[*]}" >&2
  exit 1
fi
