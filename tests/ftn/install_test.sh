#!/usr/bin/env bash
# Installs a build into a temporary prefix and checks the installation: the
# files land where a Linux system expects them, and the installed programs
# work from another directory, the server with KELVOR_HOME on a copy of the
# installed example home.
# Usage: install_test.sh BUILD_DIR
set -uo pipefail
build=${1:?build directory}
work=$(mktemp -d "${TMPDIR:-/tmp}/kelvor-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

if ! cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
  cat "$work/install.log"
  fail "cmake --install"
  exit 1
fi

for f in bin/kelvor bin/kelconf share/kelvor/kelvor.lng \
         share/kelvor/home/kelvor.cfg share/kelvor/home/kelvor.lng \
         share/kelvor/home/kvmsg.tpl share/kelvor/home/files/soft/readme.txt \
         share/kelvor/home/netmail/in/1.msg share/kelvor/lang/menu_en.txt \
         share/man/man1/kelvor.1 share/man/man1/kelconf.1 \
         share/doc/kelvor/README.md share/doc/kelvor/sysop.md share/doc/kelvor/ftn/crashmail.prefs \
         share/doc/kelvor/ftn/binkd.cfg share/doc/kelvor/ftn/kelvor.cfg; do
  [ -f "$prefix/$f" ] || fail "not installed: $f"
done
for f in bin/kelvor bin/kelconf share/doc/kelvor/ftn/after-toss.sh; do
  [ -x "$prefix/$f" ] || fail "not executable: $f"
done
cmp -s "$build/kelvor.lng" "$prefix/share/kelvor/home/kelvor.lng" ||
  fail "the example home's kelvor.lng differs from the built one"

# The server from another directory: KELVOR_HOME names the home, and the
# example configuration's drive K: is the directory that holds it.
cp -r "$prefix/share/kelvor/home" "$work/home"
cd /
out=$(KELVOR_DRIVE_K="$work" KELVOR_HOME="$work/home" "$prefix/bin/kelvor" </dev/null 2>&1)
rc=$?
[ "$rc" -eq 1 ] || fail "installed kelvor ended with $rc, expected 1 (replies sent): $out"
replies=$(find "$work/home/netmail/out" -name '*.msg' | wc -l)
[ "$replies" -gt 0 ] || fail "installed kelvor wrote no replies"
[ -f "$work/home/kelvor.log" ] || fail "installed kelvor wrote no log into its home"
case "$out" in
  *$'\e'*) fail "escape sequences in the output of a run without a terminal" ;;
esac

out=$("$prefix/bin/kelconf" '/?' </dev/null 2>&1)
rc=$?
[ "$rc" -eq 0 ] || fail "installed kelconf /? ended with $rc"
case "$out" in
  *"Usage: kelconf"*) ;;
  *) fail "installed kelconf /? shows no usage line: $out" ;;
esac

if command -v man >/dev/null; then
  for page in kelvor kelconf; do
    warnings=$(MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/$page.1" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man page $page.1: $warnings"
  done
fi

[ "$failures" -eq 0 ] && echo "installation checked"
exit $((failures > 0))
