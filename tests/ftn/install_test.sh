#!/usr/bin/env bash
# Installs a build into a temporary prefix and checks the installation: the
# files land where a Linux system expects them, the commands of the README's
# "Installing" section work as written (run from another directory, with
# only the prefix /usr/local, the home /srv/fido/kelvor and "sudo" replaced),
# and the installed programs find what was installed with them.
# Usage: install_test.sh BUILD_DIR
set -uo pipefail
build=$(cd "${1:?build directory}" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/kelvor-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The indented command lines of the README's "## Installing" section, with
# their trailing comments; "cmake ... build" names this test's build folder.
readme_commands() {
  awk '/^## /{inside = ($0 == "## Installing")} inside && /^    [^ ]/' "$source_dir/README.md" |
    sed -e 's/^    //' -e 's/  *# .*$//'
}
commands=$(readme_commands)
[ -n "$commands" ] || fail "no commands in the README's Installing section"
home="$work/srv/fido/kelvor"
mkdir -p "$(dirname "$home")"
while IFS= read -r line; do
  [ -n "$line" ] || continue
  run=${line//sudo /}
  run=${run//\/usr\/local/$prefix}
  run=${run//\/srv\/fido\/kelvor/$home}
  # The build folder of the README is "build" in the source tree.
  run=${run//-B build/-B $build}
  run=${run//--build build/--build $build}
  run=${run//--install build/--install $build}
  case "$run" in
    *"--install $build"*) run="$run --prefix $prefix" ;;
  esac
  echo "README: $line"
  cd /
  case "$line" in
    cmake\ -S*) cd "$source_dir" ;;
  esac
  out=$(PATH="$prefix/bin:$PATH" bash -c "$run" </dev/null 2>&1)
  rc=$?
  case "$line" in
    *" kelvor"|*" kelvor "*)
      # The example home answers its sample requests: something was sent.
      [ "$rc" -eq 1 ] || fail "README: '$line' ended with $rc, expected 1: $out"
      case "$out" in *$'\e'*) fail "escape sequences in the output of a run without a terminal" ;; esac
      ;;
    *) [ "$rc" -eq 0 ] || fail "README: '$line' ended with $rc: $out" ;;
  esac
done <<<"$commands"
grep -q -- '--install' <<<"$commands" || fail "the README installs nothing"
grep -q 'KELVOR_HOME=.* kelvor' <<<"$commands" || fail "the README starts no server"

for f in bin/kelvor bin/kelconf share/kelvor/kelvor.lng share/kelvor/kelvor_en.lng \
         share/kelvor/home/kelvor.cfg share/kelvor/home/kelvor.lng \
         share/kelvor/home/kvmsg.tpl share/kelvor/home/files/soft/readme.txt \
         share/kelvor/home/netmail/in/1.msg share/kelvor/lang/menu_en.txt \
         share/kelvor/home-en/kelvor.cfg share/kelvor/home-en/language.cfg \
         share/kelvor/home-en/kvmsg.tpl share/kelvor/home-en/netmail/in/1.msg \
         share/kelvor/templates/ru/kvmsg.tpl share/kelvor/templates/en/kvmsg.tpl \
         share/kelvor/templates/en/kvfreq.tpl \
         share/man/man1/kelvor.1 share/man/man1/kelconf.1 \
         share/doc/kelvor/README.md share/doc/kelvor/sysop.md share/doc/kelvor/ftn/crashmail.prefs \
         share/doc/kelvor/ftn/binkd.cfg share/doc/kelvor/ftn/kelvor.cfg \
         share/doc/kelvor/ftn/requester-binkd.cfg share/doc/kelvor/ftn/requester-crashmail.prefs; do
  [ -f "$prefix/$f" ] || fail "not installed: $f"
done
for f in bin/kelvor bin/kelconf share/doc/kelvor/ftn/after-toss.sh; do
  [ -x "$prefix/$f" ] || fail "not executable: $f"
done
for d in netmail/in netmail/out netmail/queue temp files/soft files/docs faq; do
  [ -d "$prefix/share/kelvor/home/$d" ] || fail "the example home lacks its directory $d"
done
cmp -s "$build/kelvor.lng" "$prefix/share/kelvor/home/kelvor.lng" ||
  fail "the example home's kelvor.lng differs from the built one"
cmp -s "$build/kelvor_en.lng" "$prefix/share/kelvor/kelvor_en.lng" ||
  fail "the installed kelvor_en.lng differs from the built one"
cmp -s "$build/kelvor_en.lng" "$prefix/share/kelvor/home-en/kelvor.lng" ||
  fail "the English example home's kelvor.lng is not the one with the English help"
[ -z "$(find "$prefix/share/kelvor/templates" -type d -name netmail)" ] ||
  fail "the templates directory holds more than the templates"

# The .keep files that keep the example's empty directories in git are no
# part of a home: none installed, none copied into the netmail directories.
keeps=$(find "$prefix/share/kelvor/home" "$home" -name .keep 2>/dev/null)
[ -z "$keeps" ] || fail ".keep files in the installed or copied home: $keeps"

# What the README's server run left in the home.
replies=$(find "$home/netmail/out" -name '*.msg' 2>/dev/null | wc -l)
[ "$replies" -gt 0 ] || fail "the README's kelvor wrote no replies"
[ -f "$home/kv.log" ] || fail "the README's kelvor wrote no kv.log into its home"
# The copied example finds the files of its magic names where it was put.
if iconv -f CP866 -t UTF-8 "$home/kv.log" 2>/dev/null | grep -q 'Магическое имя'; then
  fail "the copied example home misses a magic name's file: $(iconv -f CP866 -t UTF-8 "$home/kv.log" | grep 'Магическое имя')"
fi

# kelconf in a home without kelvor.lng falls back on the installed one and
# names it on its status line.
bare="$work/bare"
mkdir -p "$bare"
cp "$prefix/share/kelvor/home/kelvor.cfg" "$bare/"
cd /
out=$(printf '\033n' | KELVOR_HOME="$bare" "$prefix/bin/kelconf" 2>&1)
rc=$?
[ "$rc" -eq 0 ] || fail "kelconf without kelvor.lng in its home ended with $rc: $out"
out=$(KELVOR_HOME="$bare" "$prefix/bin/kelconf" </dev/null 2>&1)
case "$out" in
  *"No kelvor.lng in the home - using "*"/share/kelvor/kelvor.lng"*) ;;
  *) fail "kelconf does not say which kelvor.lng it uses: $out" ;;
