#!/usr/bin/env bash
# The libFuzzer harnesses of fuzz/: built with clang in their own folder (only the harness
# targets and the libraries they use), then each run for a fixed number of inputs starting
# from its seed corpus. A crash, leak or sanitizer finding fails the suite and leaves the
# input that caused it in the work folder it names. TESMARU_FUZZ_RUNS sets the runs per
# harness; docs/testing.md has the long run.
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
ensure_package_list "$ROOT/scripts/test.d/20-fuzz.packages"
FUZZ_DIR="${TESMARU_FUZZ_BUILD_DIR:-$ROOT/build-fuzz}"
RUNS="${TESMARU_FUZZ_RUNS:-20000}"
HARNESSES=(answer bundle template envelope)

launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$ROOT" -B "$FUZZ_DIR" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" -DTESMARU_FUZZ=ON -DTESMARU_BUILD_TESTS=OFF \
  -DTESMARU_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" >/dev/null
cmake --build "$FUZZ_DIR" -j "$JOBS" --target "${HARNESSES[@]/#/fuzz_}"

work=$(mktemp -d "${TMPDIR:-/tmp}/tesmaru-fuzz.XXXXXX")
status=0
for h in "${HARNESSES[@]}"; do
  mkdir -p "$work/$h"
  # New inputs go to the work folder; the seeds in the repository stay as they are.
  if "$FUZZ_DIR/bin/fuzz_$h" -runs="$RUNS" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$work/$h/" "$work/$h" "$ROOT/fuzz/corpus/$h" >"$work/$h.log" 2>&1; then
    echo "fuzz_$h: $(grep -E '^Done' "$work/$h.log" | tail -1)"
  else
    echo "fuzz_$h FAILED; its log and the input that failed are in $work/$h"
    tail -40 "$work/$h.log"
    cp "$work/$h.log" "$work/$h/" 2>/dev/null || true
    status=1
  fi
done
[ $status -ne 0 ] || rm -rf "$work"
exit $status
