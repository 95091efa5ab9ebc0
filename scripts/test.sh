#!/usr/bin/env bash
# Sets everything up, builds with warnings as errors and runs every test suite
# (engine, link over loopback, view under Xvfb, end-to-end, benchmarks' smoke run).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
build=${ESTATICA_BUILD_DIR:-$root/build}
# ESTATICA_SANITIZE=1 builds with AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize=OFF
if [ "${ESTATICA_SANITIZE:-0}" = 1 ]; then sanitize=ON; fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DESTATICA_WERROR=ON \
  -DESTATICA_SANITIZE="$sanitize" >/dev/null
cmake --build "$build" --parallel "$(nproc)"
# The view suites need a real X server: the offscreen platform draws effects blank.
cd "$build"
xvfb-run -a -s "-screen 0 1920x1080x24" \
  ctest --output-on-failure --parallel "$(nproc)" --timeout 600 "$@"
