#!/usr/bin/env bash
# Export of reports of megabytes in a real X server, the main window pinged
# all the while as a window manager pings it (_NET_WM_PING): a plain report
# of 6 MB with the browser button (too large for the side browser, so the
# desktop's browser gets it) and a box-drawn report of 12 MB with the
# spreadsheet button. The window must answer every ping within a second;
# the documents must reach the desktop whole. Screens as
# ARTEFACTS/export-large-browser.png and export-large-sheet.png.
#
#   export_large_e2e.sh QDM_BIN QDM_SERVER_BIN ARTEFACTS_DIR SOURCE_DIR PING_BIN
set -uo pipefail

LOG_PREFIX=export-large-e2e
PING=$5

# shellcheck source=e2e_common.sh
source "$(dirname "$0")/e2e_common.sh" "$@"
start_xvfb

# The books are made by a first start; the two large forms go into them
# before the server that the client talks to starts.
mkdir -p "$WORK/box"
"$SERVER" --dir "$WORK/box" --books "$WORK/books.sqlite" >"$WORK/first.out" 2>&1 &
FIRST=$!
PIDS+=($FIRST)
wait_for "books made by the first start" grep -q 'watching' "$WORK/first.out"
stop_pid "$FIRST"
python3 - "$WORK/books.sqlite" <<'PY' || fail "the large forms were not added"
import sqlite3, sys
plain = ["Большой отчет"] + [
    "Строка %06d: счет 60.1  Поставщик АО Ромашка   сальдо %10d.00" % (i, i * 7)
    for i in range(100000)]
rows = ["Большая таблица",
        "┌──────────────────────┬──────────────┬──────────────┐",
        "│ Контрагент           │   Дебет      │   Кредит     │",
        "├──────────────────────┼──────────────┼──────────────┤"]
rows += ["│ Контрагент %06d    │ %12d │              │" % (i, i) for i in range(215000)]
rows += ["└──────────────────────┴──────────────┴──────────────┘", "Конец"]
db = sqlite3.connect(sys.argv[1])
for name, caption, text in (("BIGTEXT", "Большой отчет", plain),
                            ("BIGRAMKI", "Большая таблица", rows)):
    db.execute("INSERT INTO forms VALUES (?, ?, 'Отчеты и выгрузка', 90, 'text', ?)",
               (name, caption, "\n".join(text)))
db.commit()
PY

start_server
printf '[Layout]\r\nTreeOrCMD=3\r\n' >"$WORK/home/REG.ini"
recording_opener
PATH="$WORK/bin:$PATH" start_client
login_as_reg
at_design_size
toolbar_origin
EXPLORER_X=$(toolbar_button_x 17 4)
EXCEL_X=$(toolbar_button_x 16 4)
CACHE="$WORK/home/qdmcache"

# export_pinged NAME BUTTON_X FILE: the button pressed with the window
# pinged until FILE is handed to the desktop; fails on a ping answered
# later than a second or not at all.
export_pinged() {
  local name=$1 x=$2 file=$3
  start_ping
  sleep 0.3
  xdotool mousemove "$x" "$TOOLBAR_Y" click 1
  handed() { alive && grep -q "$file\$" "$WORK/opened.txt" 2>/dev/null; }
  wait_for "$file handed to the desktop" handed
  stop_ping "$name"
  [ "$PING_COUNT" -ge 2 ] || fail "$name: too few pings: $PING_COUNT"
}

WAIT_S=120
open_form_from_console BIGTEXT
export_pinged browser "$EXPLORER_X" report.htm
save_still_screen "$ARTEFACTS/export-large-browser.png"
size=$(stat -c %s "$CACHE/report.htm")
[ "$size" -gt 6000000 ] || fail "report.htm has $size bytes"
grep -q 'Строка 099999' <(iconv -f CP1251 -t UTF-8 "$CACHE/report.htm") ||
  fail "the last line is missing from report.htm"

open_form_from_console BIGRAMKI
export_pinged sheet "$EXCEL_X" report.xls
save_still_screen "$ARTEFACTS/export-large-sheet.png"
rows=$(grep -c '^<TR>' "$CACHE/report.xls")
[ "$rows" -eq 215001 ] || fail "report.xls has $rows rows, not 215001"
echo "PASS"
