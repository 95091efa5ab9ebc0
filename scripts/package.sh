#!/usr/bin/env bash
# Builds the table's Debian package, estatica_<version>_<arch>.deb, and prints
# its path on the last line. Sets everything up first (scripts/setup.sh).
# It builds into build-package/ without the test suites; ESTATICA_BUILD_DIR
# names another build folder to reuse (the CI reuses build/, already built),
# ESTATICA_JOBS the number of compile jobs (default: every core).
#   ./scripts/package.sh && sudo apt-get install ./build-package/package/estatica_*.deb
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
jobs=${ESTATICA_JOBS:-$(nproc)}
if [ -n "${ESTATICA_BUILD_DIR:-}" ]; then
  build=$ESTATICA_BUILD_DIR
  # A reused folder keeps the options it was configured with.
  if [ -f "$build/CMakeCache.txt" ]; then
    cmake "$build" >/dev/null
  else
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  fi
else
  build=$root/build-package
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DESTATICA_BUILD_TESTS=OFF >/dev/null
fi
cmake --build "$build" --parallel "$jobs"
out=$build/package
rm -f "$out"/estatica_*.deb
# cpack installs the tree into a staging folder, strips it, asks dpkg-shlibdeps
# for the shared libraries and writes the package.
(cd "$build" && cpack -G DEB -B "$out" >/dev/null)
debs=("$out"/estatica_*.deb)
if [ "${#debs[@]}" -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  echo "package: cpack made no package in $out" >&2
  exit 1
fi
echo "${debs[0]}"
