#!/usr/bin/env bash
# A new operation begun with the mouse, through the real client against the
# stand-in server on a day without operations, before the journal was ever
# loaded: the kind "Касса / Приход наличных" clicked in the tree of kinds,
# then the amount and the two accounts typed straight away (Tab between the
# cells) and F7. What is typed must land in the entry grid, not in the tree:
# the test waits for the registration at the server and for the new
# operation drawn in the journal. Screens: ARTEFACTS/mouse-kind-editor.png
# (the typed operation) and ARTEFACTS/mouse-kind-journal.png, with the logs.
#
#   mouse_kind_e2e.sh QDM_BIN QDM_SERVER_BIN ARTEFACTS_DIR SOURCE_DIR
set -uo pipefail

LOG_PREFIX=mouse-kind-e2e
CLIENT_DAY="2026-12-28 10:00:00"

# shellcheck source=e2e_common.sh
source "$(dirname "$0")/e2e_common.sh" "$@"
faked_clock "$CLIENT_DAY"
start_xvfb
start_server
start_client "${FAKED_CLOCK[@]}"
login_as_reg
sleep 0.5

# "Касса" opened with the keyboard, its first kind selected; then a single
# click on that selected row opens the editor on a new operation.
xdotool key Home Down Right Down
wait_for "the kind selected in the tree" row_shown
[[ $ROW =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || fail "no selected row"
xdotool mousemove $((X + BASH_REMATCH[3] + BASH_REMATCH[1] / 2)) \
  $((Y + STRIP_TOP + BASH_REMATCH[4] + BASH_REMATCH[2] / 2)) click 1
sleep 0.5
type_cash_receipt "$ARTEFACTS/mouse-kind-editor.png"

NAVY_BEFORE=$(navy_pixels)
xdotool key F7
# Typing lost in the tree leaves the cells empty, and nothing is registered:
# only a registered operation becomes the journal's current row.
rows_drawn() { [ "$(navy_pixels)" -ge $((NAVY_BEFORE + 2000)) ]; }
wait_for "the new operation drawn in the journal" rows_drawn
save_still_screen "$ARTEFACTS/mouse-kind-journal.png"
echo "PASS"
