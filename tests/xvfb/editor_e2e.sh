#!/usr/bin/env bash
# The operation editor in a real X server, driven with the keyboard only:
# the editor's demo program (tests/xvfb/editor_demo.cpp) against the
# stand-in server on a temporary exchange directory and a free loopback
# port. The test types the password and Enter into the login dialog, waits
# for the journal's operation to open in the editor, types a new amount and
# the two accounts into the entry grid (Tab between the cells) and presses
# F7. It then waits for the registration at the server and for the journal
# to show the server's key. The screen is saved as
# ARTEFACTS/editor-window.png, with the logs.
#
#   editor_e2e.sh EDITOR_DEMO_BIN QDM_SERVER_BIN ARTEFACTS_DIR SOURCE_DIR
#
# Every wait polls for its condition and gives up after WAIT_S seconds.
# Everything started here is stopped at the end.
set -uo pipefail

DEMO=$1
SERVER=$2
ARTEFACTS=$3
SOURCE_DIR=$4
WAIT_S=${QDM_E2E_WAIT_S:-20}

WORK=$(mktemp -d "${TMPDIR:-/tmp}/qdm-editor.XXXXXX")
PIDS=()
# shellcheck source=xvfb_lib.sh
source "$(dirname "$0")/xvfb_lib.sh"
cleanup() {
  for ((i = ${#PIDS[@]} - 1; i >= 0; i--)); do stop_pid "${PIDS[i]}"; done
  mkdir -p "$ARTEFACTS"
  for f in server.log demo.out; do
    [ -f "$WORK/$f" ] && cp "$WORK/$f" "$ARTEFACTS/editor-$f"
  done
  rm -rf "$WORK"
}
trap cleanup EXIT

ensure_tools "$SOURCE_DIR"
start_xvfb

start_server "$SERVER"
start_client "$DEMO" "$WORK/demo.out"
DEMO_PID=$CLIENT_PID
alive() { kill -0 "$DEMO_PID" 2>/dev/null || fail "the demo ended: $(cat "$WORK/demo.out")"; }

log_in_with_dialog

ready() { alive && grep -q 'editor ready' "$WORK/demo.out"; }
wait_for "the journal's operation open in the editor" ready
MAIN=$(window_named '^REG, ')
[ -n "$MAIN" ] || fail "no main window"
timeout "$WAIT_S" xdotool windowfocus --sync "$MAIN" || fail "main window takes no focus"
sleep 0.5

# The amount, then the debit and credit accounts; F7 registers.
xdotool type --delay 40 '777.25'
xdotool key Tab
xdotool type --delay 40 '50'
xdotool key Tab
xdotool type --delay 40 '62'
xdotool key F7

registered() { alive && grep -q 'cmd=O ' "$WORK/server.log"; }
wait_for "registration (cmd=O) at the server" registered
shown() { alive && grep -q 'journal shows [A-Z]\{4\}-[0-9]\{3\}' "$WORK/demo.out"; }
wait_for "the journal showing the server's key" shown
KEY=$(sed -n 's/^journal shows \(.*\)$/\1/p' "$WORK/demo.out" | head -1)
echo "registered as $KEY"

STILL_PREV=
wait_for "still screen" screen_still
mkdir -p "$ARTEFACTS"
cp "$WORK/still.png" "$ARTEFACTS/editor-window.png"
echo "screenshot: $ARTEFACTS/editor-window.png"
grep -q 'cmd=J' "$WORK/server.log" || fail "the journal was not asked for again"
# One F7, one registration.
[ "$(grep -c 'cmd=O ' "$WORK/server.log")" -eq 1 ] || fail "F7 registered more than once"
echo "PASS"
