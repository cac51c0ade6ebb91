# Shared by the end-to-end tests of the client (sourced, not run), on top of
# xvfb_lib.sh: the clean-up, the stand-in server, the client and its login.
# Sourced with the test's own arguments,
#   source e2e_common.sh QDM_BIN QDM_SERVER_BIN ARTEFACTS_DIR SOURCE_DIR
# it sets QDM, SERVER, ARTEFACTS, SOURCE_DIR and WAIT_S (QDM_E2E_WAIT_S,
# default 20 s) and makes sure the tools are there; everything started here
# is stopped at exit.
QDM=$1
SERVER=$2
ARTEFACTS=$3
SOURCE_DIR=$4
WAIT_S=${QDM_E2E_WAIT_S:-20}

# --- helpers, clean-up ----------------------------------------------------------
WORK=$(mktemp -d "${TMPDIR:-/tmp}/qdm-xvfb.XXXXXX")
PIDS=()
# shellcheck source=xvfb_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/xvfb_lib.sh"
# Prefix of the logs kept as artefacts.
LOG_PREFIX=${LOG_PREFIX:-e2e}
cleanup() {
  for ((i = ${#PIDS[@]} - 1; i >= 0; i--)); do stop_pid "${PIDS[i]}"; done
  mkdir -p "$ARTEFACTS"
  for f in server.log server.out qdm.out home/qdm.log.txt xvfb.log; do
    [ -f "$WORK/$f" ] && cp "$WORK/$f" "$ARTEFACTS/$LOG_PREFIX-$(basename "$f")"
  done
  rm -rf "$WORK"
}
trap cleanup EXIT
ensure_tools "$SOURCE_DIR"

# ensure_command NAME: a program the setup script installs, installed when
# missing and allowed.
ensure_command() {
  if ! command -v "$1" >/dev/null; then
    if [ "$(id -u)" -eq 0 ] || sudo -n true 2>/dev/null; then
      bash "$SOURCE_DIR/scripts/setup-deps.sh" || fail "scripts/setup-deps.sh failed"
    fi
    command -v "$1" >/dev/null || fail "$1 is needed: run bash scripts/setup-deps.sh"
  fi
}

# faked_clock DATE: FAKED_CLOCK becomes the prefix (for start_client) that
# runs a program whose clock starts at DATE ("YYYY-MM-DD hh:mm:ss") and runs
# on from there: libfaketime preloaded. Not through the faketime wrapper: a
# wrapper stopped at a test's end leaves its semaphore behind, and a later
# wrapper that gets the same process number then fails to start at all.
faked_clock() {
  ensure_command faketime
  local lib
  for lib in /usr/lib/*/faketime/libfaketime.so.1 /usr/lib/faketime/libfaketime.so.1 ''; do
    [ -e "$lib" ] && break
  done
  [ -n "$lib" ] || fail "libfaketime.so.1 is needed: run bash scripts/setup-deps.sh"
  FAKED_CLOCK=(env "LD_PRELOAD=$lib" "FAKETIME=@$1")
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
# colours looked for are known; a prefix (such as a faked clock) runs it.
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

# at_design_size: the main window resized to its design size (1120 x 740)
# and settled there; X, Y, WIDTH and HEIGHT are its geometry afterwards.
at_design_size() {
  xdotool windowsize "$MAIN" 1120 740
  wait_for "main window at its design size" geometry_settled
  eval "$(xdotool getwindowgeometry --shell "$MAIN")"
}

# toolbar_button_x N GROUPS: the middle x of the tool bar's N-th button
# (from 0) with GROUPS group gaps before it: buttons 34 pixels apart, a gap
# 8 (see TForm1's tool bar); TOOLBAR_Y is the buttons' middle y. Both from
# the main window's geometry when at_design_size placed it.
toolbar_button_x() { echo $((TOOLBAR_LEFT + 2 + $1 * 34 + $2 * 8 + 17)); }
toolbar_origin() {
  TOOLBAR_LEFT=$X
  TOOLBAR_Y=$((Y + 40))
}

# show_print_preview WHAT: "Печать" on the tool bar of the main window
# (after toolbar_origin); waits for the print preview and gives it the
# keyboard. PREVIEW is its window afterwards.
show_print_preview() {
  timeout "$WAIT_S" xdotool windowfocus --sync "$MAIN" || fail "main window takes no focus"
  xdotool mousemove "$(toolbar_button_x 3 1)" "$TOOLBAR_Y" click 1
  wait_for "print preview of $1" has_window '^Просмотр перед печатью$'
  PREVIEW=$(window_named '^Просмотр перед печатью$')
  timeout "$WAIT_S" xdotool windowfocus --sync "$PREVIEW" || fail "the preview takes no focus"
}

# recording_opener: a stand-in xdg-open in $WORK/bin that appends what it
# is asked to open to $WORK/opened.txt and opens nothing; start the client
# with PATH="$WORK/bin:$PATH" so that the desktop's opener is this one.
recording_opener() {
  mkdir -p "$WORK/bin"
  printf '#!/bin/sh\nprintf "%%s\\n" "$1" >>"%s/opened.txt"\n' "$WORK" >"$WORK/bin/xdg-open"
  chmod +x "$WORK/bin/xdg-open"
}

# exporting_client: the client started with the recording opener, logged
# in and at its design size, the tool bar's origin taken for
# toolbar_button_x.
exporting_client() {
  recording_opener
  PATH="$WORK/bin:$PATH" start_client
  login_as_reg
  at_design_size
  toolbar_origin
}

# proc_ends: how many answers the client has processed so far.
proc_ends() {
  local n
  n=$(grep -c 'Proc End' "$WORK/home/qdm.log.txt" 2>/dev/null)
  echo "${n:-0}"
}

# save_still_screen FILE: the screen once two shots in a row show the same pixels.
save_still_screen() {
  STILL_PREV=
  wait_for "still screen" screen_still
  mkdir -p "$(dirname "$1")"
  cp "$WORK/still.png" "$1"
  echo "screenshot: $1"
}

# --- the selected row of a tree in the left pane --------------------------------
# The selected node, found by its selection colour in the left strip of the
# window (below the menu, the tool bar and the tabs): "WxH+X+Y" of the
# highlighted row, empty when none.
STRIP_W=60
STRIP_TOP=85
selected_row() {
  import -window root "$WORK/shot.png" 2>/dev/null || return 1
  convert "$WORK/shot.png" -crop "${STRIP_W}x$((HEIGHT - STRIP_TOP - 30))+$X+$((Y + STRIP_TOP))" +repage \
    -fuzz 15% -fill black +opaque 'rgb(48,140,198)' -format '%@' info: 2>/dev/null
}
# row_shown: a row is selected; ROW is its box.
ROW=
row_shown() {
  ROW=$(selected_row)
  # A trim of nothing reports the whole strip or a 1x1 box.
  [[ $ROW =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
  [ "${BASH_REMATCH[2]}" -ge 8 ] && [ "${BASH_REMATCH[2]}" -le 60 ]
}
# A double click in the middle of the row last found by row_shown.
double_click_selected_row() {
  [[ $ROW =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || fail "no selected row"
  local cx=$((X + BASH_REMATCH[3] + BASH_REMATCH[1] / 2))
  local cy=$((Y + STRIP_TOP + BASH_REMATCH[4] + BASH_REMATCH[2] / 2))
  xdotool mousemove "$cx" "$cy" click --repeat 2 --delay 60 1
}

# select_row_below KEYS...: from the selected row (Home first), the keys move
# the selection; waits until another row is selected.
select_row_below() {
  xdotool key Home
  wait_for "tree with its top node selected" row_shown
  local first=$ROW
  xdotool key "$@"
  row_moved() { row_shown && [ "$ROW" != "$first" ]; }
  wait_for "selection moved down the tree" row_moved
}

# open_selected_row WHAT PATTERN: a double click on the selected row, then
# waits for the request (PATTERN in the server's log) and for the client to
# have processed its answer.
open_selected_row() {
  local ends_before
  ends_before=$(proc_ends)
  double_click_selected_row
  request_seen() { alive && grep -q "$2" "$WORK/server.log"; }
  wait_for "request $1 at the server" request_seen "$@"
  answer_shown() { [ "$(proc_ends)" -gt "$ends_before" ]; }
  wait_for "answer processed by the client" answer_shown
}

# open_form_from_console FORM: with the left pane on its "CMD" page, "r
# form" typed into the console (lower case) and Enter; waits for the request
# at the server and for the client to have processed its answer.
open_form_from_console() {
  local ends_before
  xdotool mousemove $((X + 20)) $((Y + HEIGHT * 2 / 3)) click 1
  # Without a window manager a click leaves the keyboard with another
  # window of the program (an open print preview): the main window takes it.
  timeout "$WAIT_S" xdotool windowfocus --sync "$MAIN" || fail "main window takes no focus"
  ends_before=$(proc_ends)
  xdotool type --delay 30 "r ${1,,}"
  xdotool key Return
  form_asked() { alive && grep -q "cmd=R .*form=$1\$" "$WORK/server.log"; }
  wait_for "form $1 asked at the server" form_asked "$1"
  form_shown() { [ "$(proc_ends)" -gt "$ends_before" ]; }
  wait_for "form $1 shown by the client" form_shown
}

# --- a new operation in the entry grid ------------------------------------------
# type_cash_receipt SHOT: the amount 777.25 and the accounts 50 and 62 typed
# into the entry grid that has the keyboard (Tab between the cells); the
# screen saved as SHOT.
type_cash_receipt() {
  xdotool type --delay 40 '777.25'
  xdotool key Tab
  xdotool type --delay 40 '50'
  xdotool key Tab
  xdotool type --delay 40 '62'
  save_still_screen "$1"
}

# navy_pixels: how many pixels of the window are the navy (0,0,128) of the
# journal's current row: an empty journal has none, an operation just
# registered becomes the current row.
navy_pixels() {
  import -window root "$WORK/shot.png" 2>/dev/null || return 1
  convert "$WORK/shot.png" -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage -fuzz 5% \
    -fill black +opaque 'rgb(0,0,128)' -fill white -opaque 'rgb(0,0,128)' \
    -format '%[fx:round(mean*w*h)]' info: 2>/dev/null
}

# --- the window pinged as a window manager pings it ----------------------------
# start_ping: the main window pinged (_NET_WM_PING) every tenth of a second
# by PING (the test's qdm_window_ping) until stop_ping.
start_ping() {
  : >"$WORK/ping.txt"
  "$PING" "$MAIN" "$WORK/ping.txt" &
  PING_PID=$!
  PIDS+=($PING_PID)
}
# stop_ping WHAT: the pinging ended; PING_COUNT pings were sent, the longest
# answer (a ping still unanswered counts as long as it waited) took PING_MAX
# ms; fails unless every answer came within a second.
stop_ping() {
  stop_pid "$PING_PID"
  PING_COUNT=$(grep -c . "$WORK/ping.txt")
  PING_MAX=$(sort -n "$WORK/ping.txt" | tail -1)
  echo "$1: $PING_COUNT pings, the longest ${PING_MAX} ms"
  [ -n "$PING_MAX" ] && [ "$PING_MAX" -lt 1000 ] ||
    fail "$1: the window did not answer within a second (${PING_MAX:-no} ms)"
}
