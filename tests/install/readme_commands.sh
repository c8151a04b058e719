#!/usr/bin/env bash
# Runs the commands of README's quick start, as a seller types them, against
# the package unpacked in a scratch root and the sample marketplace:
#
#   readme_commands.sh README SCRATCH_ROOT DEB MARKET_FOLDER MARKET_ITEM_BASE WORK
#
# The Chinese section and the English one must hold the same commands (every
# ```sh block, in order). Each runs in bash with HOME in WORK, the scratch
# root's programs first on PATH and its manual pages on MANPATH, and these
# stand-ins for what a test cannot do on the reader's machine:
# - "sudo apt install ./X.deb" and "su -c 'apt install ./X.deb'" resolve the
#   package's dependencies without installing (apt-get --simulate) on the
#   package scripts/package built, which must be the version the README names;
# - /usr/share/juhuocang is the scratch root's;
# - the example item address is the sample marketplace's item, and after the
#   README's copy of the example configuration the data folder gets the
#   marketplace's (what the reader fills in by hand).
# Every command must succeed, but the resume from an empty failed list, which
# says there is nothing to collect and exits 1.
set -euo pipefail
readme=$1 scratch=$2 deb=$3 market=$4 item_base=$5 work=$6
fail() {
  echo "readme commands: $*" >&2
  exit 1
}
mkdir -p "$work"
python3 - "$readme" "$work" <<'PY'
import re, sys
text = open(sys.argv[1], encoding="utf-8").read()
chinese, sep, rest = text.partition("\n# In English\n")
assert sep, "README has no '# In English' section"
english = rest.split("\n# For developers\n")[0]
blocks = lambda part: re.findall(r"^```sh\n(.*?)^```$", part, flags=re.S | re.M)
zh, en = blocks(chinese), blocks(english)
if zh != en:
    sys.exit("the Chinese and English quick starts hold different commands:\n%s\n---\n%s" % ("".join(zh), "".join(en)))
if not zh:
    sys.exit("no ```sh block in README's quick start")
with open(sys.argv[2] + "/commands", "w", encoding="utf-8") as f:
    f.write("".join(zh))
PY
[ $? -eq 0 ] || fail "README's commands could not be read"

version=$(dpkg-deb -f "$deb" Version)
named=$(grep -o 'juhuocang_[0-9.]*_amd64\.deb' "$readme" | sort -u)
[ "$named" = "juhuocang_${version}_amd64.deb" ] || fail "README names $named, the package is juhuocang_${version}_amd64.deb"
cp "$deb" "$work/juhuocang_${version}_amd64.deb"

home=$work/home
mkdir -p "$home"
item="$item_base/item.htm?id=520000000101"
count=0
while IFS= read -r line; do
  [ -n "$line" ] || continue
  count=$((count + 1))
  command=$line
  case "$command" in
    "sudo apt install ./"*.deb | "su -c 'apt install ./"*".deb'")
      file=${command##*./}
      file=${file%\'}
      command="apt-get install --simulate ./$file"
      ;;
  esac
  command=${command//\/usr\/share\/juhuocang/$scratch/usr/share/juhuocang}
  command=${command//https:\/\/item.taobao.com\/item.htm?id=520000000101/$item}
  set +e
  (cd "$work" && env -u XDG_CONFIG_HOME -u XDG_CACHE_HOME -u XDG_STATE_HOME HOME="$home" \
    PATH="$scratch/usr/bin:$PATH" MANPATH="$scratch/usr/share/man" MANPAGER=cat LANG=C.UTF-8 \
    bash -c "$command") >"$work/out.$count" 2>&1
  code=$?
  set -e
  if [ "$code" -ne 0 ]; then
    if [[ "$line" == "juhuocang-cli -i "* ]] && [ "$code" -eq 1 ] && grep -q 'the item list is empty' "$work/out.$count"; then
      :
    else
      fail "'$line' ended with $code: $(tail -5 "$work/out.$count")"
    fi
  fi
  if [[ "$line" == "cp "*"startup.example.ini "* ]]; then
    for f in startup.ini credentials.txt market-ca.pem; do cp "$market/$f" "$home/.config/juhuocang/options/$f"; done
  fi
done <"$work/commands"
echo "readme commands: all $count of README's quick start ran"
