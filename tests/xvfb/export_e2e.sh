#!/usr/bin/env bash
# Export of a page in a real X server: after the login through the dialog,
# "r ramki" typed into the command console opens the box-table form; the
# browser button writes the document into the cache directory and shows it
# in the page's side browser; the spreadsheet button writes the workbook
# document and hands it to the desktop (a stand-in xdg-open that records
# the file). The HTML is read back with an HTML parser, the workbook is
# converted to CSV by LibreOffice Calc (headless, private profile), and every
# amount must sit in the row of its counterparty. The screen is saved as
# ARTEFACTS/export-browser.png, with the logs.
#
#   export_e2e.sh QDM_BIN QDM_SERVER_BIN ARTEFACTS_DIR SOURCE_DIR
set -uo pipefail

LOG_PREFIX=export-e2e

# shellcheck source=e2e_common.sh
source "$(dirname "$0")/e2e_common.sh" "$@"
CHECK="$SOURCE_DIR/tests/xvfb/export_check.py"
start_xvfb
start_server
printf '[Layout]\r\nTreeOrCMD=3\r\n' >"$WORK/home/REG.ini"
# The desktop's opener: records what it is asked to open, opens nothing.
recording_opener
PATH="$WORK/bin:$PATH" start_client
login_as_reg
at_design_size

toolbar_origin
EXPLORER_X=$(toolbar_button_x 17 4)
EXCEL_X=$(toolbar_button_x 16 4)

CACHE="$WORK/home/qdmcache"
open_form_from_console RAMKI

xdotool mousemove "$EXPLORER_X" "$TOOLBAR_Y" click 1
written() { alive && [ -s "$CACHE/report.htm" ]; }
wait_for "report.htm in the cache directory" written
save_still_screen "$ARTEFACTS/export-browser.png"
python3 "$CHECK" html "$CACHE/report.htm" || fail "the browser document"

xdotool mousemove "$EXCEL_X" "$TOOLBAR_Y" click 1
handed() { alive && grep -q 'report\.xls$' "$WORK/opened.txt" 2>/dev/null; }
wait_for "report.xls handed to the desktop" handed
python3 "$CHECK" table "$CACHE/report.xls" || fail "the tables of the workbook document"

# LibreOffice Calc reads the workbook document: its own profile and home,
# bounded in time.
mkdir -p "$WORK/lo-home" "$WORK/csv"
HOME="$WORK/lo-home" timeout 120 soffice --headless --norestore \
  "-env:UserInstallation=file://$WORK/lo-profile" --infilter="HTML (StarCalc)" \
  --convert-to 'csv:Text - txt - csv (StarCalc):59,34,76,1' --outdir "$WORK/csv" \
  "$CACHE/report.xls" >"$WORK/soffice.out" 2>&1 || fail "soffice: $(cat "$WORK/soffice.out")"
[ -s "$WORK/csv/report.csv" ] || fail "no CSV from soffice: $(cat "$WORK/soffice.out")"
cp "$WORK/csv/report.csv" "$ARTEFACTS/export-e2e-report.csv"
python3 "$CHECK" csv "$WORK/csv/report.csv" || fail "amounts beside their counterparties"
echo "PASS"
