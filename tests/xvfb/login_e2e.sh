#!/usr/bin/env bash
# The client in a real X server, driven as a user drives it: a virtual X
# server (Xvfb) on a free display, the stand-in server on a temporary
# exchange directory and a free loopback port, a temporary program home
# whose qdm.ini points the login dialog at them. The test types the password
# into the login dialog, waits for the login, switches the left pane to the
# server forms, double-clicks a form and checks that the server was asked
# for it. The screen is saved as ARTEFACTS/main-window.png, with the logs.
#
#   login_e2e.sh QDM_BIN QDM_SERVER_BIN ARTEFACTS_DIR SOURCE_DIR
#
# Every wait polls for its condition and gives up after WAIT_S seconds.
# Everything started here is stopped at the end.
set -uo pipefail

QDM=$1
SERVER=$2
ARTEFACTS=$3
SOURCE_DIR=$4
WAIT_S=${QDM_E2E_WAIT_S:-20}
# The form double-clicked: the second form of the demo's first group.
FORM=BALANS

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# --- tools --------------------------------------------------------------------
need_tools() {
  command -v Xvfb >/dev/null && command -v xdotool >/dev/null &&
    command -v import >/dev/null && command -v convert >/dev/null
}
if ! need_tools; then
  if [ "$(id -u)" -eq 0 ] || sudo -n true 2>/dev/null; then
    bash "$SOURCE_DIR/scripts/setup-deps.sh" || fail "scripts/setup-deps.sh failed"
  fi
  need_tools || fail "Xvfb, xdotool and ImageMagick are needed: run bash scripts/setup-deps.sh"
fi

# --- clean-up -----------------------------------------------------------------
WORK=$(mktemp -d "${TMPDIR:-/tmp}/qdm-xvfb.XXXXXX")
PIDS=()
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
    [ -f "$WORK/$f" ] && cp "$WORK/$f" "$ARTEFACTS/e2e-$(basename "$f")"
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
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$WORK/display" 2>"$WORK/xvfb.log" &
PIDS+=($!)
wait_for "display from Xvfb" grep -q '[0-9]' "$WORK/display"
export DISPLAY=":$(tr -dc '0-9' <"$WORK/display")"
echo "X server on $DISPLAY"

# --- stand-in server ----------------------------------------------------------
mkdir -p "$WORK/box" "$WORK/home/qdmcache" "$WORK/runtime"
chmod 700 "$WORK/runtime"
"$SERVER" --dir "$WORK/box" --port 0 --books "$WORK/books.sqlite" \
  >"$WORK/server.out" 2>"$WORK/server.log" &
PIDS+=($!)
wait_for "listening port from qdm-server" grep -q 'listening on 127.0.0.1:[0-9]' "$WORK/server.out"
PORT=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$WORK/server.out" | head -1)
echo "qdm-server on 127.0.0.1:$PORT, exchange directory $WORK/box"

printf '[Common Definitions]\r\nHostPort=127.0.0.1:%s\r\nFinBox=%s\r\nUser=REG\r\n[Connection]\r\nTCP=1\r\nBOX=0\r\n' \
  "$PORT" "$WORK/box" >"$WORK/home/qdm.ini"

# --- client -------------------------------------------------------------------
# A fixed style, so that the selection colour looked for below is known.
env QT_QPA_PLATFORM=xcb QT_STYLE_OVERRIDE=Fusion QT_QPA_PLATFORMTHEME= \
  XDG_RUNTIME_DIR="$WORK/runtime" QDM_HOME="$WORK/home" "$QDM" >"$WORK/qdm.out" 2>&1 &
QDM_PID=$!
PIDS+=($QDM_PID)

window_named() { xdotool search --name "$1" 2>/dev/null | head -1; }
has_window() { [ -n "$(window_named "$1")" ]; }
alive() { kill -0 "$QDM_PID" 2>/dev/null || fail "qdm ended: $(cat "$WORK/qdm.out")"; }

wait_for "login dialog" has_window 'Zuzade-RUM'
DIALOG=$(window_named 'Zuzade-RUM')
# Window titles are the program's captions, with nothing appended.
no_suffix() {
  local title
  title=$(xdotool getwindowname "$1")
  case "$title" in *" — QDM") fail "title with an appended program name: $title" ;; esac
}
no_suffix "$DIALOG"
# The dialog starts with the focus in its password field; Enter logs in.
timeout "$WAIT_S" xdotool windowfocus --sync "$DIALOG" || fail "login dialog takes no focus"
xdotool type --delay 30 '1'
xdotool key Return

