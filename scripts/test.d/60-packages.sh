#!/usr/bin/env bash
# Builds the .deb packages of the game and the server from a Release build of the shipped
# programs alone (no tests), checks them with lintian and checks the files they install
# (desktop entry, AppStream metainfo, systemd unit), then unpacks the game package into a
# temporary root and plays a level with it there, against its bundled server, so that a
# path that works only in the build folder fails here. Nothing is installed on the machine.
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
ensure_package_list "$ROOT/scripts/test.d/60-packages.txt"

PKG_BUILD="${BUILD_DIR}-packages"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# The hardening flags Debian builds its own packages with.
CFLAGS=$(dpkg-buildflags --get CFLAGS)
CXXFLAGS=$(dpkg-buildflags --get CXXFLAGS)
CPPFLAGS=$(dpkg-buildflags --get CPPFLAGS)
LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
start=$SECONDS
TESMARU_BUILD_TYPE=Release configure_and_build "$PKG_BUILD" -DTESMARU_BUILD_TESTS=OFF -DTESMARU_BUILD_BENCH=OFF \
  -DTESMARU_SANITIZE=OFF -DTESMARU_ENGINE_ONLY=OFF -DCMAKE_INSTALL_PREFIX=/usr -DTESMARU_INSTALL_GAMEDIR=games \
  "-DCMAKE_C_FLAGS=$CFLAGS $CPPFLAGS" "-DCMAKE_CXX_FLAGS=$CXXFLAGS $CPPFLAGS" \
  "-DCMAKE_EXE_LINKER_FLAGS=$LDFLAGS"
echo "packages: release build in $((SECONDS - start)) s"

rm -f "$PKG_BUILD"/*.deb
(cd "$PKG_BUILD" && cpack -G DEB >"$WORK/cpack.log") || { cat "$WORK/cpack.log"; exit 1; }
game=$(ls "$PKG_BUILD"/tesmaru_*.deb)
server=$(ls "$PKG_BUILD"/tesmaru-server_*.deb)
echo "packages: $(basename "$game") $(basename "$server")"

status=0
fail() { echo "packages: FAILED: $*" >&2; status=1; }

# lintian: no error (warnings are printed for the record). It runs as root only with --allow-root.
lintian_args=(--tag-display-limit 0)
[ "$(id -u)" -eq 0 ] && lintian_args+=(--allow-root)
for deb in "$game" "$server"; do
  if ! lintian "${lintian_args[@]}" "$deb" >"$WORK/lintian.log" 2>&1; then
    cat "$WORK/lintian.log"
    fail "lintian reports errors on $(basename "$deb")"
  else
    cat "$WORK/lintian.log"
  fi
done

root="$WORK/root"
dpkg-deb -x "$game" "$root"
dpkg-deb -x "$server" "$root"
app=org.tesmaru.Tesmaru
desktop-file-validate "$root/usr/share/applications/$app.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net --explain "$root/usr/share/metainfo/$app.metainfo.xml" ||
  fail "appstreamcli validate"
for size in 32 48 64 128 256; do
  [ -s "$root/usr/share/icons/hicolor/${size}x${size}/apps/$app.png" ] || fail "no ${size}px icon"
done
# The unit is checked against the unpacked tree, so its programs must be there; the tree
# gets the system's kill, which the unit's reload uses, and its man page is looked up there.
unit="$root/usr/lib/systemd/system/tesmaru-server.service"
ln -s usr/bin "$root/bin"
cp /bin/kill "$root/usr/bin/kill"
MANPATH="$root/usr/share/man" systemd-analyze verify --root="$root" --recursive-errors=no "$unit" ||
  fail "systemd-analyze verify"
# The hardening: an exposure of 2.0 at most on systemd's 0 to 10 scale.
systemd-analyze security --offline=yes --threshold=20 --root="$root" "$unit" >"$WORK/security.log" 2>&1 ||
  { cat "$WORK/security.log"; fail "systemd-analyze security: the service is exposed more than 2.0"; }
tail -n 1 "$WORK/security.log"
[ -x "$root/usr/games/tesmaru" ] || fail "the game is not in /usr/games"
for page in man6/tesmaru.6.gz man1/tesmaru-server.1.gz man1/tesmaru-content.1.gz; do
  LC_ALL=C.UTF-8 man --warnings -l "$root/usr/share/man/$page" >/dev/null 2>"$WORK/man.log" || fail "man $page"
  if [ -s "$WORK/man.log" ]; then cat "$WORK/man.log"; fail "man warns on $page"; fi
done

# The game from its package alone, unpacked somewhere else: its settings, content and bundled
# server must be found from its own prefix.
game_root="$WORK/game-root"
dpkg-deb -x "$game" "$game_root"
export HOME="$WORK/home"
mkdir -p "$HOME"
unset XDG_DATA_HOME
if ! "$game_root/usr/games/tesmaru" --headless --bot --levels 1 --summary "$WORK/summary.json" >"$WORK/play.log" 2>&1; then
  tail -n 40 "$WORK/play.log"
  fail "the unpacked game did not play its level"
elif ! grep -q '"levels_won": *1[,}]' "$WORK/summary.json"; then
  cat "$WORK/summary.json"
  fail "the unpacked game's summary shows no level won"
fi
exit $status
