#!/usr/bin/env bash
# The engine's tests under AddressSanitizer and UBSan, since the engine's object
# references must never dangle.
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
ASAN_DIR="${BUILD_DIR}-asan"
configure_and_build "$ASAN_DIR" -DTESMARU_SANITIZE=ON -DTESMARU_ENGINE_ONLY=ON -DTESMARU_BUILD_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1 ctest --test-dir "$ASAN_DIR" --output-on-failure -j "$JOBS" --timeout 600
