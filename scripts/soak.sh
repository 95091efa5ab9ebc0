#!/usr/bin/env bash
# The soak run in batches: scripts/soak.sh [GAMES [BATCH [options for estatica-soak...]]]
# Each batch of BATCH games (default 50) runs in its own estatica-soak process,
# so a crash ends that batch only and is counted. Builds first; prints every
# batch's summary and the total. The log is build/soak.log.
#   ESTATICA_SOAK_JOBS=4 scripts/soak.sh 1000 250   four batches of 250 side by side
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
games=${1:-100}
batch=${2:-50}
shift $(($# > 2 ? 2 : $#))
build=${ESTATICA_BUILD_DIR:-$root/build}
# ESTATICA_SOAK_BIN runs a given binary (a copy, so that a rebuild does not change a long run).
bin=${ESTATICA_SOAK_BIN:-}
if [ -z "$bin" ]; then
  cmake --build "$build" --target estatica-soak --parallel 4 >/dev/null
  bin="$build/tools/soak/estatica-soak"
fi
log=${ESTATICA_SOAK_LOG:-$build/soak.log}
# ESTATICA_SOAK_JOBS batches run side by side (default 1); the games wait on timers
# far more than they compute, so a few share a core well.
jobs=${ESTATICA_SOAK_JOBS:-1}
: >"$log"
parts=$(mktemp -d)
trap 'rm -rf "$parts"' EXIT
run_batch() { # first seed, games
  set +e
  "$bin" --games "$2" --seed "$1" --data "$root/data" "${extra[@]}" >"$parts/$1.out" 2>/dev/null
  echo $? >"$parts/$1.status"
}
extra=("$@")
seeds=() running=0 played=0 seed=1
while [ "$played" -lt "$games" ]; do
  n=$((games - played < batch ? games - played : batch))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  run_batch "$seed" "$n" &
  running=$((running + 1))
  seeds+=("$seed:$n")
  played=$((played + n))
  seed=$((seed + n))
done
wait || true

crashes=0 finished=0 broken=0 errors=0 peak=0
for entry in "${seeds[@]}"; do
  seed=${entry%%:*} n=${entry##*:}
  cat "$parts/$seed.out" >>"$log"
  summary=$(grep '^soak:' "$parts/$seed.out" || true)
  if [ -z "$summary" ]; then
    crashes=$((crashes + 1))
    echo "soak: batch from seed $seed ended with status $(cat "$parts/$seed.status") and no summary (crash)" | tee -a "$log"
  else
    echo "$summary (seeds $seed..$((seed + n - 1)))"
    finished=$((finished + $(sed -E 's/.* ([0-9]+) finished.*/\1/' <<<"$summary")))
    broken=$((broken + $(sed -E 's/.* ([0-9]+) with invariant breaks.*/\1/' <<<"$summary")))
    errors=$((errors + $(sed -E 's/.* ([0-9]+) errors.*/\1/' <<<"$summary")))
    p=$(sed -E 's/.*peak ([0-9]+) KiB.*/\1/' <<<"$summary")
    if [ "$p" -gt "$peak" ]; then peak=$p; fi
  fi
done
echo "soak total: $games games, $finished finished, $broken with invariant breaks, $errors errors, $crashes crashed batches, peak rss $peak KiB" | tee -a "$log"
[ "$finished" -eq "$games" ] && [ "$broken" -eq 0 ] && [ "$errors" -eq 0 ] && [ "$crashes" -eq 0 ]
