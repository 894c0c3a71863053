#!/usr/bin/env bash
# Builds the client and the local service and runs them together.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD_DIR" --parallel "$(nproc)"

# --- Local service -----------------------------------------------------------
# The local service runs in the background on 127.0.0.1:8443 (HTTPS with the
# build's own certificates) with its database under the build folder; the
# client is pointed at it. QX_DEMO_RESET=1 starts again from fresh demo data.
DEMO_DIR="$BUILD_DIR/demo"
mkdir -p "$DEMO_DIR"
RESET=()
if [ "${QX_DEMO_RESET:-0}" = 1 ]; then RESET=(--reset); fi
"$BUILD_DIR/service/qx-service" --port "${QX_DEMO_PORT:-8443}" --db "$DEMO_DIR/service.sqlite" \
  --cert "$BUILD_DIR/certs/server.pem" --key "$BUILD_DIR/certs/server.key" "${RESET[@]}" \
  >"$DEMO_DIR/service.log" 2>&1 &
SERVICE_PID=$!
trap 'kill "$SERVICE_PID" 2>/dev/null || true' EXIT
for _ in $(seq 1 100); do
  grep -q '^listening on ' "$DEMO_DIR/service.log" && break
  kill -0 "$SERVICE_PID" 2>/dev/null || { cat "$DEMO_DIR/service.log" >&2; exit 1; }
  sleep 0.1
done
export QX_SERVICE_ROOT="$(sed -n 's/^listening on //p' "$DEMO_DIR/service.log" | head -n 1)"
export QX_CA_CERTIFICATE="$(realpath "$BUILD_DIR/certs/ca.pem")"
echo "demo: local service at $QX_SERVICE_ROOT (log: $DEMO_DIR/service.log)"
# -----------------------------------------------------------------------------

CLIENT="$BUILD_DIR/src/app/member-client"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  "$CLIENT" "$@"
else
  echo "demo: no display; running the client under xvfb-run"
  xvfb-run -a "$CLIENT" "$@"
fi
