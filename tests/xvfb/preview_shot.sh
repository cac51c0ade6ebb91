#!/usr/bin/env bash
# The print preview window of the real client in a virtual X server: after
# the login through the dialog, "r kurs" typed into the console opens a form
# and the tool bar's "Печать" shows it in the preview (a text document);
# then the journal of a day with generated operations (the client's clock
# set by faketime) is shown and "Печать" shows its grid in the same window.
# No printer is installed for the client (CUPS_SERVER names no scheduler),
# so the preview lays out the pages of the program's stand-in PDF printer,
# the same on every machine. The preview opens at its design size and is
# made larger, as a user makes it to read a page. Each time the test checks
# that a sheet is drawn on the preview's background and keeps the preview
# window's picture as ARTEFACTS/preview-text.png and
# ARTEFACTS/preview-grid.png, with the logs.
#
#   preview_shot.sh QDM_BIN QDM_SERVER_BIN ARTEFACTS_DIR SOURCE_DIR
set -uo pipefail

LOG_PREFIX=preview-e2e
# A day of the generated operations (January to October of the demo year).
CLIENT_DAY="2026-03-16 10:00:00"

# shellcheck source=e2e_common.sh
source "$(dirname "$0")/e2e_common.sh" "$@"
faked_clock "$CLIENT_DAY"
start_xvfb
start_server --generate 3000
# The left pane on its console page.
printf '[Layout]\r\nTreeOrCMD=3\r\n' >"$WORK/home/REG.ini"
start_client env CUPS_SERVER="$WORK/no-cups.sock" "${FAKED_CLOCK[@]}"
login_as_reg
at_design_size
toolbar_origin

# Fraction of the pixels of PNG $1 that have colour $2.
colour_share() {
  convert "$1" -fill black +opaque "$2" -fill white -opaque "$2" -colorspace Gray \
    -format '%[fx:mean]' info: 2>/dev/null
}

# preview_shot KIND: "Печать" on the tool bar; the preview window, once the
# screen is still, kept as ARTEFACTS/preview-KIND.png and checked for the
# preview's sky-blue background around a white sheet with its shadow.
preview_shot() {
  local kind=$1
  show_print_preview "the $kind"
  local preview=$PREVIEW
  xdotool windowmove "$preview" 40 40 windowsize "$preview" 900 760
  preview_sized() {
    eval "$(xdotool getwindowgeometry --shell "$preview")"
    [ "$WIDTH" -eq 900 ] && [ "$X" -le 40 ]
  }
  wait_for "the preview at 900 x 760" preview_sized
  save_still_screen "$WORK/screen-$kind.png"
  eval "$(xdotool getwindowgeometry --shell "$preview")"
  mkdir -p "$ARTEFACTS"
  convert "$WORK/screen-$kind.png" -crop "${WIDTH}x$HEIGHT+$X+$Y" +repage \
    "$ARTEFACTS/preview-$kind.png" || fail "no picture of the $kind preview"
  echo "screenshot: $ARTEFACTS/preview-$kind.png (${WIDTH}x$HEIGHT)"
  local sky white teal
  sky=$(colour_share "$ARTEFACTS/preview-$kind.png" 'rgb(166,202,240)')
  white=$(colour_share "$ARTEFACTS/preview-$kind.png" 'rgb(255,255,255)')
  teal=$(colour_share "$ARTEFACTS/preview-$kind.png" 'rgb(0,128,128)')
  echo "$kind: background $sky, paper $white, shadow $teal"
  awk -v s="$sky" -v w="$white" -v t="$teal" 'BEGIN { exit !(s > 0.05 && w > 0.1 && t > 0.002) }' ||
    fail "the $kind preview shows no sheet on its background"
  # Back where it opened, off the main window's tool bar; the main window's
  # geometry again, for the tool bar.
  xdotool windowmove "$preview" 665 341 windowsize "$preview" 255 258
  eval "$(xdotool getwindowgeometry --shell "$MAIN")"
}

open_form_from_console KURS
preview_shot text

# The journal: its button (the tool bar's first), its rows loaded.
journal_requests() { grep -c 'cmd=J' "$WORK/server.log"; }
REQUESTS_BEFORE=$(journal_requests)
ENDS_BEFORE=$(proc_ends)
timeout "$WAIT_S" xdotool windowfocus --sync "$MAIN" || fail "main window takes no focus"
xdotool mousemove "$(toolbar_button_x 0 0)" "$TOOLBAR_Y" click 1
journal_asked() { alive && [ "$(journal_requests)" -gt "$REQUESTS_BEFORE" ]; }
wait_for "journal request at the server" journal_asked
answer_shown() { [ "$(proc_ends)" -gt "$ENDS_BEFORE" ]; }
wait_for "journal answer processed by the client" answer_shown
preview_shot grid
echo "PASS"
