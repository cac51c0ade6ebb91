#!/usr/bin/env bash
# A question form answered with the keyboard in a real X server: after the
# login through the dialog, "r karta" typed into the command console opens
# the account card, whose question (the account, "50" by default) takes the
# focus; the account is typed over and Enter sends the answer. The test
# waits for the card's answer at the server (larger than the question) and
# in the client, and saves the screen as ARTEFACTS/questions.png, with the
# logs.
#
#   questions_e2e.sh QDM_BIN QDM_SERVER_BIN ARTEFACTS_DIR SOURCE_DIR
set -uo pipefail

LOG_PREFIX=questions-e2e

# shellcheck source=e2e_common.sh
source "$(dirname "$0")/e2e_common.sh" "$@"
start_xvfb
start_server
# The user's own file: the left pane comes back on its "CMD" page.
printf '[Layout]\r\nTreeOrCMD=3\r\n' >"$WORK/home/REG.ini"
start_client
login_as_reg

# The sizes of the server's answers to the card, in order.
card_answers() { sed -n 's/.*cmd=R bytes=\([0-9]*\) .*form=KARTA$/\1/p' "$WORK/server.log"; }

# The left pane is on its "CMD" page: a click puts the caret into the
# console, where Enter sends the line.
xdotool mousemove $((X + 20)) $((Y + HEIGHT * 2 / 3)) click 1
ENDS_BEFORE=$(proc_ends)
xdotool type --delay 30 'r karta'
xdotool key Return
asked() { alive && [ "$(card_answers | wc -l)" -ge 1 ]; }
wait_for "the card asked at the server" asked
shown() { [ "$(proc_ends)" -gt "$ENDS_BEFORE" ]; }
wait_for "the card's question shown by the client" shown
QUESTION_BYTES=$(card_answers | head -1)
echo "the card asks its question ($QUESTION_BYTES bytes)"

# The question's edit has the focus: the account typed over its default.
ENDS_BEFORE=$(proc_ends)
xdotool key ctrl+a
xdotool type --delay 30 '51'
xdotool key Return
answered() { alive && [ "$(card_answers | wc -l)" -ge 2 ]; }
wait_for "the card asked with the answer" answered
wait_for "the card shown by the client" shown
CARD_BYTES=$(card_answers | tail -1)
[ "$CARD_BYTES" -gt $((QUESTION_BYTES + 200)) ] ||
  fail "the answer brought no card ($CARD_BYTES bytes after $QUESTION_BYTES)"
echo "the card of the answered account ($CARD_BYTES bytes)"

save_still_screen "$ARTEFACTS/questions.png"
grep 'form=KARTA' "$WORK/server.log"
echo "PASS"
