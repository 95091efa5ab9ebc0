#!/usr/bin/env bash
# Sets everything up, builds the table and starts it full screen in data/.
# Extra arguments go to the table (see `estatica --help`).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
build=${ESTATICA_BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target estatica
cd "$root/data"
exec "$build/src/app/estatica" "$@"
