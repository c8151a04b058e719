#!/usr/bin/env bash
# The Debian package as a seller gets it: scripts/package builds it from this
# build folder; then, from outside the script, its file list, its menu entry,
# its icons, its pages, and from a scratch root (dpkg -x) the installed
# juhuocang showing the installed pages in its panes and the installed
# juhuocang-cli collecting the demo's shop from the sample marketplace, both
# without writing into their own folder. HOME and the XDG folders point into
# the test's own folder.
#
#   package_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "install test: $*" >&2
  exit 1
}

deb=$(JHC_PACKAGE_BUILD=$build JHC_PACKAGE_OUT=$work/out JHC_PACKAGE_ROOT=$work/root \
  "$source_dir/scripts/package" | tail -n 1)
[ -f "$deb" ] || fail "scripts/package named no package ($deb)"
scratch=$work/root

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in ./usr/bin/juhuocang ./usr/bin/juhuocang-cli ./usr/bin/juhuocang-cli-web \
  ./usr/share/applications/juhuocang.desktop \
  ./usr/share/icons/hicolor/scalable/apps/juhuocang.svg \
  ./usr/share/icons/hicolor/48x48/apps/juhuocang.png \
  ./usr/share/icons/hicolor/128x128/apps/juhuocang.png \
  ./usr/share/juhuocang/pages/help.htm ./usr/share/juhuocang/pages/juhuocang.css \
  ./usr/share/juhuocang/startup.example.ini ./usr/share/juhuocang/services.md; do
  grep -qxF "$f" <<<"$contents" || fail "$f is not in the package"
done
outside=$(grep -v '^\./usr/' <<<"$contents" | grep -vxF './' || true)
[ -z "$outside" ] || fail "files outside /usr: $outside"

entry=$scratch/usr/share/applications/juhuocang.desktop
desktop-file-validate "$entry" || fail "desktop-file-validate refused the menu entry"
grep -qxF 'Name[zh_CN]=聚货仓淘宝店铺货品搬运台' "$entry" || fail "the menu entry has no Chinese name"
grep -qxF 'Categories=Office;Network;' "$entry" || fail "the menu entry's categories"
grep -qxF 'Exec=juhuocang' "$entry" || fail "the menu entry does not start juhuocang"

# PNG width and height from the IHDR chunk.
for size in 48 128; do
  png=$scratch/usr/share/icons/hicolor/${size}x${size}/apps/juhuocang.png
  dims=$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); assert d[:8]==b"\x89PNG\r\n\x1a\n"; print("%dx%d" % struct.unpack(">II", d[16:24]))' "$png") ||
    fail "$png is not a PNG"
  [ "$dims" = "${size}x${size}" ] || fail "$png is $dims"
done

diff -r "$source_dir/share/pages" "$scratch/usr/share/juhuocang/pages" >/dev/null || fail "the installed pages differ from share/pages"
version=$(dpkg-deb -f "$deb" Version)
grep -qF "V$version" "$scratch/usr/share/juhuocang/pages/notice.htm" || fail "the notice page does not name V$version"
dpkg-deb -f "$deb" Depends | grep -q 'libqt6webenginecore6' || fail "the package does not depend on the web engine"
dpkg-deb -f "$deb" Depends | grep -q 'qt6-translations-l10n' || fail "the package does not depend on Qt's Chinese catalogues"

touch "$work/before-run"
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_CACHE_HOME=$work/home/.cache
export QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1

# The installed desktop program, with a configuration that names no page:
# its two panes show the installed pages (the web engine's DevTools list, on
# a loopback port of its own, names what each page shows).
market_pid="" app_pid=""
stop_started() {
  for pid in $app_pid $market_pid; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  app_pid="" market_pid=""
}
trap 'stop_started; rm -rf "$work"' EXIT
"$build/tools/sample-market/sample-market" --port 0 --write-config "$work/market" --ready-file "$work/market/ready" \
  >"$work/market.log" 2>&1 &
market_pid=$!
for _ in $(seq 1 100); do
  [ -s "$work/market/ready" ] && break
  sleep 0.1
done
[ -s "$work/market/ready" ] || fail "the sample marketplace did not come up: $(cat "$work/market.log")"
grep -v 'Page=' "$work/market/startup.ini" >"$work/market/no-pages.ini"
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
QTWEBENGINE_REMOTE_DEBUGGING=127.0.0.1:$port "$scratch/usr/bin/juhuocang" -c "$work/market/no-pages.ini" \
  -d "$work/desktop-data" >"$work/juhuocang.log" 2>&1 &
app_pid=$!
pages=$scratch/usr/share/juhuocang/pages
shown=""
deadline=$((SECONDS + 30))
while [ "$SECONDS" -lt "$deadline" ]; do
  shown=$(python3 - "$port" <<'PY' 2>/dev/null || true
import json, sys, urllib.request
for page in json.load(urllib.request.urlopen("http://127.0.0.1:%s/json" % sys.argv[1], timeout=2)):
    print(page.get("url", ""))
PY
)
  grep -qxF "file://$pages/help.htm" <<<"$shown" && grep -qxF "file://$pages/notice.htm" <<<"$shown" && break
  kill -0 "$app_pid" 2>/dev/null || fail "the installed juhuocang ended: $(cat "$work/juhuocang.log")"
  sleep 0.2
done
grep -qxF "file://$pages/help.htm" <<<"$shown" || fail "the help pane does not show the installed help page: $shown"
grep -qxF "file://$pages/notice.htm" <<<"$shown" || fail "the right pane does not show the installed notice page: $shown"
stop_started

# The installed command-line program, with its web helper beside it, on the
# demo's shop.
export JHC_CLI_BROWSER_STEP_MS=20
JHC_DEMO_BUILD=$build JHC_DEMO_OUT=$work/demo JHC_DEMO_CLI=$scratch/usr/bin/juhuocang-cli \
  "$source_dir/scripts/demo" || fail "the installed juhuocang-cli did not collect the demo's shop"
written=$(find "$scratch" -newer "$work/before-run")
[ -z "$written" ] || fail "the installed program wrote into its own folders: $written"
echo "install test: package $(basename "$deb") checked and run from a scratch root"
