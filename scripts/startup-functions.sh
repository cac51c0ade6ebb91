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
PROFILE=$(mktemp)
# Under valgrind the client runs some fifty times slower.
export QDM_E2E_WAIT_S=180
# shellcheck source=../tests/xvfb/e2e_common.sh
source "$SOURCE_DIR/tests/xvfb/e2e_common.sh" "$BUILD_DIR/qdm" "$BUILD_DIR/qdm-server" \
  "$(mktemp -d)" "$SOURCE_DIR"
start_xvfb
start_server
start_client valgrind --tool=callgrind --demangle=no --dump-instr=no \
  --callgrind-out-file="$PROFILE"
wait_for "login dialog" has_window 'Zuzade-RUM'
sleep 8 # the dialog is mapped well after its window is named
login_as_reg
sleep 3 # the timers that run while the window stands
stop_pid "$QDM_PID"

# Callgrind names a function once in full ("fn=(7) name") and then by its
# number; the functions of qdm's own object are kept, in order of first
# appearance. Names it made unique with a "'2" suffix lose the suffix; a
# complete constructor or destructor (C1, D1) shares the section of its
# base object one (C2, D2).
python3 - "$PROFILE" "$OUT" "$BUILD_DIR/qdm" <<'EOF'
import os
import re
import sys

profile, out, binary = sys.argv[1:]
binary = os.path.realpath(binary)
objects, functions = {}, {}
current, names, seen = None, [], set()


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
            for whole, base in (('C1E', 'C2E'), ('D1E', 'D2E')):
                if whole in name:
                    add(name.replace(whole, base, 1))
with open(out, 'w') as f:
    f.write(''.join(n + '\n' for n in names))
print(f'{len(names)} functions in {out}')
EOF
rm -f "$PROFILE"
