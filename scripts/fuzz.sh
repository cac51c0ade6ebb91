#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/) with Clang in their own build
# directory and runs each for the given number of seconds on its seed
# corpus (fuzz/corpus/<target>/), with its dictionary fuzz/<target>.dict
# where there is one. Fails when any target crashes, hangs, trips a sanitizer or breaks a
# property it checks; the input that did it is kept under
# <build>/fuzz-artifacts/. New inputs the runs find collect in
# <build>/fuzz-corpus/<target>/ and are read again by the next run.
#
#   bash scripts/fuzz.sh [seconds-per-target] [target...]
#
# FUZZ_BUILD_DIR (default build-fuzz) moves the build; JOBS sets the
# build's parallelism.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
build=${FUZZ_BUILD_DIR:-build-fuzz}

if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQDM_BUILD_FUZZ=ON -DQDM_BUILD_TESTS=OFF -DQDM_BUILD_BENCH=OFF >/dev/null
else
  cmake -S . -B "$build" -DQDM_BUILD_FUZZ=ON >/dev/null
fi
cmake --build "$build" -j"${JOBS:-$(nproc)}" --target qdm_fuzz

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for dir in fuzz/corpus/*/; do targets+=("$(basename "$dir")"); done
fi

# Files the targets write (the profile files) go to memory when possible.
if [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi

artifacts="$build/fuzz-artifacts"
mkdir -p "$artifacts"
failed=()
for t in "${targets[@]}"; do
  work="$build/fuzz-corpus/$t"
  log="$build/fuzz-logs/$t.log"
  mkdir -p "$work" "$(dirname "$log")"
  status=ok
  dict=()
  if [ -f "fuzz/$t.dict" ]; then dict=(-dict="fuzz/$t.dict"); fi
  # -close_fd_mask=3: the targets' own output (the server's request log)
  # is dropped; the fuzzer's and the sanitizers' reports still show.
  if ! "$build/fuzz/$t" -max_total_time="$seconds" -timeout=10 -close_fd_mask=3 \
      -print_final_stats=1 -artifact_prefix="$artifacts/$t-" "${dict[@]}" \
      "$work" "fuzz/corpus/$t" >"$log" 2>&1; then
    status=FAILED
    failed+=("$t")
  fi
  runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | awk '{print $2}' || true)
  printf '%-22s %12s runs  %s\n' "$t" "${runs:-?}" "$status"
  if [ "$status" != ok ]; then
    grep -E 'ERROR|SUMMARY|runtime error|Test unit written|#[0-9]+ 0x' "$log" | head -30 || true
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "Fuzzing found faults in: ${failed[*]} (logs in $build/fuzz-logs/)" >&2
  exit 1
fi
