# Shared by the Xvfb end-to-end tests (sourced, not run): the tools, the
# clean-up, waiting for a condition, the X server, the stand-in server, the
# client and its login. The sourcing script sets QDM, SERVER, ARTEFACTS,
# SOURCE_DIR and WAIT_S first; everything started here is stopped at exit.

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# --- tools --------------------------------------------------------------------
need_tools() {
  local t
  for t in Xvfb xdotool import convert "$@"; do command -v "$t" >/dev/null || return 1; done
}
# ensure_tools [MORE_TOOLS...]: installs what is missing when it may.
ensure_tools() {
  if ! need_tools "$@"; then
    if [ "$(id -u)" -eq 0 ] || sudo -n true 2>/dev/null; then
      bash "$SOURCE_DIR/scripts/setup-deps.sh" || fail "scripts/setup-deps.sh failed"
    fi
    need_tools "$@" || fail "Xvfb, xdotool, ImageMagick $* are needed: run bash scripts/setup-deps.sh"
  fi
}

# --- clean-up -----------------------------------------------------------------
WORK=$(mktemp -d "${TMPDIR:-/tmp}/qdm-xvfb.XXXXXX")
PIDS=()
# Prefix of the logs kept as artefacts.
LOG_PREFIX=${LOG_PREFIX:-e2e}
cleanup() {
  local pid
  for ((i = ${#PIDS[@]} - 1; i >= 0; i--)); do
    pid=${PIDS[i]}
    kill "$pid" 2>/dev/null
  done
  for pid in "${PIDS[@]}"; do
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  mkdir -p "$ARTEFACTS"
  for f in server.log server.out qdm.out home/qdm.log.txt; do
    [ -f "$WORK/$f" ] && cp "$WORK/$f" "$ARTEFACTS/$LOG_PREFIX-$(basename "$f")"
  done
  rm -rf "$WORK"
}
trap cleanup EXIT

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

# --- X server -----------------------------------------------------------------
start_x() {
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$WORK/display" 2>"$WORK/xvfb.log" &
  PIDS+=($!)
  wait_for "display from Xvfb" grep -q '[0-9]' "$WORK/display"
  export DISPLAY=":$(tr -dc '0-9' <"$WORK/display")"
  echo "X server on $DISPLAY"
}

# --- stand-in server ----------------------------------------------------------
# start_server [SERVER_OPTIONS...]: the demo books on a free loopback port and
# a temporary exchange directory; qdm.ini of the client's home points at them.
start_server() {
  mkdir -p "$WORK/box" "$WORK/home/qdmcache" "$WORK/runtime"
  chmod 700 "$WORK/runtime"
  "$SERVER" --dir "$WORK/box" --port 0 --books "$WORK/books.sqlite" "$@" \
    >"$WORK/server.out" 2>"$WORK/server.log" &
  PIDS+=($!)
  wait_for "listening port from qdm-server" grep -q 'listening on 127.0.0.1:[0-9]' "$WORK/server.out"
  PORT=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$WORK/server.out" | head -1)
  echo "qdm-server on 127.0.0.1:$PORT, exchange directory $WORK/box"
  printf '[Common Definitions]\r\nHostPort=127.0.0.1:%s\r\nFinBox=%s\r\nUser=REG\r\n[Connection]\r\nTCP=1\r\nBOX=0\r\n' \
    "$PORT" "$WORK/box" >"$WORK/home/qdm.ini"
}

# --- client -------------------------------------------------------------------
# start_client [COMMAND_PREFIX...]: the client in a fixed style, so that the
# colours looked for are known; a prefix (such as faketime DATE) runs it.
start_client() {
  env QT_QPA_PLATFORM=xcb QT_STYLE_OVERRIDE=Fusion QT_QPA_PLATFORMTHEME= \
    XDG_RUNTIME_DIR="$WORK/runtime" QDM_HOME="$WORK/home" "$@" "$QDM" >"$WORK/qdm.out" 2>&1 &
  QDM_PID=$!
  PIDS+=($QDM_PID)
}

window_named() { xdotool search --name "$1" 2>/dev/null | head -1; }
has_window() { [ -n "$(window_named "$1")" ]; }
alive() { kill -0 "$QDM_PID" 2>/dev/null || fail "qdm ended: $(cat "$WORK/qdm.out")"; }

# login_as_reg: the password typed into the login dialog; MAIN, X, Y, WIDTH
# and HEIGHT are the settled main window afterwards.
login_as_reg() {
  wait_for "login dialog" has_window 'Zuzade-RUM'
  local dialog
  dialog=$(window_named 'Zuzade-RUM')
  # The dialog starts with the focus in its password field; Enter logs in.
  timeout "$WAIT_S" xdotool windowfocus --sync "$dialog" || fail "login dialog takes no focus"
  xdotool type --delay 30 '1'
  xdotool key Return
  logged_in() { alive && grep -q 'cmd=R .*form=PLAN' "$WORK/server.log" && has_window '^REG, '; }
  wait_for "login (start form PLAN asked, main window captioned for REG)" logged_in
  MAIN=$(window_named '^REG, ')
  echo "logged in; main window $MAIN"
  # Activation places the main window; wait until it stays put.
  timeout "$WAIT_S" xdotool windowfocus --sync "$MAIN" || fail "main window takes no focus"
  LAST_GEOMETRY=
  wait_for "settled main window" geometry_settled
  eval "$(xdotool getwindowgeometry --shell "$MAIN")"
  echo "main window at $X,$Y size ${WIDTH}x$HEIGHT"
}
geometry_settled() {
  local g
  g=$(xdotool getwindowgeometry --shell "$MAIN" | tr '\n' ' ')
  [ "$g" = "$LAST_GEOMETRY" ] && return 0
  LAST_GEOMETRY=$g
  sleep 0.2
  return 1
}

# proc_ends: how many answers the client has processed so far.
proc_ends() {
  local n
  n=$(grep -c 'Proc End' "$WORK/home/qdm.log.txt" 2>/dev/null)
  echo "${n:-0}"
}

# save_still_screen FILE: the screen once two shots in a row show the same pixels.
save_still_screen() {
  PREV=
  wait_for "still screen" screen_still
  mkdir -p "$(dirname "$1")"
  cp "$WORK/still.png" "$1"
  echo "screenshot: $1"
}
screen_still() {
  import -window root "$WORK/still.png" 2>/dev/null || return 1
  local sum
  sum=$(convert "$WORK/still.png" rgb:- | md5sum)
  [ "$sum" = "$PREV" ] && return 0
  PREV=$sum
  sleep 0.2
  return 1
}
