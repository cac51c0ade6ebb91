#!/usr/bin/env bash
# Workbooks filled from a report in a real X server: after the login through
# the dialog, "r excelbal" typed into the command console opens the demo
# form of workbook blocks; the spreadsheet button fills dated copies of the
# three workbooks it names (made here: .xlsx by openpyxl, .xls and .ods
# converted from it by LibreOffice, headless with a private profile) and
# hands them to the desktop (a stand-in xdg-open that records the file);
# the missing fourth is named in one error box, shown as
# ARTEFACTS/workbook-error.png and closed with Enter. The copies are read
# back with openpyxl.
#
#   workbook_e2e.sh QDM_BIN QDM_SERVER_BIN ARTEFACTS_DIR SOURCE_DIR
set -uo pipefail

LOG_PREFIX=workbook-e2e

# shellcheck source=e2e_common.sh
source "$(dirname "$0")/e2e_common.sh" "$@"
ensure_command soffice
/usr/bin/python3 -c 'import openpyxl' 2>/dev/null || fail "python3-openpyxl is needed: run bash scripts/setup-deps.sh"
start_xvfb
start_server
printf '[Layout]\r\nTreeOrCMD=3\r\n' >"$WORK/home/REG.ini"

BOOKS="$WORK/home/workbooks/Отчеты"
mkdir -p "$BOOKS" "$WORK/conv" "$WORK/lo-home"
/usr/bin/python3 - "$BOOKS/Баланс.xlsx" <<'PY' || fail "fixture workbook"
import sys, openpyxl
from openpyxl.styles import Font
wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Баланс"
ws["A1"] = "Баланс предприятия"
ws["A1"].font = Font(bold=True)
ws.merge_cells("A1:D1")
ws["A3"], ws["A4"] = "Актив", "Пассив"
wb.save(sys.argv[1])
PY
for format in xls ods; do
  HOME="$WORK/lo-home" timeout 180 soffice --headless --norestore \
    "-env:UserInstallation=file://$WORK/lo-profile" --convert-to "$format" --outdir "$WORK/conv" \
    "$BOOKS/Баланс.xlsx" >"$WORK/soffice.out" 2>&1 || fail "soffice: $(cat "$WORK/soffice.out")"
done
mv "$WORK/conv/Баланс.xls" "$BOOKS/Старый.xls"
mv "$WORK/conv/Баланс.ods" "$BOOKS/Итоги.ods"

# The desktop's opener records what it is asked to open and opens nothing.
exporting_client
EXCEL_X=$(toolbar_button_x 16 4)

open_form_from_console EXCELBAL
xdotool mousemove "$EXCEL_X" "$TOOLBAR_Y" click 1
# The box has the program's name for its caption; it is the visible window
# of that name that is not the main window.
error_box() {
  alive && iconv -f cp1251 -t utf-8 "$WORK/home/qdm.log.txt" 2>/dev/null | grep -q 'НЕТ.XLSX: нет файла' &&
    [ -n "$(xdotool search --onlyvisible --name '^QDM$' 2>/dev/null | grep -vx "$MAIN" | head -1)" ]
}
WAIT_S=120 wait_for "the error box of the missing workbook" error_box
save_still_screen "$ARTEFACTS/workbook-error.png"
xdotool key Return
opened_three() { alive && [ "$(wc -l <"$WORK/opened.txt" 2>/dev/null || echo 0)" -ge 3 ]; }
wait_for "three filled copies handed to the desktop" opened_three
cp "$WORK/opened.txt" "$ARTEFACTS/workbook-e2e-opened.txt"

/usr/bin/python3 - "$WORK/home/filled" <<'PY' || fail "the filled copies"
import sys, pathlib, openpyxl
copies = sorted(pathlib.Path(sys.argv[1]).iterdir())
names = [c.name for c in copies]
assert len(copies) == 3 and all(c.suffix == ".xlsx" for c in copies), names
balance = openpyxl.load_workbook(next(c for c in copies if c.name.startswith("Баланс "))).active
assert balance["A1"].value == "Баланс предприятия", balance["A1"].value
assert balance["B3"].value == 54000 and balance["B4"].value == 42300, (balance["B3"].value, balance["B4"].value)
assert balance["A7"].value == "Итого, по счетам" and balance["B7"].value == "=B3-B4"
assert "A1:D1" in [str(r) for r in balance.merged_cells.ranges]
for prefix, text in (("Старый ", "Старый формат"), ("Итоги ", "Открытый формат")):
    sheet = openpyxl.load_workbook(next(c for c in copies if c.name.startswith(prefix))).active
    assert sheet["A2"].value == text, (prefix, sheet["A2"].value)
print("copies:", names)
PY
echo "PASS"
