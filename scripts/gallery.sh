#!/usr/bin/env bash
# Renders every built screen with fixture data into one PNG per screen, in the
# folder given (default /tmp/gallery). Builds what it needs first, so it works
# right after scripts/demo.sh, which builds no tests.
set -euo pipefail
cd "$(dirname "$0")/.."
OUT=$(realpath -m "${1:-/tmp/gallery}")
BUILD_DIR=${BUILD_DIR:-build}
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  bash scripts/setup.sh
  GENERATOR=()
  if command -v ninja >/dev/null; then GENERATOR=(-GNinja); fi
  cmake -S . -B "$BUILD_DIR" "${GENERATOR[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
# The gallery is a suite of the app tests' program.
cmake --build "$BUILD_DIR" --parallel "${JOBS:-$(nproc)}" --target tests_app
QX_GALLERY_DIR="$OUT" ctest --test-dir "$BUILD_DIR" -R '^tst_gallery$' --output-on-failure
echo "gallery: $(find "$OUT" -maxdepth 1 -name '*.png' | wc -l) pictures in $OUT"
