#!/bin/sh
# Runs a shard of a test executable and reports its cases one by one.
#   TestShard.sh run RESULTS EXE ARGS...    runs EXE with ARGS, its per-case results in RESULTS
#   TestShard.sh check RESULTS FILE CASE EXE
#                                           the outcome of CASE in that run (77 = skipped); FILE
#                                           names its result files as TestMain.cpp writes them
#                                           ("%" as "%25", "/" as "%2F")
# A case without a result (its shard crashed or was cut short before it ended) runs again alone,
# so that one crash is charged to the case that crashed and to no other.
# Each run keeps its temporary files in its own results folder (TEST_TMPDIR): shards of other
# executables, and other runs of the suite on the same machine, use the same file names.
mode=$1
results=$2
shift 2
case "$mode" in
run)
  exe=$1
  shift
  rm -rf "$results" && mkdir -p "$results" || exit 1
  TEST_TMPDIR=$results TESSIVOR_TEST_RESULTS=$results "$exe" "$@"
  status=$?
  [ "$status" -eq 0 ] && exit 0
  # Every case ended and none failed, yet the process did: what failed came after the cases (a
  # leak found at exit, a crash in a destructor), which no case reports.
  if [ -e "$results/.complete" ] && ! ls "$results" | grep -q '\.failed$'; then
    echo "(the shard's process ended with status $status after all its cases passed)"
    exit "$status"
  fi
  echo "(the shard's process ended with status $status; its cases report one by one)"
  exit 0
  ;;
check)
  # The file name comes encoded from the list of tests: one shell per case and no other process
  # when the case passed, as thousands of cases do.
  file=$1
  name=$2
  exe=$3
  if [ -e "$results/$file.passed" ]; then exit 0; fi
  if [ -e "$results/$file.skipped" ]; then echo "skipped"; exit 77; fi
  if [ -e "$results/$file.failed" ]; then
    echo "failed in its shard; run alone for its output:"
    alone=$results/alone.$$
    rm -rf "$alone" && mkdir -p "$alone" || exit 1
    TEST_TMPDIR=$alone "$exe" --gtest_filter="$name"
    rm -rf "$alone"
    exit 1
  fi
  echo "no result in its shard (the shard ended before it); running alone:"
  alone=$results/alone.$$
  rm -rf "$alone" && mkdir -p "$alone" || exit 1
  TEST_TMPDIR=$alone TESSIVOR_TEST_RESULTS=$alone "$exe" --gtest_filter="$name"
  status=$?
  if [ -e "$alone/$file.skipped" ]; then rm -rf "$alone"; exit 77; fi
  rm -rf "$alone"
  exit $status
  ;;
esac
echo "usage: TestShard.sh run|check ..." >&2
exit 2