esac
# In English it falls back on the installed file with the English help.
out=$(KELVOR_LANG=en KELVOR_HOME="$bare" "$prefix/bin/kelconf" </dev/null 2>&1)
case "$out" in
  *"No kelvor.lng in the home - using "*"/share/kelvor/kelvor_en.lng"*) ;;
  *) fail "kelconf in English does not take the installed kelvor_en.lng: $out" ;;
esac

for args in '/?' '--help' '-h'; do
  out=$("$prefix/bin/kelconf" "$args" </dev/null 2>&1)
  rc=$?
  [ "$rc" -eq 0 ] || fail "installed kelconf $args ended with $rc"
  case "$out" in
    *"Usage: kelconf"*) ;;
    *) fail "installed kelconf $args shows no usage line: $out" ;;
  esac
done

# What starts kelvor names the kelvor installed with it, not /usr/local or
# the PATH: binkd's exec line, after-toss.sh (cron's PATH has no
# /usr/local/bin), the systemd service, the guide and kelvor(1).
doc="$prefix/share/doc/kelvor"
grep -q "^exec \"KELVOR_HOME=/srv/fido/kelvor $prefix/bin/kelvor --srif \*S\" \*.req$" "$doc/ftn/binkd.cfg" ||
  fail "the installed binkd.cfg does not run $prefix/bin/kelvor: $(grep exec "$doc/ftn/binkd.cfg")"
grep -qx "KELVOR=\${KELVOR:-$prefix/bin/kelvor}" "$doc/ftn/after-toss.sh" ||
  fail "the installed after-toss.sh does not name $prefix/bin/kelvor"
grep -qx "ExecStart=$doc/ftn/after-toss.sh" "$doc/ftn/kelvor-after-toss.service" ||
  fail "the installed service does not run $doc/ftn/after-toss.sh"
grep -q "$prefix/bin/kelvor \\\\-\\\\-srif" "$prefix/share/man/man1/kelvor.1" ||
  fail "kelvor.1 does not show the exec line with $prefix/bin/kelvor"
for f in "$doc/sysop.md" "$doc/README.md" "$doc/ftn/binkd.cfg" "$doc/ftn/after-toss.sh" \
         "$doc/ftn/kelvor-after-toss.service" "$prefix/share/man/man1/kelvor.1"; do
  grep -q '/usr/local/bin/kelvor' "$f" && fail "$f still names /usr/local/bin/kelvor"
done

# The manual pages name the installed files under this prefix.
for page in kelvor kelconf; do
  grep -q "$prefix/share/kelvor" "$prefix/share/man/man1/$page.1" ||
    fail "man page $page.1 does not name $prefix/share/kelvor"
  grep -q '@KELVOR' "$prefix/share/man/man1/$page.1" && fail "man page $page.1 keeps a placeholder"
done
if command -v man >/dev/null; then
  for page in kelvor kelconf; do
    warnings=$(MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/$page.1" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man page $page.1: $warnings"
  done
fi

[ "$failures" -eq 0 ] && echo "installation checked"
exit $((failures > 0))
