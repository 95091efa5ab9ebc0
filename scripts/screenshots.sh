#!/usr/bin/env bash
# Screenshots of the table's full-screen window at several screen sizes, for
# docs/: under Xvfb with a window manager, so the window takes the screen's
# size as on a TV. At each size three people play from terminal controllers
# (tools/controller, one command a line through a pipe) on scripted dice:
#
#   splash-players-WxH  the splash screen with the three who have joined (Петя not ready yet,
#                       so still "Игрок 2": a name shows from the ready mark on)
#   info-WxH            Маша has thrown 1 + 2 and bought "Улица Тургенева": the information
#                       panel, the player panels moved beside the dice
#   auction-WxH         Петя auctions "Улица Луговая", Маша and Аня have bid
#   trade-WxH           Аня offers Маша 50$, "Улица Луговая" and "Улица Кутузова" for
#                       "Улица Тургенева"; Маша has agreed
#   lobby-WxH           a new game from the menu: the lobby with three players, all ready,
#                       counting down to the start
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
for p in openbox x11-apps imagemagick pngquant optipng; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${need[@]}"
fi
build=${ESTATICA_BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target estatica estatica-controller
controller=$build/tools/controller/estatica-controller
mkdir -p "$out"
pins=(--game-password 3141 --connect-password 2718)
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The screen as it is, in 256 colours or more where that keeps it looking the same.
shot() { # display name
  local png=$out/$2.png
  xwd -root -silent -display "$1" | /usr/bin/convert xwd:- "$png"
  pngquant --force --skip-if-larger --quality 85-98 --speed 1 --output "$png" -- "$png" || true
  optipng -quiet -o2 "$png"
  echo "screenshot: $png"
}
# Waits until the file holds a line matching the pattern (an answer of the table).
wait_for() { # file pattern [seconds]
  local end=$((SECONDS + ${3:-30}))
  until grep -qE "$2" "$1" 2>/dev/null; do
    [ $SECONDS -lt $end ] || { echo "screenshots: no \"$2\" in $1" >&2; exit 1; }
    sleep 0.2
  done
}
pause() { # seconds, longer on a slow screen
  sleep "$(awk -v s="$1" -v k="$slow" 'BEGIN { print s * k }')"
}
port_of() { # log
  local p
  wait_for "$1" 'port [0-9]+'
  p=$(grep -oE 'port [0-9]+' "$1" | head -1 | awk '{print $2}')
  echo "$p"
}

# A person's controller, told what to send through a pipe; what it receives goes to its log.
declare -A pipe_of
join() { # key name icon [controller options]
  local key=$1 name=$2 icon=$3
  shift 3
  rm -f "$work/$key.in" "$work/$key.log"
  mkfifo "$work/$key.in"
  "$controller" --host 127.0.0.1 --port "$port" "${pins[@]}" --name "$name" --icon "$icon" \
    --quiet-heartbeat "$@" <"$work/$key.in" >"$work/$key.log" 2>&1 &
  pids+=($!)
  local fd
  exec {fd}>"$work/$key.in"
  pipe_of[$key]=$fd
}
say() { # key line
  printf '%s\n' "$2" >&"${pipe_of[$1]}"
}
leave() { # key
  local fd=${pipe_of[$1]}
  exec {fd}>&-
  unset "pipe_of[$1]"
}

n=0
for size in "${sizes[@]}"; do
  n=$((n + 1))
  display=":$((70 + n))"
  data=$work/data-$size
  mkdir -p "$data"
  cp -r "$root/data/." "$data"
  log=$work/table-$size.log
  # Mesa draws a 4K frame slowly: the screen needs longer to settle there.
  slow=1
  [ "${size%x*}" -le 2000 ] || slow=2.5
  Xvfb "$display" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  pids+=($xvfb)
  pause 1
  DISPLAY=$display openbox >/dev/null 2>&1 &
  wm=$!
  pids+=($wm)
  pause 1
  # Маша 1 + 2 to "Улица Тургенева", Петя 2 + 6 to "Улица Луговая", Аня 2 + 4 to "Улица Кутузова".
  (cd "$data" && DISPLAY=$display exec "$build/src/app/estatica" --bind 127.0.0.1 --port 0 \
    --no-autosave --dice "1,2 2,6 2,4" "${pins[@]}" >"$log" 2>&1) &
  table=$!
  pids+=($table)
  port=$(port_of "$log")
  pause 3

  join m "Маша" 3
  wait_for "$work/m.log" '^MenuVisible'
  join p "Петя" 5 --not-ready
  wait_for "$work/p.log" '^MenuVisible'
  join a "Аня" 8
  wait_for "$work/a.log" '^MenuVisible'
  pause 3
  shot "$display" "splash-players-$size"

  # Петя gets ready: the countdown, then the game.
  say p "Ready|2"
  wait_for "$work/m.log" '^Active\|' 30
  pause 3

  say m "Brosok|1|Peredv"
  wait_for "$work/m.log" '^BrosokOk' 10
  pause 5
  say m "BuyNedv|60"
  pause 3
  shot "$display" "info-$size"
  say m "EndTurn|1"
  wait_for "$work/p.log" '^Active\|2' 10
  pause 1

  say p "Brosok|2|Peredv"
  wait_for "$work/p.log" '^BrosokOk' 10
  pause 5
  say p "Auktion|2|8"
  wait_for "$work/m.log" '^StartAuktion' 10
  pause 1
  say m "Stavka|1|120"
  pause 0.5
  say a "Stavka|3|150"
  pause 2.5
  shot "$display" "auction-$size"
  wait_for "$work/p.log" '^EndAuktion' 30
  pause 5
  say p "EndTurn|2"
  wait_for "$work/a.log" '^Active\|3' 10
  pause 1

  say a "Brosok|3|Peredv"
  wait_for "$work/a.log" '^BrosokOk' 10
  pause 5
  say a "BuyNedv|100"
  pause 2
  say a "ObmenQuestion|3|1"
  wait_for "$work/m.log" '^ObmenTo' 10
  say m "ObmenAnsver|1|1"
  pause 1.5
  # An offer is lines of text, UTF-8 after its byte-order mark; a carriage return ends a
  # line as well as a line feed does.
  bom=$'\xEF\xBB\xBF' cr=$'\r'
  say a "ObmenPred|3|${bom}Аня|50${cr}Улица Луговая|8${cr}Улица Кутузова|6"
  say m "ObmenPred|1|${bom}Маша|0${cr}Улица Тургенева|3"
  pause 0.5
  say m "ObmenAtHandsYes|1"
  pause 2
  shot "$display" "trade-$size"
  say a "ObmenExit|3"
  pause 2

  # A new game from the menu: the lobby, where three people register anew.
  say a "OpenMenu|3"
  pause 2
  say a "GameMenu|0"
  wait_for "$work/a.log" '^NewGame' 10
  for k in m p a; do leave $k; done
  pause 1
  join m "Маша" 3
  wait_for "$work/m.log" '^MenuVisible'
  join p "Петя" 5
  wait_for "$work/p.log" '^MenuVisible'
  join a "Аня" 8
  wait_for "$work/a.log" '^MenuVisible'
  pause 2
  shot "$display" "lobby-$size"
  for k in m p a; do leave $k; done

  for p in "$table" "$wm" "$xvfb"; do
    kill "$p" 2>/dev/null || true
    wait "$p" 2>/dev/null || true
  done
done
