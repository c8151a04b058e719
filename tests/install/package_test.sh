#!/usr/bin/env bash
# The Debian package as a seller gets it: scripts/package builds it from this
# build folder; then, from outside the script, its file list, its menu entry,
# its icons, its pages, its manual pages (man -l), the copyright file and the
# changelog, the catalogue of Chinese texts, and from a scratch root (dpkg -x)
# the installed juhuocang showing the installed pages in its panes, the
# installed juhuocang-cli collecting the demo's shop from the sample
# marketplace, both without writing into their own folder, the same program
# in a fresh HOME putting its cache and logs where XDG says, and README's
# quick start run command by command. HOME and the XDG folders point into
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
  ./usr/share/juhuocang/startup.example.ini ./usr/share/juhuocang/services.md \
  ./usr/share/man/man1/juhuocang.1.gz ./usr/share/man/man1/juhuocang-cli.1.gz \
  ./usr/share/man/zh_CN/man1/juhuocang.1.gz ./usr/share/man/zh_CN/man1/juhuocang-cli.1.gz \
  ./usr/share/doc/juhuocang/copyright ./usr/share/doc/juhuocang/changelog.gz ./usr/share/doc/juhuocang/README.md \
  ./usr/share/locale/zh_CN/LC_MESSAGES/juhuocang.mo; do
  grep -qxF "$f" <<<"$contents" || fail "$f is not in the package"
done
outside=$(grep -v '^\./usr/' <<<"$contents" | grep -vxF './' || true)
[ -z "$outside" ] || fail "files outside /usr: $outside"

entry=$scratch/usr/share/applications/juhuocang.desktop
validation=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate refused the menu entry: $validation"
[ -z "$validation" ] || fail "desktop-file-validate has something to say about the menu entry: $validation"
grep -qxF 'Name[zh_CN]=聚货仓淘宝店铺货品搬运台' "$entry" || fail "the menu entry has no Chinese name"
grep -q '^Name=[A-Za-z]' "$entry" || fail "the menu entry has no English name"
grep -q '^Keywords=.*Taobao' "$entry" || fail "the menu entry has no English keywords"
grep -q '^Keywords\[zh_CN\]=.*淘宝' "$entry" || fail "the menu entry has no Chinese keywords"
grep -qxF 'Categories=Office;' "$entry" || fail "the menu entry's categories: one main category, Office"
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

