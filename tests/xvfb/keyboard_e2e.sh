#!/usr/bin/env bash
# An operation registered with the keyboard alone, through the real client
# and its own key map, against the stand-in server on a day without
# operations (a new user's first day). The test types the password and Enter
# into the login dialog; in the main window it opens the menu bar with Alt
# alone (Esc closes it again), presses F10, which only says "Функция еще не
# реализована. (F10)" in a box that Enter closes, chooses "Касса / Приход
# наличных" in the tree of kinds with the arrows and Enter, which opens the
# editor on a new empty operation with the keyboard in its first cell, types
# the amount and the two accounts (Tab between the cells) and presses F7. It
# then waits for one registration at the server and the journal drawn with
# the new operation. Screens: ARTEFACTS/keyboard-editor.png (the typed
# operation) and ARTEFACTS/keyboard-journal.png (after F7), with the logs.
# Last, it opens "Формы на сервере" from the menu and the form three lines
# down with Enter (ARTEFACTS/keyboard-form.png).
#
#   keyboard_e2e.sh QDM_BIN QDM_SERVER_BIN ARTEFACTS_DIR SOURCE_DIR
#
# Every wait polls for its condition and gives up after WAIT_S seconds.
# Everything started here is stopped at the end.
set -uo pipefail

LOG_PREFIX=keyboard-e2e
# A day of the demo books' year without operations (the client's clock set
# by faketime).
CLIENT_DAY="2026-12-28 10:00:00"

# shellcheck source=e2e_common.sh
source "$(dirname "$0")/e2e_common.sh" "$@"
faked_clock "$CLIENT_DAY"
start_xvfb
start_server
start_client "${FAKED_CLOCK[@]}"
login_as_reg
sleep 0.5

# The windows of the client on the screen (its class is the program's
# name): a menu opens one more.
shown_windows() { xdotool search --onlyvisible --class qdm 2>/dev/null | wc -l; }
BEFORE=$(shown_windows)
more_windows() { [ "$(shown_windows)" -gt "$BEFORE" ]; }
as_before() { [ "$(shown_windows)" -le "$BEFORE" ]; }
# Alt opens the menu bar's first menu; Esc closes the menu, a second one
# leaves the menu bar.
xdotool key alt
wait_for "a menu opened by Alt" more_windows
xdotool key Escape
sleep 0.3
xdotool key Escape
wait_for "the menu closed" as_before
sleep 0.3
# F10 runs no soft command on the journal page: the box "Функция еще не
# реализована. (F10)"; Enter closes it and the keyboard is back in the tree.
xdotool key F10
wait_for "the box of F10" more_windows
sleep 0.3
xdotool key Return
wait_for "the box of F10 closed" as_before
sleep 0.3

# The tree of kinds has the keyboard after the login: the root, "Касса"
# opened, its first kind "Приход наличных", Enter.
xdotool key Home Down Right Down Return
sleep 1
alive
type_cash_receipt "$ARTEFACTS/keyboard-editor.png"

NAVY_BEFORE=$(navy_pixels)
xdotool key F7

registered() { alive && grep -q 'cmd=O ' "$WORK/server.log"; }
wait_for "registration (cmd=O) at the server" registered
reloaded() { alive && sed -n '/cmd=O /,$p' "$WORK/server.log" | grep -q 'cmd=J'; }
wait_for "the journal asked for again after the registration" reloaded
save_still_screen "$ARTEFACTS/keyboard-journal.png"
rows_drawn() { [ "$(navy_pixels)" -ge $((NAVY_BEFORE + 2000)) ]; }
wait_for "the new operation drawn in the journal" rows_drawn
grep 'cmd=O ' "$WORK/server.log"
# One F7, one registration.
[ "$(grep -c 'cmd=O ' "$WORK/server.log")" -eq 1 ] || fail "F7 registered more than once"

# A server form opened from the keyboard: Alt, "Документы", "Формы на
# сервере"; the forms list has the keyboard; three lines down is "BALANS",
# and Enter asks for "R #1", the form on the line the client reported as
# chosen. An answer of a few hundred bytes is the form; "Форма не найдена"
# would be a short error line.
xdotool key alt
sleep 0.3
xdotool key Right Down Return
forms_listed() { alive && sed -n '/cmd=O /,$p' "$WORK/server.log" | grep -q 'cmd=F '; }
wait_for "the forms list asked for" forms_listed
sleep 1
for key in Down Down Down; do
  xdotool key "$key"
  sleep 0.3
done
sleep 0.5
xdotool key Return
form_opened() {
  alive && grep 'cmd=R .*form=#1' "$WORK/server.log" |
    awk '{for (i = 1; i <= NF; i++) if ($i ~ /^bytes=/) {split($i, b, "="); if (b[2] > 300) found = 1}} END {exit !found}'
}
wait_for "the chosen form answered to Enter" form_opened
save_still_screen "$ARTEFACTS/keyboard-form.png"
echo "PASS"