logged_in() { alive && grep -q 'cmd=R .*form=PLAN' "$WORK/server.log" && has_window '^REG, '; }
wait_for "login (start form PLAN asked, main window captioned for REG)" logged_in
MAIN=$(window_named '^REG, ')
echo "logged in; main window $MAIN"
no_suffix "$MAIN"

# Activation places the main window; wait until it stays put.
timeout "$WAIT_S" xdotool windowfocus --sync "$MAIN" || fail "main window takes no focus"
LAST_GEOMETRY=
geometry_settled() {
  local g
  g=$(xdotool getwindowgeometry --shell "$MAIN" | tr '\n' ' ')
  [ "$g" = "$LAST_GEOMETRY" ] && return 0
  LAST_GEOMETRY=$g
  sleep 0.2
  return 1
}
wait_for "settled main window" geometry_settled
eval "$(xdotool getwindowgeometry --shell "$MAIN")"
echo "main window at $X,$Y size ${WIDTH}x$HEIGHT"

# The left pane starts on its "CMD" page: a click into it, then two steps
# back (Ctrl+Shift+Tab) bring up "ФнС" with the focus in the forms tree.
xdotool mousemove $((X + 20)) $((Y + HEIGHT * 2 / 3)) click 1
xdotool key ctrl+shift+Tab ctrl+shift+Tab

# The selected node of the tree, found by its selection colour in the left
# strip of the window: "WxH+X+Y" of the highlighted row, empty when none.
STRIP_W=60
STRIP_TOP=60
selected_row() {
  import -window root "$WORK/shot.png" 2>/dev/null || return 1
  convert "$WORK/shot.png" -crop "${STRIP_W}x$((HEIGHT - STRIP_TOP - 30))+$X+$((Y + STRIP_TOP))" +repage \
    -fuzz 15% -fill black +opaque 'rgb(48,140,198)' -format '%@' info: 2>/dev/null
}
ROW=
row_shown() {
  ROW=$(selected_row)
  # A trim of nothing reports the whole strip or a 1x1 box.
  [[ $ROW =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
  [ "${BASH_REMATCH[2]}" -ge 8 ] && [ "${BASH_REMATCH[2]}" -le 60 ]
}
# The tree's top node, then down past the group to the second form.
xdotool key Home
wait_for "forms tree with its top node selected" row_shown
FIRST_ROW=$ROW
xdotool key Down Down Down
row_moved() { row_shown && [ "$ROW" != "$FIRST_ROW" ]; }
wait_for "selection moved to the second form" row_moved
[[ $ROW =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]]
CX=$((X + BASH_REMATCH[3] + BASH_REMATCH[1] / 2))
CY=$((Y + STRIP_TOP + BASH_REMATCH[4] + BASH_REMATCH[2] / 2))

proc_ends() {
  local n
  n=$(grep -c 'Proc End' "$WORK/home/qdm.log.txt" 2>/dev/null)
  echo "${n:-0}"
}
ENDS_BEFORE=$(proc_ends)
xdotool mousemove "$CX" "$CY" click --repeat 2 --delay 60 1

form_asked() { alive && grep -q "cmd=R .*form=$FORM\$" "$WORK/server.log"; }
wait_for "request \"R $FORM\" at the server" form_asked
answer_shown() { [ "$(proc_ends)" -gt "$ENDS_BEFORE" ]; }
wait_for "answer processed by the client" answer_shown

# The screen once two shots in a row show the same pixels.
PREV=
screen_still() {
  import -window root "$WORK/still.png" 2>/dev/null || return 1
  local sum
  sum=$(convert "$WORK/still.png" rgb:- | md5sum)
  [ "$sum" = "$PREV" ] && return 0
  PREV=$sum
  sleep 0.2
  return 1
}
wait_for "still screen" screen_still
mkdir -p "$ARTEFACTS"
cp "$WORK/still.png" "$ARTEFACTS/main-window.png"
echo "screenshot: $ARTEFACTS/main-window.png"
grep 'cmd=R' "$WORK/server.log"
echo "PASS"
