#!/usr/bin/env bash
# The client in a real X server, driven as a user drives it: a virtual X
# server (Xvfb) on a free display, the stand-in server on a temporary
# exchange directory and a free loopback port, a temporary program home
# whose qdm.ini points the login dialog at them. The test types the password
# into the login dialog, waits for the login, switches the left pane to the
# server forms, double-clicks a form and checks that the server was asked
# for it, then opens the options window with Ctrl+O. The screen is saved as
# ARTEFACTS/main-window.png, options-period.png and options-window.png, with
# the logs.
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

# shellcheck source=e2e_common.sh
source "$(dirname "$0")/e2e_common.sh"
ensure_tools "$SOURCE_DIR"
start_xvfb
start_server
# The user's own file: the left pane comes back on its "CMD" page.
printf '[Layout]\r\nTreeOrCMD=3\r\n' >"$WORK/home/REG.ini"
start_client
login_as_reg

# The left pane starts on its "CMD" page: a click into it, then two steps
# back (Ctrl+Shift+Tab) bring up "ФнС" with the focus in the forms tree.
xdotool mousemove $((X + 20)) $((Y + HEIGHT * 2 / 3)) click 1
xdotool key ctrl+shift+Tab ctrl+shift+Tab

# The selected node of the tree, found by its selection colour in the left
# strip of the window (below the menu, the tool bar and the tabs):
# "WxH+X+Y" of the highlighted row, empty when none.
STRIP_W=60
STRIP_TOP=85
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

ENDS_BEFORE=$(proc_ends)
xdotool mousemove "$CX" "$CY" click --repeat 2 --delay 60 1

form_asked() { alive && grep -q "cmd=R .*form=$FORM\$" "$WORK/server.log"; }
wait_for "request \"R $FORM\" at the server" form_asked
answer_shown() { [ "$(proc_ends)" -gt "$ENDS_BEFORE" ]; }
wait_for "answer processed by the client" answer_shown

save_still_screen "$ARTEFACTS/main-window.png"
grep 'cmd=R' "$WORK/server.log"

# The options window from the menu's short cut (Ctrl+O): it opens on its
# period tab; one step back shows the regimes. Both are kept as screenshots.
timeout "$WAIT_S" xdotool windowfocus --sync "$MAIN" || fail "main window takes no focus"
xdotool key ctrl+o
wait_for "options window" has_window '^Options$'
save_still_screen "$ARTEFACTS/options-period.png"
xdotool key ctrl+shift+Tab
sleep 0.3
save_still_screen "$ARTEFACTS/options-window.png"
echo "PASS"
