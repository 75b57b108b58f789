#!/usr/bin/env bash
# Runs every fuzz target built in BUILD for SECONDS each, one after the other
# and on one core, growing a working corpus under BUILD/corpus from the seeds
# committed in fuzz/corpus. Prints the executions per second and the coverage
# each reached, and fails when a target found an input that breaks it (kept
# under BUILD/artifacts).
set -uo pipefail
BUILD=${1:?build folder}
SECONDS_EACH=${2:-60}
HERE=$(cd "$(dirname "$0")" && pwd)
TARGETS=${FUZZ_TARGETS:-"text_file language archive ini registry outline_parser xml_outline_parser hand_over clipboard"}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$HERE/../tests/lsan.supp:print_suppressions=0}
export FONTCONFIG_FILE=$HERE/../tests/fonts/fonts.conf
# The targets that read files write one every run: memory, not the disk, takes them.
if [ -z "${TMPDIR:-}" ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi

failed=()
summary=()
for t in $TARGETS; do
  work=$BUILD/corpus/$t
  artifacts=$BUILD/artifacts/$t
  mkdir -p "$work" "$artifacts"
  log=$BUILD/fuzz-$t.log
  dict=()
  [ -f "$HERE/dict/$t.dict" ] && dict=(-dict="$HERE/dict/$t.dict")
  echo "== $t for $SECONDS_EACH s (log: $log)"
  "$BUILD/fuzz/fuzz_$t" "${dict[@]}" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=128 \
    -print_final_stats=1 -artifact_prefix="$artifacts/" "$work" "$HERE/corpus/$t" >"$log" 2>&1
  rc=$?
  # The last status line holds the coverage; the final stats the speed.
  status=$(grep -E '^#[0-9]+' "$log" | tail -1)
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  cov=$(sed -n 's/.* cov: \([0-9]*\) ft: \([0-9]*\).*/cov \1, features \2/p' <<<"$status")
  corpus=$(sed -n 's/.* corp: \([0-9]*\/[0-9a-zA-Z]*\).*/\1/p' <<<"$status")
  line="$t: ${runs:-?} runs, ${speed:-?} exec/s, ${cov:-?}, corpus ${corpus:-?}"
  if [ $rc -ne 0 ]; then
    line="$line — FOUND A FAULT (exit $rc), see $log"
    failed+=("$t")
  fi
  echo "$line"
  summary+=("$line")
done
echo
echo "== summary"
printf '%s\n' "${summary[@]}"
[ ${#failed[@]} -eq 0 ] || { echo "faults found in: ${failed[*]}"; exit 1; }
