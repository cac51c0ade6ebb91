#!/usr/bin/env bash
# The tool windows in a real X server: after the login through the dialog
# (over the bridge, so the speedometer has the server's host to ping), the
# menu "Инструменты" opens "Системная информация" and "Спидометр", the menu
# "?" opens "О программе": each menu opened with the mouse on its title
# (found in the bar's pixels), the item chosen with the keyboard.
# Each window is saved once it stands still: ARTEFACTS/tools-sysinfo.png,
# tools-speedometer.png and tools-about.png, with the logs.
#
#   tools_e2e.sh QDM_BIN QDM_SERVER_BIN ARTEFACTS_DIR SOURCE_DIR
set -uo pipefail

LOG_PREFIX=tools-e2e

# shellcheck source=e2e_common.sh
source "$(dirname "$0")/e2e_common.sh" "$@"
start_xvfb
start_server
start_client
login_as_reg
# The window at its design size (the first start places it at 800 x 600).
at_design_size

# menu_titles: the middle x (from the window's left) of each title of the
# menu bar, in order: the dark columns of the bar's strip, a gap of more
# than 6 pixels between two titles.
menu_titles() {
  import -window root "$WORK/bar.png" 2>/dev/null || return 1
  convert "$WORK/bar.png" -crop "$((WIDTH - 100))x16+$X+$((Y + 1))" +repage -colorspace gray \
    -threshold 50% -negate -scale "$((WIDTH - 100))x1!" -threshold 1% txt:- |
    awk -F'[,:]' 'BEGIN { start = -1 }
      NR > 1 { x = $1; ink = ($0 ~ /white|#FFFFFF/)
        if (ink) { if (start < 0) start = x; last = x }
        else if (start >= 0 && x - last > 6) { print int((start + last) / 2); start = -1 } }
      END { if (start >= 0) print int((start + last) / 2) }'
}

# The client's windows on the screen (its class is the program's name): an
# open menu adds one.
shown_windows() { xdotool search --onlyvisible --class qdm 2>/dev/null | wc -l; }
MENU_BEFORE=0
menu_open() { [ "$(shown_windows)" -gt "$MENU_BEFORE" ]; }

# menu_item TITLE ITEM: the TITLE-th title of the menu bar (from 1) opened
# with the mouse, its ITEM-th item chosen with Down and Enter once the menu
# shows (under load a menu can take longer than any fixed pause).
menu_item() {
  local titles x i
  mapfile -t titles < <(menu_titles)
  [ "${#titles[@]}" -ge "$1" ] || fail "the menu bar shows ${#titles[@]} titles"
  x=${titles[$(($1 - 1))]}
  MENU_BEFORE=$(shown_windows)
  xdotool mousemove $((X + x)) $((Y + 10)) click 1
  wait_for "menu $1 open" menu_open
  sleep 0.3
  for ((i = 0; i < $2; i++)); do xdotool key Down; sleep 0.1; done
  xdotool key Return
}

# open_from_menu TITLE ITEM NAME: the item chosen until the window NAME
# shows; a pick lost under load (a key before the menu took it) is tried
# once more.
open_from_menu() {
  local try deadline
  for try in 1 2; do
    menu_item "$1" "$2"
    deadline=$((SECONDS + WAIT_S / 2))
    until has_window "$3"; do
      [ $SECONDS -lt $deadline ] || break
      sleep 0.1
    done
    has_window "$3" && return 0
    echo "window \"$3\" not shown after pick $try of menu $1, item $2"
  done
  fail "no window \"$3\" from menu $1, item $2"
}

# move_away NAME X Y: the window NAME moved below the main window, and the
# move seen before the next menu is looked for.
MOVED_ID=''
MOVED_Y=0
moved() {
  local y
  y=$(xdotool getwindowgeometry --shell "$MOVED_ID" | sed -n 's/^Y=//p')
  [ -n "$y" ] && [ "$y" -ge "$MOVED_Y" ]
}
move_away() {
  MOVED_ID=$(window_named "$1")
  MOVED_Y=$3
  xdotool windowmove "$MOVED_ID" "$2" "$3"
  wait_for "window \"$1\" moved" moved
}

# save_window TITLE FILE: the window of TITLE, once two shots in a row of it
# show the same pixels.
save_window() {
  local id prev='' sum deadline=$((SECONDS + WAIT_S))
  id=$(window_named "$1")
  [ -n "$id" ] || fail "no window \"$1\""
  while :; do
    import -window "$id" "$WORK/win.png" 2>/dev/null || fail "window \"$1\" cannot be captured"
    sum=$(convert "$WORK/win.png" rgb:- | md5sum)
    [ "$sum" = "$prev" ] && break
    [ $SECONDS -lt $deadline ] || fail "window \"$1\" never stands still"
    prev=$sum
    sleep 0.3
  done
  mkdir -p "$(dirname "$2")"
  cp "$WORK/win.png" "$2"
  echo "screenshot: $2"
}

# "!", "Документы", "Инструменты": its first item.
open_from_menu 3 1 '^SysInfo$'
# The tree is built a moment after the window shows.
sleep 1
save_window '^SysInfo$' "$ARTEFACTS/tools-sysinfo.png"
# Without a window manager every window opens at the top left, over the
# menu bar: each goes below the main window once seen.
move_away '^SysInfo$' 0 760

# Its second item: the speedometer measures the server's host.
open_from_menu 3 2 '^Спидометр$'
sleep 1.5
save_window '^Спидометр$' "$ARTEFACTS/tools-speedometer.png"
move_away '^Спидометр$' 400 760

# "?" comes after "Инструменты": its second item.
open_from_menu 4 2 '^О программе Zuzade-RU$'
save_window '^О программе Zuzade-RU$' "$ARTEFACTS/tools-about.png"
alive
echo "PASS"
