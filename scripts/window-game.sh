#!/usr/bin/env bash
# A whole game to watch on the table's screen: the table in its window (on
# $DISPLAY) with three automated players, and a scripted person who plays the
# fourth seat through the phone page in headless chromium, tapping its buttons.
# Ends when the game is over; the person's phone screenshots go to the folder
# given as the first argument (none by default). Extra arguments go to the table.
#
#   scripts/window-game.sh [shots-dir] [--time-scale 0.5 ...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shots=${1:-}
shift $(($# > 0 ? 1 : 0))
bash "$root/scripts/setup.sh"
build=${ESTATICA_BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target estatica

data=$(mktemp -d)
cp -r "$root/data/." "$data"
pins=(--game-password 3141 --connect-password 2718)
# Any free port unless one is asked for: the table says which in its "started" line.
(cd "$data" && exec "$build/src/app/estatica" --bind 127.0.0.1 --port "${ESTATICA_PORT:-0}" \
  --bots 3 "${pins[@]}" "$@" >"$data/table.out") &
table=$!
trap 'kill $table 2>/dev/null || true; rm -rf "$data"' EXIT
port=
while [ -z "$port" ]; do
  kill -0 "$table" 2>/dev/null || { echo "window-game: the table did not start" >&2; exit 1; }
  sleep 0.1
  port=$(sed -n 's/^estatica: started in .* on port \([0-9][0-9]*\)$/\1/p' "$data/table.out")
done
cd "$root/tests/phone"
node browser/person.mjs "http://127.0.0.1:$port/#g=3141&c=2718" $shots
