#!/usr/bin/env bash
# The operator's console in a real browser: installs Debian's chromium (and node and npm
# where the machine has no npm) if missing, the chart library the console serves and
# puppeteer-core (pointed at that chromium, never downloading one of its own), then runs
# tests/console/console.test.mjs against a tesmaru-server the game's bot plays on.
# Screenshots of every page land in build/console-shots/.
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
ensure_package_list "$ROOT/scripts/test.d/70-console.packages"
command -v npm >/dev/null 2>&1 || ensure_package_list "$ROOT/scripts/test.d/70-console-node.packages"
for b in tesmaru-server tesmaru; do
  [ -x "$BUILD_DIR/bin/$b" ] || { echo "70-console: $BUILD_DIR/bin/$b is missing; build first (scripts/test does)" >&2; exit 1; }
done
install_console_assets "$BUILD_DIR"

npm_dir="$BUILD_DIR/console-tests"
mkdir -p "$npm_dir"
if ! cmp -s "$ROOT/tests/console/package-lock.json" "$npm_dir/package-lock.json" || [ ! -d "$npm_dir/node_modules" ]; then
  cp "$ROOT/tests/console/package.json" "$ROOT/tests/console/package-lock.json" "$npm_dir/"
  (cd "$npm_dir" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --ignore-scripts --no-audit --no-fund --loglevel=error >/dev/null)
fi
cp "$ROOT/tests/console/console.test.mjs" "$npm_dir/"

work=$(mktemp -d)
cleanup() { rm -rf "$work"; }
trap cleanup EXIT
# The test stops the server and the browser it starts, also when it fails.
TESMARU_BIN="$BUILD_DIR/bin" WORK="$work" SHOTS="$BUILD_DIR/console-shots" \
  timeout 600 node "$npm_dir/console.test.mjs"
