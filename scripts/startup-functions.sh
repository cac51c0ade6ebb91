#!/usr/bin/env bash
# Writes app/StartupFunctions.txt: the functions of qdm that run from its
# start until its main window has settled after a login, one symbol a line
# (found with callgrind, in a virtual X server, against the stand-in server's
# demo books). The client's link places these functions together at the
# start of its code (see "Benchmarks" in the README), so that the code pages
# that the start-up brings in are few. Run it after a change that moves much
# of the start-up's code, from the source folder, with a built tree:
#   bash scripts/startup-functions.sh [BUILD_DIR]
# A name the code no longer has is harmless (it places nothing); a function
# missing from the list only lies among the rest.
set -o pipefail
SOURCE_DIR=$(cd "$(dirname "$0")/.." && pwd)
BUILD_DIR=$(cd "${1:-$SOURCE_DIR/build}" && pwd)
OUT="$SOURCE_DIR/app/StartupFunctions.txt"
command -v valgrind >/dev/null || {
  echo "valgrind is needed: run bash scripts/setup-deps.sh" >&2
  exit 1
}
cmake --build "$BUILD_DIR" --target qdm-default-layout qdm-server || exit 1
CLIENT="$BUILD_DIR/qdm-default-layout"
PROFILE=$(mktemp)
# Under valgrind the client runs some fifty times slower.
export QDM_E2E_WAIT_S=180
# shellcheck source=../tests/xvfb/e2e_common.sh
source "$SOURCE_DIR/tests/xvfb/e2e_common.sh" "$CLIENT" "$BUILD_DIR/qdm-server" \
  "$(mktemp -d)" "$SOURCE_DIR"
start_xvfb
start_server
start_client valgrind --tool=callgrind --demangle=no --dump-instr=no \
  --callgrind-out-file="$PROFILE"
wait_for "login dialog" has_window 'Zuzade-RUM'
sleep 8 # the dialog is mapped well after its window is named
login_as_reg
sleep 3 # the timers that run while the window stands
# The profile is taken here, with the main window settled: what runs as the
# client ends (saving, destructors) is not start-up and must not dilute its
# pages. Callgrind writes this dump beside the named file, as "<file>.1".
callgrind_control --dump "$QDM_PID" >/dev/null || fail "callgrind took no dump"
for _ in $(seq 600); do [ -s "$PROFILE.1" ] && break; sleep 0.1; done
stop_pid "$QDM_PID"
[ -s "$PROFILE.1" ] || fail "callgrind wrote no profile"

# Callgrind names a function once in full ("fn=(7) name") and then by its
# number; the functions of qdm's own object are kept, sorted so that the
# list changes only where the start-up does. Names it made unique with a
# "'2" suffix lose the suffix. A function's section is named after one of
# the symbols at its address (a complete constructor shares its base object
# one's; the compiler folds identical functions into one), so every symbol
# at the address of a listed one is listed too.
nm --defined-only "$CLIENT" >"$PROFILE.symbols"
python3 - "$PROFILE.1" "$OUT" "$CLIENT" "$PROFILE.symbols" <<'EOF'
import collections
import os
import re
import sys

profile, out, binary, symbols = sys.argv[1:]
binary = os.path.realpath(binary)
objects, functions = {}, {}
current, names, seen = None, [], set()
at, where = collections.defaultdict(list), collections.defaultdict(list)
with open(symbols) as f:
    for line in f:
        fields = line.split()
        if len(fields) == 3 and fields[1] in 'tTwW':
            at[fields[0]].append(fields[2])
            where[fields[2]].append(fields[0])


def lookup(table, value):
    m = re.match(r'\((\d+)\)(?: (.*))?$', value)
    if not m:
        return value
    if m.group(2) is not None:
        table[m.group(1)] = m.group(2)
    return table.get(m.group(1))


def add(name):
    if name not in seen:
        seen.add(name)
        names.append(name)


with open(profile) as f:
    for line in f:
        key, _, value = line.rstrip('\n').partition('=')
        if key == 'ob':
            current = lookup(objects, value)
            current = current and os.path.realpath(current)
        elif key == 'cob':
            lookup(objects, value)
        elif key == 'cfn':
            lookup(functions, value)
        elif key == 'fn':
            name = lookup(functions, value)
            if current != binary or not name:
                continue
            name = re.sub(r"'\d+$", '', name)
            if not re.fullmatch(r'[A-Za-z_][A-Za-z0-9_.$]*', name):
                continue
            add(name)
            for address in where.get(name, []):
                for alias in at[address]:
                    add(alias)
with open(out, 'w') as f:
    f.write(''.join(n + '\n' for n in sorted(names)))
print(f'{len(names)} functions in {out}')
EOF
rm -f "$PROFILE" "$PROFILE.1" "$PROFILE.symbols"
