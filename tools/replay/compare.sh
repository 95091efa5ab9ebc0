#!/usr/bin/env bash
# Compares the replay records of two builds (or two runs of one): the same
# seeded games, every message the table sent, byte for byte.
#
#   tools/replay/compare.sh OLD/estatica-replay NEW/estatica-replay [DATA_DIR]
#
# Plays the game of the bots' seeds 10, 7 and 3; exits with 1 and shows the first
# lines that differ when a record does.
set -euo pipefail
old=$1
new=$2
data=${3:-$(cd "$(dirname "$0")/../.." && pwd)/data}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for seed in 10 7 3; do
  "$old" --data "$data" --bot-seed "$seed" >"$work/old-$seed.txt" 2>/dev/null
  "$new" --data "$data" --bot-seed "$seed" >"$work/new-$seed.txt" 2>/dev/null
  if cmp -s "$work/old-$seed.txt" "$work/new-$seed.txt"; then
    echo "bot seed $seed: the same $(wc -l <"$work/new-$seed.txt") messages"
  else
    echo "bot seed $seed: the records differ"
    diff "$work/old-$seed.txt" "$work/new-$seed.txt" | head -20 || true
    status=1
  fi
done
exit $status
