#!/usr/bin/env bash
# Installs the phone controller's npm packages from their lock files: the UI
# library the page is built with (src/phone) and the browser-test driver
# (tests/phone). Only the npm registry is asked; nothing runs when the
# installed packages already match the locks. Playwright drives Debian's
# chromium, so its own browser download is switched off.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1
for dir in "$root/src/phone" "$root/tests/phone"; do
  [ -f "$dir/package-lock.json" ] || continue
  if [ ! -f "$dir/node_modules/.package-lock.json" ] ||
     [ "$dir/package-lock.json" -nt "$dir/node_modules/.package-lock.json" ]; then
    echo "setup: npm packages in ${dir#"$root"/}"
    (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error)
  fi
done
