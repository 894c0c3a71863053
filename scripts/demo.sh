#!/usr/bin/env bash
# Builds the client and the local service and runs them together.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD_DIR" --parallel "$(nproc)"

# The local service on loopback, HTTPS with the CA made for this machine. Its
# demo data live in var/demo.sqlite; DEMO_RESET=1 starts them afresh.
PORT=${DEMO_PORT:-8443}
mkdir -p var
SERVICE_ARGS=(--port "$PORT" --db var/demo.sqlite --uploads var/uploads
              --cert "$BUILD_DIR/certs/server.pem" --key "$BUILD_DIR/certs/server.key")
if [ "${DEMO_RESET:-0}" = 1 ]; then SERVICE_ARGS+=(--reset); fi
"$BUILD_DIR/service/qx-service" "${SERVICE_ARGS[@]}" > var/service.log 2>&1 &
SERVICE_PID=$!
trap 'kill "$SERVICE_PID" 2>/dev/null || true' EXIT
LISTENING=""
for _ in $(seq 50); do
  LISTENING=$(grep -m1 '^listening on ' var/service.log 2>/dev/null || true)
  [ -n "$LISTENING" ] && break
  if ! kill -0 "$SERVICE_PID" 2>/dev/null; then cat var/service.log >&2; exit 1; fi
  sleep 0.1
done
if [ -z "$LISTENING" ]; then
  echo "demo: the service did not start listening; see var/service.log" >&2
  exit 1
fi
echo "demo: $LISTENING"
export QX_SERVICE_ROOT="${LISTENING#listening on }"
QX_CA_CERTIFICATE="$(cd "$BUILD_DIR" && pwd)/certs/ca.pem"
export QX_CA_CERTIFICATE

CLIENT="$BUILD_DIR/src/app/member-client"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  "$CLIENT" "$@"
else
  echo "demo: no display; running the client under xvfb-run"
  xvfb-run -a "$CLIENT" "$@"
fi
