#!/usr/bin/env bash
# The README's run command: installs what is missing, builds, starts the
# stand-in server with the demo books on a local exchange directory and a
# local port, prepares a qdm.ini that points the login dialog at them (only
# when none exists yet), and starts the client. The server stops when the
# client ends.
#
#   QDM_PORT  the bridge's port (default 3131)
#   QDM_RUN   the folder for the demo's files (default ./run)
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD

bash scripts/setup-deps.sh

BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)" --target qdm qdm-server

PORT=${QDM_PORT:-3131}
RUN=${QDM_RUN:-$ROOT/run}
mkdir -p "$RUN/home" "$RUN/box"

INI="$RUN/home/qdm.ini"
if [ ! -f "$INI" ]; then
  printf '[Common Definitions]\r\nHostPort=127.0.0.1:%s\r\nFinBox=%s\r\nUser=REG\r\n[Connection]\r\nTCP=1\r\nBOX=0\r\n' \
    "$PORT" "$RUN/box" > "$INI"
fi

"$ROOT/$BUILD_DIR/qdm-server" --dir "$RUN/box" --port "$PORT" --books "$RUN/books.sqlite" \
  > "$RUN/server.log" 2>&1 &
SERVER=$!
trap 'kill $SERVER 2>/dev/null || true' EXIT
sleep 0.5
if ! kill -0 $SERVER 2>/dev/null; then
  echo "The stand-in server did not start; see $RUN/server.log" >&2
  cat "$RUN/server.log" >&2
  exit 1
fi

cat <<MSG
Stand-in server: bridge 127.0.0.1:$PORT, exchange directory $RUN/box (log: $RUN/server.log).
Log in as user REG with password 1 (TCP/IP or BOX both work; IVANOV / 2 too).
MSG

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  cat <<MSG >&2
No display found. On a machine without one, run the client in a virtual X server:
  xvfb-run -a -s '-screen 0 1280x1024x24' bash scripts/run.sh
and look at it with a screenshot tool, or log in from a machine with a display
(ssh -X). The server is stopped now.
MSG
  exit 1
fi

QDM_HOME="$RUN/home" "$ROOT/$BUILD_DIR/qdm"
