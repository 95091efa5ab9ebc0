#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang 16 (AddressSanitizer and
# UndefinedBehaviorSanitizer) in their own build directory and runs each one
# from its committed seed corpus.
#
#   scripts/fuzz.sh                  every target for 20 s (what CI runs)
#   scripts/fuzz.sh -t 300           every target for 300 s
#   scripts/fuzz.sh -r 10000000      every target for 10^7 executions
#   scripts/fuzz.sh -r 1000 frames   only the named targets (frames, boardfile, dispatch, ...)
#   scripts/fuzz.sh -j 8 -r 10000000 the same executions shared by 8 worker processes
#                                    (libFuzzer's fork mode; the count is their total)
#
# New inputs go to build-fuzz/corpus/<target> (the committed seeds stay as they
# are); a finding is written to build-fuzz/findings/<target>/ and the script
# exits non-zero. ESTATICA_FUZZ_BUILD_DIR overrides the build directory,
# ESTATICA_FUZZ_JOBS the number of build jobs (default 4).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ESTATICA_FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=20
runs=""
workers=""
while getopts "t:r:j:" opt; do
  case $opt in
    t) seconds=$OPTARG ;;
    r) runs=$OPTARG ;;
    j) workers=$OPTARG ;;
    *) echo "usage: $0 [-t seconds | -r executions] [-j workers] [target...]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))

bash "$root/scripts/setup.sh"
cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++-16 >/dev/null
cmake --build "$build" --parallel "${ESTATICA_FUZZ_JOBS:-4}"

targets=("$@")
if [ "${#targets[@]}" -eq 0 ]; then
  for dir in "$root"/fuzz/corpus/*/; do
    name=$(basename "$dir")
    if [ -x "$build/fuzz_$name" ]; then targets+=("$name"); fi
  done
fi

# Leaks are findings too; UBSan stops at the first report.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen

status=0
for name in "${targets[@]}"; do
  bin="$build/fuzz_$name"
  seeds="$root/fuzz/corpus/$name"
  work="$build/corpus/$name"
  findings="$build/findings/$name"
  mkdir -p "$work" "$findings"
  limit=(-max_total_time="$seconds")
  if [ -n "$runs" ]; then limit=(-runs="$runs"); fi
  if [ -n "$workers" ]; then limit+=(-fork="$workers"); fi
  dict=()
  if [ -f "$root/fuzz/$name.dict" ]; then dict=(-dict="$root/fuzz/$name.dict"); fi
  echo "fuzz: $name ${limit[*]}"
  if ! "$bin" "${limit[@]}" "${dict[@]}" -timeout=10 -rss_limit_mb=4096 -max_len=8192 \
      -print_final_stats=1 -artifact_prefix="$findings/" "$work" "$seeds" \
      >"$build/$name.log" 2>&1; then
    echo "fuzz: $name FOUND something; see $build/$name.log and $findings/" >&2
    tail -40 "$build/$name.log" >&2
    status=1
  else
    grep -E '^stat::number_of_executed_units|^Done|^INFO: fuzzed for' "$build/$name.log" | sed "s/^/fuzz: $name: /" || true
  fi
done
if [ "$status" -eq 0 ]; then echo "fuzz: all ${#targets[@]} targets clean"; fi
exit $status
