#!/usr/bin/env bash
# Installs every Debian package the table needs to build, run and test.
# Idempotent: packages already present are skipped by apt-get.
set -euo pipefail

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools
  qml6-module-qtquick qml6-module-qtquick-window qml6-module-qtquick-controls
  qml6-module-qtquick-templates qml6-module-qtquick-layouts
  qml6-module-qtqml-workerscript qml6-module-qtquick-shapes
  qml6-module-qtqml-models qml6-module-qttest qml6-module-qtquick-particles
  qml6-module-qt5compat-graphicaleffects qt6-5compat-dev
  qt6-multimedia-dev qml6-module-qtmultimedia
  qt6-websockets-dev qt6-httpserver-dev qt6-svg-dev qt6-image-formats-plugins
  qcoro-qt6-dev libqrencode-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth libgl1-mesa-dri
  gstreamer1.0-plugins-good gstreamer1.0-plugins-base
  sox libsox-fmt-mp3 fonts-paratype clang-format cmake-format
  # the phone controller's tooling and browser tests
  nodejs chromium
  # fuzzing: clang 16 with libFuzzer and its sanitizer runtimes
  clang-16 libfuzzer-16-dev libclang-rt-16-dev
  # the Debian package: cpack's shared-library look-up, the icon sizes, the checks of the
  # menu entry and of the fonts
  dpkg-dev file librsvg2-bin desktop-file-utils fontconfig
)
# What the installed table loads at run time, which the Debian package depends on.
while read -r p; do
  PACKAGES+=("$p")
done < <(grep -E '^[a-z0-9]' "$(dirname "$0")/../packaging/runtime-depends")

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The phone controller's npm packages (its UI library and the browser-test driver).
bash "$(dirname "$0")/setup-phone.sh"
