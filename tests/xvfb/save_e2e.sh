#!/usr/bin/env bash
# Saving a page through the real file dialog in a real X server, by
# keyboard: "Запись" on the debtors' form, then in the dialog the file type
# chosen with the arrows in its type box and the path typed, once for each
# of the three types. The files are read back: DOS text in code page 866,
# Windows text in 1251, CSV with ";" for the bars. The dialog with "Windows
# Text" chosen and the check of the three files are saved together as
# ARTEFACTS/save-formats.png.
#
#   save_e2e.sh QDM_BIN QDM_SERVER_BIN ARTEFACTS_DIR SOURCE_DIR
set -uo pipefail

LOG_PREFIX=save-e2e

# shellcheck source=e2e_common.sh
source "$(dirname "$0")/e2e_common.sh" "$@"
start_xvfb
start_server
printf '[Layout]\r\nTreeOrCMD=3\r\n' >"$WORK/home/REG.ini"
start_client
login_as_reg
at_design_size
toolbar_origin
SAVE_X=$(toolbar_button_x 13 "${SAVE_GAPS:-4}")
open_form_from_console DOLG
mkdir -p "$WORK/out"

dialog_shown() { alive && [ -n "$(xdotool search --onlyvisible --name "$DIALOG_TITLE" 2>/dev/null)" ]; }
dialog_gone() { alive && [ -z "$(xdotool search --onlyvisible --name "$DIALOG_TITLE" 2>/dev/null)" ]; }
DIALOG_TITLE=${DIALOG_TITLE:-'Сохранить|Save'}

# save_as DOWNS FILE [SHOT]: the dialog opened from the tool bar; its type
# box (the bottom row) opened and DOWNS presses of Down from the first type
# chosen with Enter; FILE typed into the name field (the row above), Enter.
save_as() {
  local downs=$1 file=$2 shot=${3:-}
  xdotool mousemove "$SAVE_X" "$TOOLBAR_Y" click 1
  wait_for "the save dialog" dialog_shown
  local dialog
  dialog=$(xdotool search --onlyvisible --name "$DIALOG_TITLE" | head -1)
  eval "$(xdotool getwindowgeometry --shell "$dialog" | sed 's/^/D_/')"
  xdotool mousemove $((D_X + D_WIDTH / 2)) $((D_Y + D_HEIGHT - 23)) click 1
  sleep 0.5
  xdotool key --delay 80 Home
  for ((i = 0; i < downs; i++)); do xdotool key --delay 80 Down; done
  xdotool key Return
  sleep 0.3
  [ -n "$shot" ] && save_still_screen "$shot"
  xdotool mousemove $((D_X + D_WIDTH / 2)) $((D_Y + D_HEIGHT - 53)) click 1
  xdotool key ctrl+a
  xdotool type --delay 20 "$file"
  xdotool key Return
  wait_for "the save dialog closed" dialog_gone
  saved() { alive && [ -s "$file" ]; }
  wait_for "$file written" saved
}

save_as 0 "$WORK/out/dolg-dos.txt"
save_as 1 "$WORK/out/dolg-win.wtx" "$WORK/dialog.png"
save_as 2 "$WORK/out/dolg.csv"

# The check of the three files, kept as text and drawn beside the dialog.
python3 - "$WORK/out" >"$WORK/check.txt" <<'PY' || { cat "$WORK/check.txt"; fail "the saved files"; }
import sys, os
out = sys.argv[1]
dos = open(os.path.join(out, "dolg-dos.txt"), "rb").read()
win = open(os.path.join(out, "dolg-win.wtx"), "rb").read()
csv = open(os.path.join(out, "dolg.csv"), "rb").read()
ok = True
def check(what, cond):
    global ok
    print(("OK   " if cond else "FAIL ") + what)
    ok = ok and cond
check("DOS Text: code page 866, CR LF", "ООО Ромашка".encode("cp866") in dos and b"\r\n" in dos)
check("DOS Text: the same lines as Windows Text", dos.decode("cp866") == win.decode("cp1251"))
check("Windows Text: Windows-1251", "АО Поставщик".encode("cp1251") in win)
check("CSV: bars as ';' and the amount beside its name",
      "; ООО Ромашка        ;     54000.00 ;              ;\r\n".encode("cp1251") in csv)
check("CSV: no rule lines", b"---" not in csv)
for name, data in (("dolg-dos.txt", dos), ("dolg-win.wtx", win), ("dolg.csv", csv)):
    print("%-13s %5d bytes" % (name, len(data)))
sys.exit(0 if ok else 1)
PY
cat "$WORK/check.txt"
font=/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf
[ -f "$font" ] || font=DejaVu-Sans-Mono
convert -size 1280x200 -background white -fill black -font "$font" -pointsize 16 \
  label:"$(cat "$WORK/check.txt")" "$WORK/check.png" || fail "the check not drawn"
convert "$WORK/dialog.png" "$WORK/check.png" -append "$ARTEFACTS/save-formats.png" ||
  fail "save-formats.png not made"
echo "screenshot: $ARTEFACTS/save-formats.png"
echo "PASS"
