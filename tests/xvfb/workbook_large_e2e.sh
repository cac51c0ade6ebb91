#!/usr/bin/env bash
# Large workbook runs in a real X server, with the main window pinged
# (_NET_WM_PING, qdm_window_ping) all the while: it must answer within a second
# throughout. Two report forms are added to the stand-in server's books:
# MILLION fills one workbook with 1,000,000 cells; HEAVY fills a workbook
# whose first sheet is 80 MiB of formula rows (600,000) and whose second, as large,
# is listed 5,000 times. The million cells are filled into a copy (its last
# cell read back); the heavy run is stopped with Escape on its box once the
# box shows (ARTEFACTS/workbook-progress.png): the box goes, no copy is
# made, the log says the filling was stopped.
#
#   workbook_large_e2e.sh QDM_BIN QDM_SERVER_BIN ARTEFACTS_DIR SOURCE_DIR PING_BIN
set -uo pipefail

LOG_PREFIX=workbook-large-e2e
PING=$5

# shellcheck source=e2e_common.sh
source "$(dirname "$0")/e2e_common.sh" "$@"
start_xvfb

# The books made by a first start, the two forms added, then the server
# started again on them.
start_server
stop_pid "${PIDS[-1]}"
/usr/bin/python3 - "$WORK/books.sqlite" <<'PY' || fail "forms added to the books"
import sqlite3, sys
lines = ["Миллион ячеек", "DDE EXCEL BEGIN C:\\ОТЧЕТЫ\\МИЛЛИОН.XLSX"]
lines += [f"{r},{c},{r * c}" for r in range(1, 1001) for c in range(1, 1001)]
lines.append("DDE EXCEL END")
db = sqlite3.connect(sys.argv[1])
db.executemany("INSERT INTO forms(name, caption, grp, ord, kind, body) VALUES (?, ?, ?, ?, 'text', ?)", [
    ("MILLION", "Миллион ячеек", "Справочные формы", 50, "\n".join(lines)),
    ("HEAVY", "Тяжелая книга", "Справочные формы", 51,
     "Тяжелая книга\nDDE EXCEL BEGIN C:\\ОТЧЕТЫ\\ТЯЖЕЛАЯ.XLSX\n1,1,5\nDDE EXCEL END"),
])
db.commit()
PY
# The first server's words must not be taken for the second's.
rm -f "$WORK/server.out"
start_server
printf '[Layout]\r\nTreeOrCMD=3\r\n' >"$WORK/home/REG.ini"

BOOKS="$WORK/home/workbooks/Отчеты"
mkdir -p "$BOOKS"
/usr/bin/python3 - "$BOOKS" <<'PY' || fail "fixture workbooks"
import sys, zipfile
ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
def sheet(rows):
    return f'<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="{ns}"><sheetData>{rows}</sheetData></worksheet>'
def package(path, sheets, listing):
    types = ('<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
             '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
             '<Default Extension="xml" ContentType="application/xml"/>'
             '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>')
    rels = '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
    for i in range(len(sheets)):
        types += f'<Override PartName="/xl/worksheets/sheet{i + 1}.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
        rels += f'<Relationship Id="rId{i + 1}" Type="{rel}/worksheet" Target="worksheets/sheet{i + 1}.xml"/>'
    listed = "".join(f'<sheet name="S{n}" sheetId="{n + 1}" r:id="rId{i}"/>' for n, i in enumerate(listing))
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED, compresslevel=1) as z:
        z.writestr("[Content_Types].xml", types + "</Types>")
        z.writestr("_rels/.rels", '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                   f'<Relationship Id="rId1" Type="{rel}/officeDocument" Target="xl/workbook.xml"/></Relationships>')
        z.writestr("xl/workbook.xml", f'<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="{ns}" xmlns:r="{rel}"><sheets>{listed}</sheets></workbook>')
        z.writestr("xl/_rels/workbook.xml.rels", rels + "</Relationships>")
        for i, s in enumerate(sheets):
            z.writestr(f"xl/worksheets/sheet{i + 1}.xml", s)
package(f"{sys.argv[1]}/Миллион.xlsx", [sheet("")], [1])
formulas = sheet("".join(
    f'<row r="{r}"><c r="A{r}"><f>B{r}*2</f><v>4</v></c><c r="B{r}"><f>C{r}+1</f><v>1</v></c>'
    f'<c r="C{r}"><f>D{r}-1</f><v>0</v></c></row>' for r in range(1, 600001)))
package(f"{sys.argv[1]}/Тяжелая.xlsx", [formulas, formulas], [1] + [2] * 5000)
PY

# The desktop's opener records what it is asked to open and opens nothing.
exporting_client
EXCEL_X=$(toolbar_button_x 16 4)

# export_pinged: the spreadsheet button pressed; the page is asked for again
# first (as every export does) and shown, then the window is pinged until
# stop_ping while the workbooks are filled; the longest wait in ms is
# PING_MAX afterwards.
export_pinged() {
  local ends_before
  ends_before=$(proc_ends)
  xdotool mousemove "$EXCEL_X" "$TOOLBAR_Y" click 1
  page_again() { [ "$(proc_ends)" -gt "$ends_before" ]; }
  wait_for "the page asked for again" page_again
  start_ping
}
progress_box() { xdotool search --onlyvisible --name '^Заполнение книг Excel$' 2>/dev/null | head -1; }

# One million cells.
open_form_from_console MILLION
export_pinged
opened_one() { alive && [ "$(wc -l <"$WORK/opened.txt" 2>/dev/null || echo 0)" -ge 1 ]; }
WAIT_S=120 wait_for "the million-cell copy handed to the desktop" opened_one
stop_ping "one million cells"
/usr/bin/python3 - "$WORK/home/filled" <<'PY' || fail "the million-cell copy"
import pathlib, sys, zipfile
copy = next(pathlib.Path(sys.argv[1]).glob("Миллион *.xlsx"))
xml = zipfile.ZipFile(copy).read("xl/worksheets/sheet1.xml").decode()
assert xml.count("<c ") == 1000000, xml.count("<c ")
assert '<c r="ALL1000"><v>1000000</v></c>' in xml
print("the copy holds 1,000,000 cells")
PY

# The heavy workbook, stopped from the keyboard once its box shows.
open_form_from_console HEAVY
export_pinged
box_shown() { alive && [ -n "$(progress_box)" ]; }
WAIT_S=60 wait_for "the box of the heavy run" box_shown
mkdir -p "$ARTEFACTS"
import -window root "$ARTEFACTS/workbook-progress.png"
BOX=$(progress_box)
timeout "$WAIT_S" xdotool windowfocus --sync "$BOX" || fail "the run's box takes no focus"
xdotool key Escape
box_gone() { alive && [ -z "$(progress_box)" ]; }
wait_for "the box gone after Escape" box_gone
stopped() { iconv -f cp1251 -t utf-8 "$WORK/home/qdm.log.txt" 2>/dev/null | grep -q 'ТЯЖЕЛАЯ.XLSX: заполнение прервано'; }
wait_for "the stop in the log" stopped
stop_ping "the heavy workbook"
[ "$(wc -l <"$WORK/opened.txt")" -eq 1 ] || fail "a copy of the stopped workbook was handed on"
ls "$WORK/home/filled" | grep -q 'Тяжелая' && fail "the stopped workbook left a copy"
echo "PASS"
