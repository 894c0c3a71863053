#!/usr/bin/env bash
# Builds the project and runs every test, twice: as it ships (g++, in build/)
# and with AddressSanitizer and UndefinedBehaviorSanitizer (clang, in
# build-sanitize/, where the fuzz targets also replay their corpora with
# libFuzzer). Works from a fresh clone on a fresh Debian 12 machine (run as
# root, or with sudo available for the setup step).
#
#   BUILD_DIR / SANITIZE_BUILD_DIR   the two build folders
#   SANITIZE=0                       the first build only
#   JOBS=<n>                         build and test jobs (default: every core)
# Further arguments go to both ctest runs (e.g. -R tst_grablist).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD_DIR=${BUILD_DIR:-build}
SANITIZE_BUILD_DIR=${SANITIZE_BUILD_DIR:-build-sanitize}
SANITIZE=${SANITIZE:-1}
JOBS=${JOBS:-$(nproc)}

# Ninja for new build folders; one made earlier keeps its generator.
generator() {
  if [ ! -f "$1/CMakeCache.txt" ] && command -v ninja >/dev/null; then
    echo "-GNinja"
  fi
}

run_tests() {
  ctest --test-dir "$1" --output-on-failure --parallel "$JOBS" --timeout 600 "${@:2}"
}

SECONDS=0
cmake -S . -B "$BUILD_DIR" $(generator "$BUILD_DIR") -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD_DIR" --parallel "$JOBS"
echo "test.sh: built $BUILD_DIR at ${SECONDS}s"
run_tests "$BUILD_DIR" "$@"
echo "test.sh: tested $BUILD_DIR at ${SECONDS}s"

if [ "$SANITIZE" != 0 ]; then
  cmake -S . -B "$SANITIZE_BUILD_DIR" $(generator "$SANITIZE_BUILD_DIR") -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_COMPILER=clang++ -DQX_SANITIZE=address,undefined -DQX_BUILD_BENCH=OFF
  cmake --build "$SANITIZE_BUILD_DIR" --parallel "$JOBS"
  echo "test.sh: built $SANITIZE_BUILD_DIR at ${SECONDS}s"
  run_tests "$SANITIZE_BUILD_DIR" "$@"
  echo "test.sh: tested $SANITIZE_BUILD_DIR at ${SECONDS}s"
fi
