#!/usr/bin/env bash
# Records the messages of a whole game of automated players, as every
# controller receives them, into a JSON-lines file (the phone's log tests
# read tests/phone/logic/recorded-game.jsonl):
#   scripts/record-game.sh [OUT [SEED]]
# A headless table with two automated players, a third one from
# estatica-controller (the person the table's bots wait for) and an onlooker
# that records until the winner screen has closed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ESTATICA_BUILD_DIR:-$root/build}
out=${1:-$root/tests/phone/logic/recorded-game.jsonl}
seed=${2:-11}
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
cp -r "$root/data/." "$work/"
rm -rf "$work/Saves"
(cd "$work" && exec "$build/src/app/estatica" --headless --port 0 --bind 127.0.0.1 --bots 2 \
  --time-scale 0.03 --seed "$seed" >"$work/table.out" 2>&1) &
pids+=($!)
port=
for _ in $(seq 200); do
  port=$(grep -o 'port [0-9]*' "$work/table.out" 2>/dev/null | head -1 | cut -d' ' -f2 || true)
  [ -n "$port" ] && break
  sleep 0.05
done
[ -n "$port" ] || { echo "the table did not start" >&2; exit 1; }
node --experimental-websocket --no-warnings "$root/tests/phone/record/record-game.mjs" "$port" >"$work/rec.jsonl" &
rec=$!
pids+=($rec)
sleep 1
(sleep 3600 | "$build/tools/controller/estatica-controller" --host 127.0.0.1 --port "$port" --bot \
  --seed "$seed" --name Аня --icon 3 --quiet-heartbeat >/dev/null 2>&1) &
pids+=($!)
wait "$rec"
cp "$work/rec.jsonl" "$out"
echo "recorded $(wc -l <"$out") messages into $out"
