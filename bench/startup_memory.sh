# Start-up and resident memory of the real client in a virtual X server,
# each beside a bare Qt main window started the same way; run by
# StartupUiBench (which is also the bare window):
#   bash startup_memory.sh QDM_BIN QDM_SERVER_BIN BARE_BIN SOURCE_DIR [RUNS]
# For each run, in turn: the bare window from its start to its window being
# there, and its resident memory then; the same bare window at the client's
# main window's design size (its window buffer as large as the client's),
# its resident memory; that window showing a menu and a status line (the
# fonts and the text shaping that any text loads), its resident memory; the
# client from its start to its
# login dialog being there, then logged in as REG against the stand-in
# server's demo books, and its resident memory once the main window has
# settled. Each client run has a fresh home. Prints the medians and, last,
# the ratios: memory to the window showing text (for reference), then to
# each of the two bare windows.
BARE=$3
RUNS=${5:-3}
# shellcheck source=../tests/xvfb/e2e_common.sh
source "$4/tests/xvfb/e2e_common.sh" "$1" "$2" "$(mktemp -d)" "$4"
start_xvfb
start_server

now_ms() { echo $(($(date +%s%N) / 1000000)); }
rss_kib() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status"; }
# Polls tightly: a start-up of a few hundred milliseconds is measured.
until_window() {
  local deadline=$((SECONDS + WAIT_S))
  until has_window "$1"; do
    [ $SECONDS -lt $deadline ] || fail "no window $1 within ${WAIT_S} s"
    sleep 0.005
  done
}
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }

# start_bare OPTION: the bare window; BARE_PID is its process, BARE_MS the
# time to its window, BARE_KIB its resident memory once settled.
start_bare() {
  local t0
  t0=$(now_ms)
  env QT_QPA_PLATFORM=xcb QT_STYLE_OVERRIDE=Fusion QT_QPA_PLATFORMTHEME= \
    XDG_RUNTIME_DIR="$WORK/runtime" "$BARE" "$1" >/dev/null 2>&1 &
  BARE_PID=$!
  until_window 'bare-window'
  BARE_MS=$(($(now_ms) - t0))
  sleep 1 # what a shown window settles at
  BARE_KIB=$(rss_kib "$BARE_PID")
  stop_pid "$BARE_PID"
  # Each bare window is found by its title: the next starts once it is gone.
  wait_for "bare window gone" no_bare_window
}
no_bare_window() { ! has_window 'bare-window'; }

bare_ms=() bare_kib=() design_kib=() text_kib=() qdm_ms=() qdm_kib=()
for run in $(seq "$RUNS"); do
  start_bare --bare-window
  bare_ms+=("$BARE_MS") bare_kib+=("$BARE_KIB")
  start_bare --bare-window-design
  design_kib+=("$BARE_KIB")
  start_bare --bare-window-text
  text_kib+=("$BARE_KIB")

  ini=$(cat "$WORK/home/qdm.ini")
  rm -rf "$WORK/home"
  mkdir -p "$WORK/home/qdmcache"
  printf '%s' "$ini" >"$WORK/home/qdm.ini"
  t0=$(now_ms)
  start_client
  until_window 'Zuzade-RUM'
  qdm_ms+=($(($(now_ms) - t0)))
  login_as_reg >/dev/null
  sleep 1
  qdm_kib+=($(rss_kib "$QDM_PID"))
  stop_pid "$QDM_PID"
  echo "run $run: bare window ${bare_ms[-1]} ms, ${bare_kib[-1]} KiB (${design_kib[-1]} KiB at the" \
    "client's size, ${text_kib[-1]} KiB showing text); client to its login dialog ${qdm_ms[-1]} ms," \
    "after the login ${qdm_kib[-1]} KiB"
done

bm=$(median "${bare_ms[@]}") bk=$(median "${bare_kib[@]}") dk=$(median "${design_kib[@]}")
tk=$(median "${text_kib[@]}") qm=$(median "${qdm_ms[@]}") qk=$(median "${qdm_kib[@]}")
echo "medians of $RUNS runs: bare window shown $bm ms, $bk KiB ($dk KiB at the client's size," \
  "$tk KiB showing text); client's login dialog $qm ms, resident after the login $qk KiB"
awk -v q="$qm" -v b="$bm" 'BEGIN {printf "ratio start-up to the login dialog over a bare window shown: %.2f (target <= 2)\n", q / b}'
awk -v q="$qk" -v b="$tk" 'BEGIN {printf "ratio resident memory after the login over a bare main window at the client'"'"'s size showing a menu and a status line: %.2f (for reference, no target)\n", q / b}'
awk -v q="$qk" -v b="$bk" 'BEGIN {printf "ratio resident memory after the login over a bare main window at 800 x 600: %.2f (target <= 1.4)\n", q / b}'
awk -v q="$qk" -v b="$dk" 'BEGIN {printf "ratio resident memory after the login over a bare main window at the client'"'"'s size: %.2f (target <= 1.4)\n", q / b}'
