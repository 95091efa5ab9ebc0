#!/usr/bin/env bash
# The soak run in batches: scripts/soak.sh [GAMES [BATCH [options for estatica-soak...]]]
# Each batch of BATCH games (default 50) runs in its own estatica-soak process,
# so a crash ends that batch only and is counted. Builds first; prints every
# batch's summary and the total. The log is build/soak.log.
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
: >"$log"
seed=1 crashes=0 finished=0 broken=0 errors=0 played=0 peak=0
while [ "$played" -lt "$games" ]; do
  n=$((games - played < batch ? games - played : batch))
  set +e
  "$bin" --games "$n" --seed "$seed" --data "$root/data" "$@" \
    >"$log.batch" 2>/dev/null
  status=$?
  set -e
  cat "$log.batch" >>"$log"
  summary=$(grep '^soak:' "$log.batch" || true)
  if [ -z "$summary" ]; then
    crashes=$((crashes + 1))
    echo "soak: batch from seed $seed ended with status $status and no summary (crash)" | tee -a "$log"
  else
    echo "$summary (seeds $seed..$((seed + n - 1)))"
    finished=$((finished + $(sed -E 's/.* ([0-9]+) finished.*/\1/' <<<"$summary")))
    broken=$((broken + $(sed -E 's/.* ([0-9]+) with invariant breaks.*/\1/' <<<"$summary")))
    errors=$((errors + $(sed -E 's/.* ([0-9]+) errors.*/\1/' <<<"$summary")))
    p=$(sed -E 's/.*peak ([0-9]+) KiB.*/\1/' <<<"$summary")
    if [ "$p" -gt "$peak" ]; then peak=$p; fi
  fi
  played=$((played + n))
  seed=$((seed + n))
done
echo "soak total: $games games, $finished finished, $broken with invariant breaks, $errors errors, $crashes crashed batches, peak rss $peak KiB" | tee -a "$log"
[ "$finished" -eq "$games" ] && [ "$broken" -eq 0 ] && [ "$crashes" -eq 0 ]
