#!/usr/bin/env bash
# The client's start-up functions (app/StartupFunctions.txt) lie together at
# the start of its code: most of the names listed are still functions of
# qdm, and those lie in its section .text.startup_first. Fails when the list
# has gone stale with the code (the start-up's code is spread out again and
# the client holds more memory: write the list again with
# scripts/startup-functions.sh) or when the link no longer places them.
# The list is written from a GCC build; another compiler inlines other
# functions, so MIN_PERCENT of the names must be found (80 with GCC).
#   bash check_startup_functions.sh QDM LIST NM OBJDUMP [MIN_PERCENT]
QDM=$1 LIST=$2 NM=$3 OBJDUMP=$4 MIN_PERCENT=${5:-80}
set -o pipefail
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
# The section's start and end, in hexadecimal.
read -r size start < <("$OBJDUMP" -h "$QDM" | awk '$2 == ".text.startup_first" {print $3, $4}') ||
  fail "qdm has no section .text.startup_first"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sort -u "$LIST" >"$work/listed"
"$NM" --defined-only "$QDM" | awk '$2 ~ /^[tTwW]$/ {print $3, $1}' | sort -k1,1 >"$work/defined"
join "$work/listed" "$work/defined" >"$work/found"
listed=$(wc -l <"$work/listed")
found=$(cut -d' ' -f1 "$work/found" | sort -u | wc -l)
inside=$(awk -v s="$start" -v n="$size" '
  function hex(h,  i, v) { v = 0; h = tolower(h)
    for (i = 1; i <= length(h); i++) v = v * 16 + index("0123456789abcdef", substr(h, i, 1)) - 1
    return v }
  BEGIN { lo = hex(s); hi = lo + hex(n) }
  { a = hex($2); if (a >= lo && a < hi) print $1 }' "$work/found" | sort -u | wc -l)
echo "$found of $listed listed functions are in qdm, $inside of them in .text.startup_first"
[ "$listed" -gt 0 ] || fail "the list is empty"
[ $((found * 100)) -ge $((listed * MIN_PERCENT)) ] ||
  fail "the list is stale: run bash scripts/startup-functions.sh"
[ "$inside" -eq "$found" ] || fail "the link placed $((found - inside)) listed functions elsewhere"
