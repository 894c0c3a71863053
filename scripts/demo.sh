#!/usr/bin/env bash
# Builds the client and the local service and runs them together.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD_DIR" --parallel "$(nproc)"

# --- Local service -----------------------------------------------------------
# Start the local service here (in the background, stopped by the trap below)
# and point the client at it with QX_SERVICE_ROOT and QX_CA_CERTIFICATE.
# SERVICE_PID=...; trap 'kill "$SERVICE_PID" 2>/dev/null || true' EXIT
# export QX_SERVICE_ROOT=https://127.0.0.1:8443/VelmoraFine/
# export QX_CA_CERTIFICATE=...
# -----------------------------------------------------------------------------

CLIENT="$BUILD_DIR/src/app/member-client"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  "$CLIENT" "$@"
else
  echo "demo: no display; running the client under xvfb-run"
  xvfb-run -a "$CLIENT" "$@"
fi
