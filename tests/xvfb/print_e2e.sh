#!/usr/bin/env bash
# Printing a page in a real X server to a CUPS queue of the test's own (a
# scheduler with a cups-pdf queue, the one the printing tests start; it
# needs root, and the test is skipped, code 77, without it). After the login
# through the dialog, "r kurs" typed into the console opens a form; "Печать"
# shows it in the print preview, whose print button prints it; then the
# form DOLG (a box-drawn table of amounts) and the journal page are printed
# the same way. The text is read with pdftotext from the PDF the client
# handed to the queue (the scheduler keeps it in its spool): the PDF
# cups-pdf prints has been through PostScript, and its text read back loses
# digits. That printed PDF is compared with the one handed in by pages and
# pixels. The screen with the preview is saved as
# ARTEFACTS/print-preview.png, with the logs.
#
#   print_e2e.sh QDM_BIN QDM_SERVER_BIN ARTEFACTS_DIR SOURCE_DIR CUPS_QUEUE_BIN
set -uo pipefail

LOG_PREFIX=print-e2e
CUPS_QUEUE=$5
# Printing goes through the scheduler, a filter and cups-pdf: slower than a
# window, the more so while other tests run.
export QDM_E2E_WAIT_S=${QDM_E2E_WAIT_S:-60}

# shellcheck source=e2e_common.sh
source "$(dirname "$0")/e2e_common.sh" "$@"
command -v pdftotext >/dev/null || fail "pdftotext is needed: run bash scripts/setup-deps.sh"

coproc CUPS { "$CUPS_QUEUE"; }
PIDS+=("$CUPS_PID")
read -r -t 60 first <&"${CUPS[0]}" || fail "the CUPS queue did not start"
case "$first" in
SKIP*) echo "$first"; exit 77 ;;
SOCKET=*) CUPS_SOCKET=${first#SOCKET=} ;;
*) fail "the CUPS queue: $first" ;;
esac
read -r -t 10 second <&"${CUPS[0]}" || fail "the CUPS queue named no queue"
echo "CUPS scheduler on $CUPS_SOCKET, queue ${second#QUEUE=}"
# pdf_outputs: one line a job the queue has printed, once it is idle: the
# printed PDF, a tab, the PDF the client handed in.
pdf_outputs() {
  echo outputs >&"${CUPS[1]}"
  local line
  while read -r -t 90 line <&"${CUPS[0]}"; do
    [ "$line" = END ] && return 0
    echo "$line"
  done
  fail "the CUPS queue did not list its outputs"
}

start_xvfb
start_server
printf '[Layout]\r\nTreeOrCMD=3\r\n' >"$WORK/home/REG.ini"
start_client env CUPS_SERVER="$CUPS_SOCKET"
login_as_reg
at_design_size
toolbar_origin

# print_active_page WHAT TEXT...: "Печать", then the preview's print button;
# the PDF handed to the queue must hold every TEXT, and the queue must print
# it alike. The preview stays open: "Печать" shows the next page in it.
PRINTED=0
print_active_page() {
  local what=$1
  shift
  show_print_preview "$what"
  local preview=$PREVIEW
  sleep 0.5
  [ "$what" = "the form" ] && save_still_screen "$ARTEFACTS/print-preview.png"
  eval "$(xdotool getwindowgeometry --shell "$preview")"
  xdotool mousemove $((X + 14)) $((Y + 14)) click 1
  local pdfs
  new_pdf() { pdfs=$(pdf_outputs); [ "$(echo "$pdfs" | grep -c .)" -gt "$PRINTED" ]; }
  wait_for "the PDF of $what" new_pdf
  PRINTED=$((PRINTED + 1))
  local job printed sent verdict
  job=$(echo "$pdfs" | tail -1)
  printed=${job%%$'\t'*}
  sent=${job#*$'\t'}
  [ -f "$sent" ] || fail "$what: the scheduler kept no document of the job"
  pdftotext -layout "$sent" "$WORK/page.txt" || fail "pdftotext $sent"
  cp "$WORK/page.txt" "$ARTEFACTS/print-e2e-$PRINTED.txt"
  for text in "$@"; do
    grep -q -- "$text" "$WORK/page.txt" || fail "$what: no \"$text\" in the PDF handed to the queue"
  done
  echo "compare $printed $sent" >&"${CUPS[1]}"
  read -r -t 120 verdict <&"${CUPS[0]}" || fail "$what: the comparison did not answer"
  [ "$verdict" = ALIKE ] || {
    cp "$sent" "$ARTEFACTS/print-e2e-$PRINTED-sent.pdf"
    cp "$printed" "$ARTEFACTS/print-e2e-$PRINTED-printed.pdf"
    fail "$what: the queue printed another picture: $verdict"
  }
  echo "$what: printed alike the PDF handed to the queue"
}

open_form_from_console KURS
print_active_page "the form" "Курсы валют" "USD" "78.1200"
open_form_from_console DOLG
print_active_page "the form DOLG" "Дебиторы и кредиторы" "54000.00" "42300.00"

# The journal: its button, then the same.
xdotool mousemove "$(toolbar_button_x 0 0)" "$TOOLBAR_Y" click 1
sleep 1
print_active_page "the journal" "Дата" "Сумма"
echo "PASS"
