#!/usr/bin/env bash
# The journal in a real X server, driven as a user drives it: the stand-in
# server with generated demo operations, the client started on a day that
# has operations (its clock set by faketime), a login through the dialog,
# the journal button of the tool bar. The test waits for the journal request
# at the server and its answer in the client, checks that the grid shows
# the operations (the amounts' green), and saves the screen as
# ARTEFACTS/journal.png, with the logs. After Ctrl+End, Ctrl+Home and a
# reload at the end it checks that the screen is what a full repaint of the
# same state draws (journal-end.png, journal-home.png, journal-reload.png).
#
#   journal_e2e.sh QDM_BIN QDM_SERVER_BIN ARTEFACTS_DIR SOURCE_DIR
set -uo pipefail

LOG_PREFIX=journal-e2e
# A day of the generated operations (January to October of the demo year).
CLIENT_DAY="2026-03-16 10:00:00"

# shellcheck source=e2e_common.sh
source "$(dirname "$0")/e2e_common.sh" "$@"
faked_clock "$CLIENT_DAY"
start_xvfb
start_server --generate 3000
start_client "${FAKED_CLOCK[@]}"
login_as_reg

# The amounts and operators are drawn in green (0,128,0), smoothed at the
# glyphs' edges: count the greenish pixels of the window.
green_pixels() {
  import -window root "$WORK/shot.png" 2>/dev/null || return 1
  convert "$WORK/shot.png" -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage -fuzz 20% \
    -fill black +opaque 'rgb(0,128,0)' -fill white -opaque 'rgb(0,128,0)' \
    -format '%[fx:round(mean*w*h)]' info: 2>/dev/null
}
GREEN_BEFORE=$(green_pixels)

journal_requests() { grep -c 'cmd=J' "$WORK/server.log"; }
REQUESTS_BEFORE=$(journal_requests)
ENDS_BEFORE=$(proc_ends)
# The journal button: the first button of the tool bar at the top left,
# under the menu bar.
xdotool mousemove $((X + 20)) $((Y + 40)) click 1
journal_asked() { alive && [ "$(journal_requests)" -gt "$REQUESTS_BEFORE" ]; }
wait_for "journal request at the server" journal_asked
answer_shown() { [ "$(proc_ends)" -gt "$ENDS_BEFORE" ]; }
wait_for "journal answer processed by the client" answer_shown
rows_drawn() { [ "$(green_pixels)" -ge $((GREEN_BEFORE + 150)) ]; }
wait_for "operations drawn in the journal grid" rows_drawn

save_still_screen "$ARTEFACTS/journal.png"
grep 'cmd=J' "$WORK/server.log"

# Every row drawn once, at its full height, after a jump or a reload: the
# screen then is what a full repaint of the same state shows (the window
# made 1 pixel wider and back). The menu bar (its clock) and the status bar
# are left out of the comparison.
window_part() {
  convert "$1" -crop "${WIDTH}x$((HEIGHT - 90))+$X+$((Y + 60))" +repage "$2"
}
same_after_repaint() {
  local name=$1 before after diff
  save_still_screen "$ARTEFACTS/journal-$name.png"
  window_part "$ARTEFACTS/journal-$name.png" "$WORK/before.png"
  xdotool windowsize "$MAIN" $((WIDTH + 1)) "$HEIGHT"
  sleep 0.3
  xdotool windowsize "$MAIN" "$WIDTH" "$HEIGHT"
  save_still_screen "$WORK/repainted.png"
  window_part "$WORK/repainted.png" "$WORK/after.png"
  diff=$(compare -metric AE "$WORK/before.png" "$WORK/after.png" null: 2>&1)
  [ "${diff%% *}" = "0" ] || {
    cp "$WORK/repainted.png" "$ARTEFACTS/journal-$name-repainted.png"
    fail "after $name the journal differs from its full repaint in $diff pixels"
  }
  echo "after $name: drawn as a full repaint draws it"
}
timeout "$WAIT_S" xdotool windowfocus --sync "$MAIN" || fail "main window takes no focus"
xdotool key ctrl+End
same_after_repaint end
xdotool key ctrl+Home
same_after_repaint home
# The journal asked for again (its button) while the view is at the end.
xdotool key ctrl+End
ENDS_BEFORE=$(proc_ends)
xdotool mousemove $((X + 20)) $((Y + 40)) click 1
wait_for "journal answer processed by the client" answer_shown
same_after_repaint reload
echo "PASS"
