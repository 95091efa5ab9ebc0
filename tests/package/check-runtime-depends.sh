#!/usr/bin/env bash
# Checks that packaging/runtime-depends, the Debian package's dependencies
# beyond its shared libraries, names every package the table loads at run time
# without linking it: the QML modules its screens import (with the modules
# those import in turn), the Qt plugins, the GStreamer plugins that play its
# sounds and the fonts its texts fall back on. Each must come from a listed
# package, or, for Qt plugins, from a package of a library the table links.
#   check-runtime-depends.sh ESTATICA_BINARY
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
binary=$1
libdir=/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)
listed=" $(grep -E '^[a-z0-9]' "$root/packaging/runtime-depends" | tr '\n' ' ') "
failures=0 checked=0

# The packages that hold the given paths, without their architecture.
owners() {
  { dpkg -S "$@" 2>/dev/null || true; } | sed -E 's/: \/.*//; s/, /\n/g' | sed -E 's/:.*//' | sort -u
}
# `what` must come from one of the packages in `allowed`.
expect_from() { # what pattern allowed
  local found
  found=$(owners "$2")
  checked=$((checked + 1))
  if [ -z "$found" ]; then
    echo "FAIL: $1: nothing installed here provides $2"
    failures=$((failures + 1))
    return
  fi
  for p in $found; do
    if [[ "$3" == *" $p "* ]]; then
      return
    fi
  done
  echo "FAIL: $1 comes from $(echo $found), which packaging/runtime-depends does not list"
  failures=$((failures + 1))
}

# ---- QML modules, followed through their qmldir imports
declare -A seen=()
# The table's own module (Estatica.*) is compiled into the program.
mapfile -t queue < <(grep -rhoE '^import [A-Z][A-Za-z0-9.]*' "$root/src" --include='*.qml' |
  awk '{print $2}' | grep -v '^Estatica' | sort -u)
[ "${#queue[@]}" -gt 0 ] || { echo "FAIL: no QML import found under src/"; exit 1; }
qml=$libdir/qt6/qml
while [ "${#queue[@]}" -gt 0 ]; do
  module=${queue[0]}
  queue=("${queue[@]:1}")
  [ -n "${seen[$module]:-}" ] && continue
  seen[$module]=1
  if [ "$module" = QtQml ]; then
    # Built into libQt6Qml, whose own qmldir imports these two.
    queue+=(QtQml.Models QtQml.WorkerScript)
    continue
  fi
  dir=${module//.//}
  expect_from "QML module $module" "$qml/$dir/qmldir" "$listed"
  if [ -f "$qml/$dir/qmldir" ]; then
    mapfile -t -O "${#queue[@]}" queue < <(awk '$1 == "import" || $1 == "depends" {print $2}' \
      "$qml/$dir/qmldir")
  fi
done

# ---- Qt plugins: the window's platform, the SVG pictures, the media backend
# (dpkg knows a library by one of its two paths on a merged /usr: ask for both)
mapfile -t libs < <(ldd "$binary" | awk '$2 == "=>" && $3 ~ /^\// {print $3; print "/usr" $3}')
linked=" $(owners "${libs[@]}" | tr '\n' ' ') "
for plugin in platforms/libqxcb.so imageformats/libqsvg.so multimedia/libgstreamermediaplugin.so; do
  expect_from "Qt plugin $plugin" "$libdir/qt6/plugins/$plugin" "$listed$linked"
done

# ---- GStreamer: decoding the shipped MP3 and WAV files and playing them
for sound in "$root"/data/Music/*; do
  case $sound in
  *.mp3 | *.wav) ;;
  *)
    echo "FAIL: $sound: a sound format the GStreamer plugins below do not cover"
    failures=$((failures + 1))
    ;;
  esac
done
for plugin in playback typefindfunctions app audioconvert audioresample volume autodetect \
  pulseaudio mpg123 audioparsers id3demux wavparse; do
  expect_from "GStreamer plugin $plugin" "$libdir/gstreamer-1.0/libgst$plugin.so" "$listed"
done

# ---- fonts: the families the view puts in place of the design font
families=$(grep -A2 'insertSubstitutions' "$root/src/view/viewsetup.cpp" |
  grep -oE 'QStringLiteral\("[^"]+"\)' | sed -E 's/QStringLiteral\("(.*)"\)/\1/')
[ -n "$families" ] || { echo "FAIL: no font substitution found in src/view/viewsetup.cpp"; exit 1; }
while read -r family; do
  [ "$(fc-match -f '%{family}' "$family")" = "$family" ] || {
    echo "FAIL: the font $family is not installed"
    failures=$((failures + 1))
    continue
  }
  expect_from "font $family" "$(fc-match -f '%{file}' "$family")" "$listed"
done <<<"$families"

echo "check-runtime-depends: $((checked - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
