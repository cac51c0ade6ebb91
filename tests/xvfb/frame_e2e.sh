#!/usr/bin/env bash
# The frame of the main window in a real X server after a login through the
# dialog: the menu bar, the tool bar (the mouse resting on a skinned
# button), the status bar with the link's panels. Then the menu
# "Документы" opened with the mouse, its item "Формы на клиенте" chosen with
# the keyboard, and a client form of the user's directory opened by a
# double click: the test waits for the "G" request at the server and its
# answer in the client. Screenshots: ARTEFACTS/main-frame.png,
# main-frame-menu.png and main-frame-forms.png, with the logs.
#
#   frame_e2e.sh QDM_BIN QDM_SERVER_BIN ARTEFACTS_DIR SOURCE_DIR
set -uo pipefail

LOG_PREFIX=frame-e2e

# shellcheck source=e2e_common.sh
source "$(dirname "$0")/e2e_common.sh" "$@"
start_xvfb
start_server
# The user's client forms (code page 866), one in a subdirectory with a
# Cyrillic name; the left pane comes back on "CMD".
mkdir -p "$WORK/forms/Отчеты"
printf '*Счета по скрипту\r\n#План\r\n' | iconv -f UTF-8 -t CP866 >"$WORK/forms/Scheta.rpt"
printf '*Касса за день\r\n' | iconv -f UTF-8 -t CP866 >"$WORK/forms/Отчеты/Kassa.RPT"
printf '[Path]\r\nClientFormsDir=%s/forms/\r\n[Layout]\r\nTreeOrCMD=3\r\n' "$WORK" >"$WORK/home/REG.ini"
start_client
login_as_reg
# Nothing printed yet: the printing system is not loaded (the print preview
# and its printer are made on the first "Печать").
! grep -q 'libcups' "/proc/$QDM_PID/maps" || fail "the printing system is loaded before any printing"
# The window at its design size (the first start places it at 800 x 600).
at_design_size
[ "$WIDTH" -eq 1120 ] || fail "main window $WIDTH wide, not 1120"

# The mouse on the delete button: its picture for under the mouse.
xdotool mousemove $((X + 315)) $((Y + 40))
save_still_screen "$ARTEFACTS/main-frame.png"

# "Документы", the second menu of the bar, opened with the mouse.
xdotool mousemove $((X + 55)) $((Y + 10)) click 1
sleep 0.3
save_still_screen "$ARTEFACTS/main-frame-menu.png"
# Its third item, "Формы на клиенте": the left pane shows the client forms.
xdotool key Down Down Down Return
sleep 0.3

# The catalogue: its root, the directory "Отчеты", then the form.
xdotool mousemove $((X + 20)) $((Y + HEIGHT * 2 / 3)) click 1
select_row_below Down Down
open_selected_row "\"G\" of the client form" 'cmd=G'
save_still_screen "$ARTEFACTS/main-frame-forms.png"
grep 'cmd=G' "$WORK/server.log"
echo "PASS"
