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
port=${ESTATICA_PORT:-52021}
pins=(--game-password 3141 --connect-password 2718)
(cd "$data" && exec "$build/src/app/estatica" --bind 127.0.0.1 --port "$port" --bots 3 "${pins[@]}" "$@") &
table=$!
trap 'kill $table 2>/dev/null || true; rm -rf "$data"' EXIT
sleep 2
cd "$root/tests/phone"
node browser/person.mjs "http://127.0.0.1:$port/#g=3141&c=2718" $shots
