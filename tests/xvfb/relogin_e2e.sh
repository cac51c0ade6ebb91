#!/usr/bin/env bash
# A login as another user through the menu, in a real X server, with the
# keyboard: REG logs in, opens the form DOLG from the console, opens a kind
# of operation in the editor and fills its row, then chooses "!" /
# "Регистрация" and logs in as IVANOV / 2. At that switch REG's pages go to
# REG's own file and leave the window, and the editor lets REG's row go (F7
# registers nothing as IVANOV); at the end of the run IVANOV's file records
# IVANOV's pages, none of REG's. Leaves ARTEFACTS/relogin-before.png and
# relogin.png (the window after the second login) with the logs.
#
#   relogin_e2e.sh QDM_BIN QDM_SERVER_BIN ARTEFACTS_DIR SOURCE_DIR
set -uo pipefail

LOG_PREFIX=relogin-e2e

# shellcheck source=e2e_common.sh
source "$(dirname "$0")/e2e_common.sh" "$@"
start_xvfb
start_server
start_client
login_as_reg
at_design_size
sleep 0.5

# The request hints of the pages a user's file records ([OpenForms], code
# page 866).
saved_forms() { iconv -f CP866 -t UTF-8 "$WORK/home/$1.ini" 2>/dev/null | grep -a '^FormHint'; }
records_dolg() { saved_forms "$1" | grep -qi '=R DOLG'; }

# The keyboard is in the tree of kinds after the login. The left pane's
# "CMD" page is three pages on (Ctrl+Tab); "r dolg" into its console.
xdotool key ctrl+Tab ctrl+Tab ctrl+Tab
sleep 0.5
open_form_from_console DOLG
# Back to the tree: the root, "Касса" opened, its first kind "Приход
# наличных", Enter; the amount and both accounts typed into the entry grid.
xdotool key ctrl+shift+Tab ctrl+shift+Tab ctrl+shift+Tab
sleep 0.5
xdotool key Home Down Right Down Return
sleep 1
alive
xdotool type --delay 40 '777.25'
xdotool key Tab
xdotool type --delay 40 '50'
xdotool key Tab
xdotool type --delay 40 '62'
save_still_screen "$ARTEFACTS/relogin-before.png"

# "!" / "Регистрация": the login dialog again, the keyboard in its password
# field; the user field before it takes IVANOV.
xdotool key alt
sleep 0.5
xdotool key Down Return
wait_for "the login dialog again" has_window 'Zuzade-RUM'
dialog=$(window_named 'Zuzade-RUM')
timeout "$WAIT_S" xdotool windowfocus --sync "$dialog" || fail "login dialog takes no focus"
sleep 0.3
xdotool key shift+Tab ctrl+a
xdotool type --delay 30 'IVANOV'
xdotool key Tab
xdotool type --delay 30 '2'
xdotool key Return
logged_in_again() { alive && grep -q 'user=IVANOV cmd=R .*form=KASSA' "$WORK/server.log" && has_window '^IVANOV, '; }
wait_for "the login as IVANOV (his start form KASSA asked, the window his)" logged_in_again

# REG's file was written at the switch, with DOLG among its pages.
records_dolg REG || fail "REG's pages not recorded at the switch: $(saved_forms REG)"

MAIN=$(window_named '^IVANOV, ')
timeout "$WAIT_S" xdotool windowfocus --sync "$MAIN" || fail "main window takes no focus"
sleep 0.5
save_still_screen "$ARTEFACTS/relogin.png"

# The editor kept nothing of REG's: F7 registers nothing as IVANOV.
xdotool key F7
sleep 1.5
alive
! grep -q 'user=IVANOV cmd=O ' "$WORK/server.log" || fail "F7 after the re-login registered REG's row as IVANOV"

# The end of the run records IVANOV's pages in his file, none of REG's.
kill -TERM "$QDM_PID"
for _ in $(seq 100); do kill -0 "$QDM_PID" 2>/dev/null || break; sleep 0.1; done
kill -0 "$QDM_PID" 2>/dev/null && fail "qdm did not end on SIGTERM"
saved_forms IVANOV | grep -q '=R KASSA' || fail "IVANOV's pages not recorded at the end: $(saved_forms IVANOV)"
records_dolg IVANOV && fail "REG's page DOLG recorded in IVANOV's file: $(saved_forms IVANOV)"
records_dolg REG || fail "REG's file lost DOLG: $(saved_forms REG)"
echo "PASS"
