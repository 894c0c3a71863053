#!/usr/bin/env bash
# Builds the client and the local service and runs them together.
set -euo pipefail
cd "$(dirname "$0")/.."

# A second start while a demo runs must leave that demo alone: its log
# (where the text-message codes are), its data and its X server. So before
# anything is built or touched it checks that no demo of this folder runs (a
# lock this script holds while it runs; what it starts does not inherit it,
# so a program that outlives the demo, such as a browser a link opened, never
# holds it) and that the service's two ports are free.
PORT=${DEMO_PORT:-8443}
exec 9<scripts/demo.sh
if ! flock -n 9; then
  echo "demo: a demo of this folder is running already (its codes are in var/service.log); stop it first" >&2
  exit 1
fi
port_in_use() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
check_ports() {
  local port
  for port in "$PORT" "$((PORT + 1))"; do
    if port_in_use "$port"; then
      echo "demo: port $port is in use; stop what listens there, or choose other ports with DEMO_PORT" >&2
      exit 1
    fi
  done
}
check_ports

bash scripts/setup.sh
BUILD_DIR=${BUILD_DIR:-build}
# Configured once; the build itself reruns CMake when a CMakeLists.txt or a
# globbed folder changes, so a second start need not. Ninja, as with Unix
# Makefiles CMake runs every target's moc step again on every build.
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  GENERATOR=()
  if command -v ninja >/dev/null; then GENERATOR=(-GNinja); fi
  cmake -S . -B "$BUILD_DIR" "${GENERATOR[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
# Only what the demo runs: the client (which brings its web engine module), the
# service and its certificates; the tests and benchmarks are scripts/test.sh's.
cmake --build "$BUILD_DIR" --parallel "$(nproc)" --target member-client qx-service qx_service_certs

# The local service on loopback, HTTPS with the CA made for this machine, and
# its push channels (WSS) on the next port. Its demo data live in
# var/demo.sqlite; DEMO_RESET=1 starts them afresh. DEMO_SECOND_CLIENT=1 opens
# a second client window beside the first, with a data folder of its own
# (var/client-b), so two members can be logged in at once and see
# notifications travel.
# Checked again: the build may have taken minutes.
check_ports
mkdir -p var
SERVICE_ARGS=(--port "$PORT" --db var/demo.sqlite --uploads var/uploads
              --cert "$BUILD_DIR/certs/server.pem" --key "$BUILD_DIR/certs/server.key" --dev)
if [ "${DEMO_RESET:-0}" = 1 ]; then SERVICE_ARGS+=(--reset); fi
"$BUILD_DIR/service/qx-service" "${SERVICE_ARGS[@]}" > var/service.log 2>&1 9<&- &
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
PUSH_LINE=$(grep -m1 '^push channels on ' var/service.log || true)
echo "demo: $PUSH_LINE"
export QX_PUSH_URL="${PUSH_LINE#push channels on }"
QX_CA_CERTIFICATE="$(cd "$BUILD_DIR" && pwd)/certs/ca.pem"
export QX_CA_CERTIFICATE

# The client's album opens at the pictures folder the desktop names (Qt reads
# XDG_PICTURES_DIR from user-dirs.dirs, else ~/Pictures). A few of the demo's
# own pictures go there, each only when absent, so a payment proof or an
# avatar can be picked at once.
pictures_dir() {
  local dirs="${XDG_CONFIG_HOME:-$HOME/.config}/user-dirs.dirs" dir=""
  if [ -f "$dirs" ]; then
    dir=$(sed -n 's/^XDG_PICTURES_DIR="\(.*\)"$/\1/p' "$dirs" | tail -n 1)
    dir=${dir/#\$HOME/$HOME}
  fi
  printf '%s\n' "${dir:-$HOME/Pictures}"
}
PICTURES=$(pictures_dir)
mkdir -p "$PICTURES"
for picture in demo-proof.jpg avatar.png invite-banner.png; do
  target="$PICTURES/qx-demo-${picture#demo-}"
  [ -e "$target" ] || cp "service/resources/$picture" "$target"
done
echo "demo: pictures to pick in the album are in $PICTURES (qx-demo-*)"

# The web engine's own logging (Chromium's console lines and its notes on the
# local CA, which the page accepts by its own check) stays off the console,
# which keeps the demo's lines and real errors; a flag set by hand wins.
export QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:---log-level=3}"
# (The engine's note that it runs without its sandbox, as it must as root, is
# an info line of Qt's default category.)
export QT_LOGGING_RULES="${QT_LOGGING_RULES:-default.info=false;js.debug=false;js.info=false;js.warning=false;qt.webenginecontext.info=false}"
# Qt wants a private runtime folder and says so on every start without one.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR="/tmp/runtime-$(id -u)"
  mkdir -p -m 0700 "$XDG_RUNTIME_DIR"
fi

CLIENT="$BUILD_DIR/src/app/member-client"
# Everything started from here on is stopped with the demo, by its process id:
# the clients first, then the X server they may be drawing on.
CHILDREN=("$SERVICE_PID")
XVFB_PID=""
stop_all() {
  kill "${CHILDREN[@]}" 2>/dev/null || true
  wait "${CHILDREN[@]}" 2>/dev/null || true
  if [ -n "$XVFB_PID" ]; then kill "$XVFB_PID" 2>/dev/null || true; fi
}
trap stop_all EXIT
trap 'exit 130' INT TERM

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  # An X server of our own, on the first free display it finds.
  rm -f var/xvfb.display
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>var/xvfb.display >var/xvfb.log 2>&1 9<&- &
  XVFB_PID=$!
  for _ in $(seq 50); do
    [ -s var/xvfb.display ] && break
    if ! kill -0 "$XVFB_PID" 2>/dev/null; then cat var/xvfb.log >&2; exit 1; fi
    sleep 0.1
  done
  if [ ! -s var/xvfb.display ]; then
    echo "demo: the X server did not start; see var/xvfb.log" >&2
    exit 1
  fi
  export DISPLAY=":$(tr -d '[:space:]' < var/xvfb.display)"
  echo "demo: no display; the client runs on a virtual one ($DISPLAY) where nobody sees it."
  echo "demo: see the screens with scripts/gallery.sh; stop the demo with Ctrl+C (or: kill $$)."
fi

"$CLIENT" "$@" 9<&- &
FIRST_PID=$!
CHILDREN+=("$FIRST_PID")
if [ "${DEMO_SECOND_CLIENT:-0}" = 1 ]; then
  # Beside the first window (375 points wide), with a data folder of its own.
  mkdir -p var/client-b/config var/client-b/data var/client-b/cache
  XDG_CONFIG_HOME="$PWD/var/client-b/config" XDG_DATA_HOME="$PWD/var/client-b/data" \
    XDG_CACHE_HOME="$PWD/var/client-b/cache" "$CLIENT" -geometry +400+0 "$@" 9<&- &
  CHILDREN+=("$!")
fi
# The demo ends with the first window.
wait "$FIRST_PID"
