#!/usr/bin/env bash
# The Debian package as a family gets it: build it (scripts/package.sh,
# reusing ESTATICA_BUILD_DIR when given), install it with apt-get, start the
# installed table headless as the user "nobody" with a fresh home and from an
# empty, read-only folder, check that it serves the phone page and keeps a
# saved game in that user's data folder, stop it, start its window once, and
# remove the package.
# Needs root (apt-get); cleans up after itself on every way out.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)

if [ "$(id -u)" -ne 0 ]; then
  echo "test-package: SKIPPED: installing a package needs root (CI runs as root)"
  exit 0
fi
if dpkg-query -W -f='${Status}' estatica 2>/dev/null | grep -q "install ok installed"; then
  echo "test-package: the package estatica is installed already; remove it first" >&2
  exit 1
fi

tmp=$(mktemp -d)
chmod 755 "$tmp"
installed=0 table=0 c1=0 c2=0 passed=0
cleanup() {
  set +e
  exec 7>&- 8>&-
  for pid in "$c1" "$c2" "$table"; do
    if [ "$pid" -ne 0 ] && kill -0 "$pid" 2>/dev/null; then
      kill "$pid"
      wait "$pid" 2>/dev/null
    fi
  done
  if [ "$passed" -ne 1 ]; then
    for log in "$tmp"/*.out; do
      [ -f "$log" ] && { echo "--- $log"; tail -n 40 "$log"; }
    done
  fi
  if [ "$installed" -eq 1 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq estatica >/dev/null ||
      dpkg -r estatica >/dev/null
  fi
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

fail() {
  echo "test-package: FAILED: $*" >&2
  exit 1
}

# Waits until `file` has a line matching `pattern`, for at most `seconds`,
# while process `pid` lives.
wait_for() { # file pattern seconds pid
  local deadline=$((SECONDS + $3))
  while [ "$SECONDS" -lt "$deadline" ]; do
    grep -qE "$2" "$1" 2>/dev/null && return 0
    kill -0 "$4" 2>/dev/null || { grep -qE "$2" "$1" 2>/dev/null && return 0; return 1; }
    sleep 0.2
  done
  return 1
}

echo "test-package: building the package"
deb=$(ESTATICA_JOBS=${ESTATICA_JOBS:-$(nproc)} "$root/scripts/package.sh" | tail -n 1)
[ -f "$deb" ] || fail "no package made"
version=$(dpkg-deb -f "$deb" Version)
arch=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "estatica_${version}_${arch}.deb" ] || fail "package name $(basename "$deb")"
depends=$(dpkg-deb -f "$deb" Depends)
while read -r p; do
  grep -qE "(^|, )$p( |,|$)" <<<"$depends" || fail "the package does not depend on $p"
done < <(grep -E '^[a-z0-9]' "$root/packaging/runtime-depends")
grep -q 'libqt6core6' <<<"$depends" || fail "no shared libraries in Depends: $depends"

echo "test-package: installing $(basename "$deb")"
installed=1
cp "$deb" "$tmp/"
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$tmp/$(basename "$deb")" >"$tmp/apt.out" 2>&1 ||
  fail "apt-get install"

[ "$(command -v estatica)" = /usr/bin/estatica ] || fail "estatica is not /usr/bin/estatica"
[ "$(estatica --version)" = "estatica $version" ] || fail "--version says $(estatica --version)"
for f in /usr/share/estatica/Nedvijimost.txt /usr/share/estatica/Music/Start.mp3 \
  /usr/bin/estatica-controller /usr/share/man/man6/estatica.6.gz \
  /usr/share/icons/hicolor/scalable/apps/estatica.svg \
  /usr/share/icons/hicolor/48x48/apps/estatica.png /usr/share/doc/estatica/copyright; do
  [ -f "$f" ] || fail "$f is not installed"
done
desktop=/usr/share/applications/estatica.desktop
desktop-file-validate "$desktop" || fail "the menu entry"
grep -qx 'Name=Эстатика' "$desktop" || fail "the menu entry's name"
grep -qx 'Exec=estatica' "$desktop" || fail "the menu entry's command"

# A user with a fresh home, in a folder that is empty and not writable.
home=$tmp/home work=$tmp/empty
mkdir -p "$home" "$work"
chown nobody "$home"
chmod 555 "$work"
game_pin=3141 connect_pin=2718
(cd "$work" && exec env -u XDG_DATA_HOME HOME="$home" \
  setpriv --reuid=nobody --regid=nogroup --clear-groups \
  estatica --headless --bind 127.0.0.1 --port 0 --time-scale 0 \
  --game-password "$game_pin" --connect-password "$connect_pin") >"$tmp/table.out" 2>&1 &
table=$!
wait_for "$tmp/table.out" '^estatica: started' 60 "$table" || fail "the installed table did not start"
started=$(grep -m1 '^estatica: started' "$tmp/table.out")
saves=$home/.local/share/estatica/Saves
[ "$started" != "${started#estatica: started in /usr/share/estatica on port }" ] ||
  fail "not started on the installed data: $started"
[ "${started%, saved games in $saves}" != "$started" ] || fail "saved games not in $saves: $started"
port=$(sed -E 's/.* on port ([0-9]+),.*/\1/' <<<"$started")
[ "$port" -gt 0 ] || fail "no port in: $started"

# It listens: the phone page comes over HTTP.
status=$(timeout 20 bash -c "exec 5<>/dev/tcp/127.0.0.1/$port
  printf 'GET / HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n' >&5
  head -n 1 <&5") || fail "nothing listens on port $port"
grep -q ' 200' <<<"$status" || fail "the phone page: $status"

# Two terminal controllers start a game; the first saves it.
mkfifo "$tmp/in1" "$tmp/in2"
controller() { # name icon fifo log
  estatica-controller --port "$port" --game-password "$game_pin" --connect-password "$connect_pin" \
    --name "$1" --icon "$2" --quiet-heartbeat <"$3" >"$4" 2>&1
}
controller Аня 1 "$tmp/in1" "$tmp/c1.out" &
c1=$!
exec 7>"$tmp/in1"
wait_for "$tmp/c1.out" '^! registered as player 1' 60 "$c1" || fail "the first controller"
controller Борис 2 "$tmp/in2" "$tmp/c2.out" &
c2=$!
exec 8>"$tmp/in2"
wait_for "$tmp/c1.out" '^StartGame' 60 "$c1" || fail "the game did not start"
echo "SavingGame|Вечер" >&7
wait_for "$tmp/c1.out" '^MessSave\|1$' 60 "$c1" || fail "the save was not carried out"
[ -s "$saves/Вечер.smg" ] || fail "no saved game in $saves"
[ -z "$(ls -A "$work")" ] || fail "the working directory was written to"

# Stopped by its PID, it ends cleanly.
kill -TERM "$table"
status=0
wait "$table" || status=$?
table=0
[ "$status" -eq 0 ] || fail "the table ended with status $status"

# The window mode as the menu entry starts it (drawn off screen here): the
# installed screens load and it starts on the installed data too.
(cd "$work" && exec env -u XDG_DATA_HOME HOME="$home" QT_QPA_PLATFORM=offscreen \
  setpriv --reuid=nobody --regid=nogroup --clear-groups \
  estatica --bind 127.0.0.1 --port 0) >"$tmp/window.out" 2>&1 &
table=$!
wait_for "$tmp/window.out" '^estatica: started in /usr/share/estatica on port' 60 "$table" ||
  fail "the installed table's window did not start"
kill -TERM "$table"
status=0
wait "$table" || status=$?
table=0
[ "$status" -eq 0 ] || fail "the window ended with status $status"

echo "test-package: removing the package"
DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq estatica >"$tmp/apt.out" 2>&1 || fail "apt-get remove"
installed=0
[ ! -e /usr/bin/estatica ] && [ ! -e /usr/share/estatica ] || fail "files left after the removal"
passed=1
echo "test-package: 1 passed, 0 failed"
