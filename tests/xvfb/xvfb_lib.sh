# Helpers of the tests that drive a program in a virtual X server; sourced
# by the scripts of this folder, which set WORK (a scratch directory),
# WAIT_S (seconds any wait may take) and PIDS (processes to stop at the end).

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Xvfb, xdotool and ImageMagick, installed by the setup script when missing
# and allowed: ensure_tools SOURCE_DIR
ensure_tools() {
  local have='command -v Xvfb >/dev/null && command -v xdotool >/dev/null &&
    command -v import >/dev/null && command -v convert >/dev/null'
  if ! eval "$have"; then
    if [ "$(id -u)" -eq 0 ] || sudo -n true 2>/dev/null; then
      bash "$1/scripts/setup-deps.sh" || fail "scripts/setup-deps.sh failed"
    fi
    eval "$have" || fail "Xvfb, xdotool and ImageMagick are needed: run bash scripts/setup-deps.sh"
  fi
}

# wait_for DESCRIPTION COMMAND...: runs COMMAND until it succeeds.
wait_for() {
  local what=$1
  shift
  local deadline=$((SECONDS + WAIT_S))
  until "$@"; do
    [ $SECONDS -lt $deadline ] || fail "no $what within ${WAIT_S} s"
    sleep 0.1
  done
}

# A virtual X server on a free display; exports DISPLAY.
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$WORK/display" 2>"$WORK/xvfb.log" &
  PIDS+=($!)
  wait_for "display from Xvfb" grep -q '[0-9]' "$WORK/display"
  export DISPLAY=":$(tr -dc '0-9' <"$WORK/display")"
  echo "X server on $DISPLAY"
}

# Stops one process started here: politely, then for good.
stop_pid() {
  local pid=$1
  kill "$pid" 2>/dev/null
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
}

# True once two screen shots in a row show the same pixels; the last one is
# $WORK/still.png. Reset STILL_PREV before a new wait.
STILL_PREV=
screen_still() {
  import -window root "$WORK/still.png" 2>/dev/null || return 1
  local sum
  sum=$(convert "$WORK/still.png" rgb:- | md5sum)
  [ "$sum" = "$STILL_PREV" ] && return 0
  STILL_PREV=$sum
  sleep 0.2
  return 1
}

# The stand-in server on $WORK/box and a free loopback port, its output in
# $WORK/server.out and its request log in $WORK/server.log; sets PORT and
# writes $WORK/home/qdm.ini pointing the login dialog at it:
# start_server SERVER_BIN
start_server() {
  mkdir -p "$WORK/box" "$WORK/home/qdmcache" "$WORK/runtime"
  chmod 700 "$WORK/runtime"
  "$1" --dir "$WORK/box" --port 0 --books "$WORK/books.sqlite" \
    >"$WORK/server.out" 2>"$WORK/server.log" &
  PIDS+=($!)
  wait_for "listening port from qdm-server" grep -q 'listening on 127.0.0.1:[0-9]' "$WORK/server.out"
  PORT=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$WORK/server.out" | head -1)
  echo "qdm-server on 127.0.0.1:$PORT, exchange directory $WORK/box"
  printf '[Common Definitions]\r\nHostPort=127.0.0.1:%s\r\nFinBox=%s\r\nUser=REG\r\n[Connection]\r\nTCP=1\r\nBOX=0\r\n' \
    "$PORT" "$WORK/box" >"$WORK/home/qdm.ini"
}

# The client program on the X server with the home $WORK/home and a fixed
# style (so that its colours are known); sets CLIENT_PID:
# start_client BIN OUTPUT_FILE
start_client() {
  env QT_QPA_PLATFORM=xcb QT_STYLE_OVERRIDE=Fusion QT_QPA_PLATFORMTHEME= \
    XDG_RUNTIME_DIR="$WORK/runtime" QDM_HOME="$WORK/home" "$1" >"$2" 2>&1 &
  CLIENT_PID=$!
  PIDS+=($CLIENT_PID)
}

window_named() { xdotool search --name "$1" 2>/dev/null | head -1; }
has_window() { [ -n "$(window_named "$1")" ]; }

# The login dialog starts with the focus in its password field: the
# password of REG, then Enter.
log_in_with_dialog() {
  wait_for "login dialog" has_window 'Zuzade-RUM'
  local dialog
  dialog=$(window_named 'Zuzade-RUM')
  timeout "$WAIT_S" xdotool windowfocus --sync "$dialog" || fail "login dialog takes no focus"
  xdotool type --delay 30 '1'
  xdotool key Return
}