# The manual pages render without a complaint from man or groff, each in its
# language, naming the options the programs have.
for page in man1/juhuocang.1.gz man1/juhuocang-cli.1.gz zh_CN/man1/juhuocang.1.gz zh_CN/man1/juhuocang-cli.1.gz; do
  file=$scratch/usr/share/man/$page
  rendered=$(MANWIDTH=80 LANG=C.UTF-8 man -l "$file" 2>"$work/man.err") || fail "man -l $page failed: $(cat "$work/man.err")"
  [ ! -s "$work/man.err" ] || fail "man -l $page: $(cat "$work/man.err")"
  case $page in
    zh_CN/*) heading='名称' ;;
    *) heading='NAME' ;;
  esac
  grep -qx "$heading" <<<"$rendered" || fail "$page has no $heading section"
  grep -qF -- '--data-dir' <<<"$rendered" || fail "$page does not name --data-dir"
done
grep -qF -- 'check\-package' <(zcat "$scratch/usr/share/man/man1/juhuocang-cli.1.gz") ||
  fail "juhuocang-cli(1) does not name --check-package: its options come from --help"

# The copyright file in the machine-readable format, naming the licence of
# every library the programs are linked with; the changelog of this version.
copyright=$scratch/usr/share/doc/juhuocang/copyright
head -n 1 "$copyright" | grep -qxF 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "the copyright file is not in the machine-readable format"
grep -qxF 'Files: *' "$copyright" && grep -qxF 'License: GPL-3+' "$copyright" || fail "the copyright file names no licence for our files"
grep -qF 'GPL-3.0-or-later' "$copyright" || fail "the copyright file does not say GPL-3.0-or-later"
depends=$(dpkg-deb -f "$deb" Depends)
for pair in libqt6:Qt libicu:ICU libcurl:libcurl libssl:OpenSSL libpcre2:PCRE2 libzip:libzip libboost-regex:Boost.Regex; do
  if grep -q "${pair%%:*}" <<<"$depends"; then
    grep -qF "${pair#*:}" "$copyright" || fail "the package depends on ${pair%%:*}, the copyright file does not name ${pair#*:}"
  fi
done
changelog=$(zcat "$scratch/usr/share/doc/juhuocang/changelog.gz" | dpkg-parsechangelog -l - -S Version) ||
  fail "the changelog is not a Debian changelog"
[ "$changelog" = "$(dpkg-deb -f "$deb" Version)" ] || fail "the changelog's version $changelog is not the package's"

# The catalogue: the installed program speaks Chinese under a Chinese locale.
zh_usage=$(LANG=zh_CN.UTF-8 "$scratch/usr/bin/juhuocang-cli" --help | sed -n 1p)
en_usage=$(LANG=C.UTF-8 "$scratch/usr/bin/juhuocang-cli" --help | sed -n 1p)
[ "$en_usage" = 'Usage: juhuocang-cli [OPTIONS] [ADDRESS...]' ] || fail "the installed usage in English: $en_usage"
catalogue=$(msgunfmt "$scratch/usr/share/locale/zh_CN/LC_MESSAGES/juhuocang.mo")
grep -qF "msgstr \"$zh_usage\"" <<<"$catalogue" || fail "the installed usage under zh_CN is not the catalogue's: $zh_usage"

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
# The sample marketplace, writing its configuration and ready file into DIR.
start_market() {
  "$build/tools/sample-market/sample-market" --port 0 --write-config "$1" --ready-file "$1/ready" \
    >"$1.log" 2>&1 &
  market_pid=$!
  for _ in $(seq 1 100); do
    [ -s "$1/ready" ] && break
    sleep 0.1
  done
  [ -s "$1/ready" ] || fail "the sample marketplace did not come up: $(cat "$1.log")"
}
start_market "$work/market"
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

# In a fresh HOME without XDG variables: the data folder in ~/.config, the
# category cache in ~/.cache/juhuocang, the run log in ~/.local/state.
start_market "$work/market2"
fresh=$work/fresh-home
mkdir -p "$fresh/.config/juhuocang/options"
for f in startup.ini credentials.txt market-ca.pem; do cp "$work/market2/$f" "$fresh/.config/juhuocang/options/$f"; done
market_host=$(sed -n 's/^market=//p' "$work/market2/ready")
[ -n "$market_host" ] || fail "the sample marketplace's ready file names no market host"
item_base=http://$market_host
(unset XDG_CONFIG_HOME XDG_CACHE_HOME XDG_STATE_HOME
  HOME=$fresh "$scratch/usr/bin/juhuocang-cli" -q -o "$work/fresh.csv" "$item_base/item.htm?id=520000000101") \
  >"$work/fresh.log" 2>&1 || fail "the installed juhuocang-cli in a fresh HOME: $(cat "$work/fresh.log")"
ls "$fresh/.cache/juhuocang/"*.txt >/dev/null 2>&1 || fail "no category cache in ~/.cache/juhuocang: $(ls -R "$fresh")"
log=$(ls "$fresh/.local/state/juhuocang/logs/"*.log 2>/dev/null) || fail "no run log in ~/.local/state/juhuocang/logs"
grep -qF "Run log: $log" "$work/fresh.log" || fail "the run did not name its log $log: $(cat "$work/fresh.log")"
left=$(find "$fresh/.config/juhuocang/options" -name '*.log' -o -name '[0-9]*.txt')
[ -z "$left" ] || fail "cache or logs in the data folder: $left"

"$(dirname "$0")/readme_commands.sh" "$source_dir/README.md" "$scratch" "$deb" "$work/market2" "$item_base" \
  "$work/readme" || fail "README's quick start"
stop_started

written=$(find "$scratch" -newer "$work/before-run")
[ -z "$written" ] || fail "the installed program wrote into its own folders: $written"
echo "install test: package $(basename "$deb") checked and run from a scratch root"
