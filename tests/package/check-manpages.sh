#!/usr/bin/env bash
# Checks that each manual page in packaging/ describes every option that its
# program's --help lists.
#   check-manpages.sh PROGRAM...   (each has its page packaging/<name>.6)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
failures=0 checked=0
for program in "$@"; do
  page=$root/packaging/$(basename "$program").6
  options=$(QT_QPA_PLATFORM=offscreen "$program" --help | grep -oE '^ +(-[A-Za-z], )?--[a-z][a-z-]*' |
    grep -oE -- '--[a-z][a-z-]*')
  [ -n "$options" ] || { echo "FAIL: $program --help lists no option"; exit 1; }
  for option in $options; do
    checked=$((checked + 1))
    # roff writes each hyphen as \-
    if ! grep -qF -- "${option//-/\\-}" "$page"; then
      echo "FAIL: $(basename "$page") does not describe $option"
      failures=$((failures + 1))
    fi
  done
done
echo "check-manpages: $((checked - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
