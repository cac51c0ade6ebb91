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

# The form double-clicked: the second form of the demo's first group.
FORM=BALANS

# shellcheck source=e2e_common.sh
source "$(dirname "$0")/e2e_common.sh" "$@"
start_xvfb
start_server
# The user's own file: the left pane comes back on its "CMD" page.
printf '[Layout]\r\nTreeOrCMD=3\r\n' >"$WORK/home/REG.ini"
start_client
# Window titles are the program's captions, with nothing appended.
no_suffix() {
  local title
  title=$(xdotool getwindowname "$1")
  case "$title" in *" — QDM") fail "title with an appended program name: $title" ;; esac
}
wait_for "login dialog" has_window 'Zuzade-RUM'
no_suffix "$(window_named 'Zuzade-RUM')"
login_as_reg
no_suffix "$MAIN"

# The left pane starts on its "CMD" page: a click into it, then two steps
# back (Ctrl+Shift+Tab) bring up "ФнС" with the focus in the forms tree.
xdotool mousemove $((X + 20)) $((Y + HEIGHT * 2 / 3)) click 1
xdotool key ctrl+shift+Tab ctrl+shift+Tab

# The tree's top node, then down past the group to the second form.
select_row_below Down Down Down
open_selected_row "\"R $FORM\"" "cmd=R .*form=$FORM\$"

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
