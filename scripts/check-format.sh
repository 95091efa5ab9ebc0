#!/usr/bin/env bash
# Fails when a C++ file differs from what clang-format makes of it, or when a
# QML, JavaScript or CMake file does not pass its check:
#   C++        clang-format 14 (.clang-format), formatting exact;
#   QML        qmllint with every warning category off: syntax only (qmlformat would
#              rewrite most of the view's files);
#   JavaScript node --check: syntax only, each file as the module it is;
#   CMake      cmake-lint with .cmake-format.py: lint only (line length, indentation,
#              arguments), no reformatting.
set -euo pipefail
cd "$(dirname "$0")/.."
status=0

git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror || status=1

qmllint=$(command -v qmllint || echo /usr/lib/qt6/bin/qmllint)
off=()
for category in alias compiler controls-sanity deferred-property-id deprecated import \
    inheritance-cycle multiline-strings multiple-attached-objects plugin property required \
    signal type unqualified unused-imports with; do
  off+=("--$category" disable)
done
while IFS= read -r file; do
  "$qmllint" "${off[@]}" "$file" || { echo "qmllint: $file" >&2; status=1; }
done < <(git ls-files '*.qml')

while IFS= read -r file; do
  node --check "$file" || status=1
done < <(git ls-files '*.js' '*.mjs' | grep -v '/node_modules/')

git ls-files 'CMakeLists.txt' '*/CMakeLists.txt' '*.cmake' | xargs cmake-lint --suppress-decorations \
  || status=1

exit $status
