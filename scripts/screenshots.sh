#!/usr/bin/env bash
# Screenshots of the table's full-screen window at several screen sizes, for
# docs/: under Xvfb with a window manager, so the window takes the screen's
# size as on a TV. At each size: the splash screen with two players who have
# joined (one ready), then a game of three automated players at a few moments.
#
#   scripts/screenshots.sh [out-dir] [WxH ...]     (default: docs/screens, 1280x720 1920x1080 3840x2160)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/docs/screens}
shift $(($# > 0 ? 1 : 0))
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1280x720 1920x1080 3840x2160)
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
need=()
for p in openbox x11-apps imagemagick; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${need[@]}"
fi
build=${ESTATICA_BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target estatica estatica-controller
mkdir -p "$out"
pins=(--game-password 3141 --connect-password 2718)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap cleanup EXIT

shot() { # display name
  xwd -root -silent -display "$1" | /usr/bin/convert xwd:- "$out/$2.png"
  echo "screenshot: $out/$2.png"
}
port_of() { # log
  for _ in $(seq 100); do
    local p
    p=$(grep -oE 'port [0-9]+' "$1" | head -1 | awk '{print $2}') || true
    [ -n "$p" ] && { echo "$p"; return; }
    sleep 0.1
  done
  echo "no port in $1" >&2
  return 1
}

n=0
for size in "${sizes[@]}"; do
  n=$((n + 1))
  display=":$((70 + n))"
  data=$(mktemp -d)
  cp -r "$root/data/." "$data"
  log=$(mktemp)
  Xvfb "$display" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
  pids+=($!)
  sleep 1
  DISPLAY=$display openbox >/dev/null 2>&1 &
  pids+=($!)
  sleep 1
  (cd "$data" && DISPLAY=$display exec "$build/src/app/estatica" --bind 127.0.0.1 --port 0 \
    --bots 2 "${pins[@]}" >"$log" 2>&1) &
  table=$!
  pids+=($table)
  port=$(port_of "$log")
  sleep 4
  shot "$display" "splash-$size"
  # Two people join: one not ready yet, then the other ready.
  "$build/tools/controller/estatica-controller" --host 127.0.0.1 --port "$port" "${pins[@]}" \
    --name "Маша" --icon 3 --not-ready --quiet-heartbeat </dev/null >/dev/null 2>&1 &
  masha=$!
  pids+=($masha)
  sleep 2
  "$build/tools/controller/estatica-controller" --host 127.0.0.1 --port "$port" "${pins[@]}" \
    --bot --name "Петя" --icon 5 --think-ms 400 >/dev/null 2>&1 &
  pids+=($!)
  sleep 3
  shot "$display" "splash-players-$size"
  kill "$masha" 2>/dev/null || true
  sleep 14
  for k in 1 2 3; do
    shot "$display" "game-$size-$k"
    sleep 9
  done
  kill "$table" 2>/dev/null || true
  rm -rf "$data" "$log"
done
