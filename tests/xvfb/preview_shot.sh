#!/usr/bin/env bash
# The print preview window in a real X server: a virtual X server (Xvfb) on
# a free display shows the preview window of the demo program, once with a
# text document and once with a journal grid, each on a PDF printer. The
# test waits for the window, checks that the sheet is drawn on the preview's
# background, and keeps the screens as ARTEFACTS/preview-text.png and
# ARTEFACTS/preview-grid.png.
#
#   preview_shot.sh PREVIEW_DEMO_BIN ARTEFACTS_DIR SOURCE_DIR
#
# Every wait polls for its condition and gives up after WAIT_S seconds.
# Everything started here is stopped at the end.
set -uo pipefail

DEMO=$1
ARTEFACTS=$2
SOURCE_DIR=$3
WAIT_S=${QDM_E2E_WAIT_S:-20}

WORK=$(mktemp -d "${TMPDIR:-/tmp}/qdm-preview.XXXXXX")
PIDS=()
# shellcheck source=xvfb_lib.sh
source "$(dirname "$0")/xvfb_lib.sh"
cleanup() {
  for ((i = ${#PIDS[@]} - 1; i >= 0; i--)); do stop_pid "${PIDS[i]}"; done
  mkdir -p "$ARTEFACTS"
  for f in "$WORK"/demo-*.out; do [ -f "$f" ] && cp "$f" "$ARTEFACTS/preview-$(basename "$f")"; done
  rm -rf "$WORK"
}
trap cleanup EXIT

ensure_tools "$SOURCE_DIR"
start_xvfb
mkdir -p "$WORK/runtime" "$WORK/home"
chmod 700 "$WORK/runtime"

# Fraction of the pixels of PNG $1 that have colour $2.
colour_share() {
  convert "$1" -fill black +opaque "$2" -fill white -opaque "$2" -colorspace Gray \
    -format '%[fx:mean]' info: 2>/dev/null
}

shot() {
  local kind=$1
  env QT_QPA_PLATFORM=xcb QT_STYLE_OVERRIDE=Fusion QT_QPA_PLATFORMTHEME= \
    XDG_RUNTIME_DIR="$WORK/runtime" QDM_HOME="$WORK/home" "$DEMO" "$kind" --pdf "$WORK/$kind.pdf" \
    >"$WORK/demo-$kind.out" 2>&1 &
  local pid=$!
  PIDS+=($pid)
  shown() {
    kill -0 "$pid" 2>/dev/null || fail "the demo ended: $(cat "$WORK/demo-$kind.out")"
    grep -q shown "$WORK/demo-$kind.out" && [ -n "$(xdotool search --classname qdm_preview_demo 2>/dev/null)" ]
  }
  wait_for "preview window ($kind)" shown
  STILL_PREV=
  wait_for "still screen ($kind)" screen_still
  mkdir -p "$ARTEFACTS"
  cp "$WORK/still.png" "$ARTEFACTS/preview-$kind.png"
  echo "screenshot: $ARTEFACTS/preview-$kind.png"
  # The preview's sky-blue background around a white sheet with its shadow.
  local sky white teal
  sky=$(colour_share "$WORK/still.png" 'rgb(166,202,240)')
  white=$(colour_share "$WORK/still.png" 'rgb(255,255,255)')
  teal=$(colour_share "$WORK/still.png" 'rgb(0,128,128)')
  echo "$kind: background $sky, paper $white, shadow $teal"
  awk -v s="$sky" -v w="$white" -v t="$teal" 'BEGIN { exit !(s > 0.05 && w > 0.1 && t > 0.002) }' ||
    fail "the $kind preview shows no sheet on its background"
  stop_pid "$pid"
}

shot text
shot grid
echo "PASS"
