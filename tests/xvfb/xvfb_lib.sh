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

# A virtual X server on a free display; exports DISPLAY. Under a heavy
# load two servers started at once can end up on one display number, and
# the loser is gone before its first client comes: the server is started
# again until its display answers while it still runs.
start_xvfb() {
  local attempt pid
  for attempt in 1 2 3; do
    : >"$WORK/display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$WORK/display" 2>>"$WORK/xvfb.log" &
    pid=$!
    wait_for "display from Xvfb" grep -q '[0-9]' "$WORK/display"
    export DISPLAY=":$(tr -dc '0-9' <"$WORK/display")"
    if timeout 5 xdotool getdisplaygeometry >/dev/null 2>&1 && kill -0 "$pid" 2>/dev/null; then
      PIDS+=($pid)
      echo "X server on $DISPLAY"
      return 0
    fi
    echo "X server on $DISPLAY does not answer (attempt $attempt)"
    stop_pid "$pid"
  done
  fail "no X server that answers: $(cat "$WORK/xvfb.log")"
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
