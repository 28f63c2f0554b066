# Shared by scripts/test and scripts/play: installs missing Debian packages, configures
# and builds. Sourced, not run.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${TESMARU_BUILD_DIR:-$ROOT/build}"
JOBS="${TESMARU_JOBS:-$(nproc)}"

# Installs the packages of scripts/packages.txt that are missing, as root or through sudo.
ensure_packages() {
  ensure_package_list "$ROOT/scripts/packages.txt"
}

# ensure_package_list FILE...: installs the missing packages named in the files (one a
# line, comments allowed). A test suite that needs more than the build calls it with its
# own list, so scripts/play never installs what only the tests use.
ensure_package_list() {
  local wanted missing=()
  wanted=$(cat "$@" | grep -vE '^\s*(#|$)')
  for p in $wanted; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then return 0; fi
  echo "Installing Debian packages: ${missing[*]}"
  local SUDO=""
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then SUDO="sudo"; else
      echo "error: missing packages (${missing[*]}) and neither root nor sudo is available" >&2
      return 1
    fi
  fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# configure_and_build DIR [cmake args...]
configure_and_build() {
  local dir="$1"; shift
  local launcher=()
  # A compiler cache, when the machine has one, makes rebuilds in other folders cheap.
  if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  cmake -S "$ROOT" -B "$dir" -DCMAKE_BUILD_TYPE="${TESMARU_BUILD_TYPE:-RelWithDebInfo}" "${launcher[@]}" "$@" >/dev/null
  cmake --build "$dir" -j "$JOBS"
}

# install_console_assets DIR: puts the chart library the operator's console serves (uPlot,
# pinned in server/console/web/package-lock.json) into DIR/share/tesmaru/console, beside
# DIR/bin/tesmaru-server, through npm. Without npm the console shows its tables only.
install_console_assets() {
  local dir="$1" web="$1/console-web" out="$1/share/tesmaru/console"
  if ! command -v npm >/dev/null 2>&1; then
    echo "npm not found: the console's economy page will show tables without charts" >&2
    return 0
  fi
  mkdir -p "$web" "$out"
  if ! cmp -s "$ROOT/server/console/web/package-lock.json" "$web/package-lock.json" ||
     [ ! -f "$out/uPlot.iife.min.js" ]; then
    cp "$ROOT/server/console/web/package.json" "$ROOT/server/console/web/package-lock.json" "$web/"
    (cd "$web" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error >/dev/null)
    cp "$web/node_modules/uplot/dist/uPlot.iife.min.js" "$web/node_modules/uplot/dist/uPlot.min.css" \
      "$web/node_modules/uplot/LICENSE" "$out/"
  fi
}
