#!/usr/bin/env bash
# The operation editor in a real X server, driven with the keyboard only:
# the editor's demo program (tests/xvfb/editor_demo.cpp: the client with the
# key map's F7 and an operation of the journal opened after the login)
# against the stand-in server. The test types the password and Enter into
# the login dialog, waits for the operation to open in the editor, types a
# new amount and the two accounts into the entry grid (Tab between the
# cells) and presses F7. It then waits for one registration at the server
# and for the journal grid to show the server's key. The screen is saved as
# ARTEFACTS/editor-window.png, with the logs.
#
#   editor_e2e.sh EDITOR_DEMO_BIN QDM_SERVER_BIN ARTEFACTS_DIR SOURCE_DIR
#
# Every wait polls for its condition and gives up after WAIT_S seconds.
# Everything started here is stopped at the end.
set -uo pipefail

LOG_PREFIX=editor-e2e

# shellcheck source=e2e_common.sh
source "$(dirname "$0")/e2e_common.sh" "$@"
start_xvfb
start_server
start_client
login_as_reg

ready() { alive && grep -q 'editor ready' "$WORK/qdm.out"; }
wait_for "the journal's operation open in the editor" ready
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
shown() { alive && grep -q 'journal shows [A-Z]\{4\}-[0-9]\{3\}' "$WORK/qdm.out"; }
wait_for "the journal grid showing the server's key" shown
echo "registered as $(sed -n 's/^journal shows \(.*\)$/\1/p' "$WORK/qdm.out" | head -1)"

save_still_screen "$ARTEFACTS/editor-window.png"
# One F7, one registration.
[ "$(grep -c 'cmd=O ' "$WORK/server.log")" -eq 1 ] || fail "F7 registered more than once"
echo "PASS"
