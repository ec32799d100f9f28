#!/usr/bin/env bash
# Follows "Debian, step by step" of docs/sysop.md as written: its indented
# command lines, in order, with a temporary prefix for /usr/local, a spool
# directory for /var/spool/ftn, a folder for /etc and one for /tmp/point,
# the current user for binkd's user (sudo and "sudo -u ftn" left out), a
# free loopback port for the example's, and:
#   - apt-get and systemctl are not run; "systemctl restart binkd" starts
#     binkd on the written /etc/binkd/binkd.cfg in the background instead;
#   - the cron line written is run once as cron would run it (its PATH);
#   - the systemd units copied are checked with systemd-analyze verify
#     where that is installed.
# Then: the test request's file arrived, binkd logged the run's rc=0, the
# robot answered from the home the procedure made.
# Usage: debian_procedure_test.sh BUILD_DIR
set -uo pipefail
build=$(cd "${1:?build directory}" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/kelvor-debian.XXXXXX")
binkd_pid=""
cleanup() {
  if [ -n "$binkd_pid" ]; then
    kill "$binkd_pid" 2>/dev/null
    wait "$binkd_pid" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT
# Stopped from outside (ctest's timeout, ^C): binkd and the folder go too.
trap 'exit 1' TERM INT
prefix="$work/prefix"
spool="$work/spool"
etc="$work/etc"
point="$work/point"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
for tool in binkd crashmail; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (scripts/install-deps.sh)"; exit 1; }
done
mkdir -p "$etc/binkd" "$etc/cron.d" "$etc/systemd/system" "$(dirname "$spool")"
printf '# the package sample\nexec "d:\\\\fido\\\\allfix\\\\allfix.exe RP -SRIF *S" *.req\n' \
  >"$etc/binkd/binkd.cfg"
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')

# The indented command lines of the section, without their comments.
procedure_commands() {
  awk '/^## /{inside = ($0 == "## Debian, step by step")} /^### /{inside = 0}
       inside && /^       [^ ]/' "$source_dir/docs/sysop.md" | sed -e 's/^       //'
}
commands=$(procedure_commands)
[ -n "$commands" ] || fail "no commands in the guide's \"Debian, step by step\""

start_binkd() {
  sed -i "s/24554/$port/" "$etc/binkd/binkd.cfg"
  binkd -s "$etc/binkd/binkd.cfg" >"$work/binkd.out" 2>&1 &
  binkd_pid=$!
  for _ in $(seq 100); do
    grep -q "listen on 127.0.0.1:$port" "$spool/log/binkd.log" 2>/dev/null && return 0
    sleep 0.1
  done
  fail "binkd does not listen: $(cat "$work/binkd.out" "$spool/log/binkd.log" 2>/dev/null)"
}

while IFS= read -r line; do
  [ -n "$line" ] || continue
  run=${line//sudo -u ftn /}
  run=${run//sudo /}
  run=${run//\/usr\/local/$prefix}
  run=${run//\/var\/spool\/ftn/$spool}
  run=${run//\/etc\//$etc/}
  run=${run//\/tmp\/point/$point}
  run=${run//-B build/-B $build}
  run=${run//--build build/--build $build}
  run=${run//--install build/--install $build --prefix $prefix}
  echo "guide: $line"
  case "$line" in
    *apt-get*) continue ;;
    *"systemctl restart binkd"*) start_binkd; continue ;;
    *systemctl*) continue ;;
  esac
  cd /
  case "$line" in
    cmake\ -S*) cd "$source_dir" ;;
  esac
  out=$(PATH="$prefix/bin:$PATH" bash -c "$run" </dev/null 2>&1)
  rc=$?
  [ "$rc" -eq 0 ] || fail "guide: '$line' ended with $rc: $out"
  # The requesting node polls the port of this test.
  [ -f "$point/binkd.cfg" ] && sed -i "s/24554/$port/" "$point/binkd.cfg"
done <<<"$commands"

# The test request: the file in the requesting node's inbound, binkd ran the
# installed kelvor and logged rc=0, the robot logged the run in its home.
cmp -s "$point/inbound/readme.txt" "$spool/kelvor/files/soft/readme.txt" ||
  fail "the test request's readme.txt did not arrive: $(ls "$point/inbound" 2>&1)"
binkd_log=$(cat "$spool/log/binkd.log" 2>/dev/null)
grep -q "executing \`KELVOR_HOME=$spool/kelvor $prefix/bin/kelvor --srif " <<<"$binkd_log" ||
  fail "binkd did not run the installed kelvor: $binkd_log"
grep -q 'rc=0$' <<<"$binkd_log" || fail "binkd logged no rc=0: $binkd_log"
[ -f "$spool/kelvor/kv.log" ] || fail "the request run wrote no kv.log into the home"
ls "$spool/kelvor/netmail/in/"*.msg >/dev/null 2>&1 && fail "the sample requests are still in the home"
grep -q "^NetmailIn=$spool/netmail" "$spool/kelvor/kelvor.cfg" ||
  fail "the home's kelvor.cfg is not the wiring's: $(grep Netmail "$spool/kelvor/kelvor.cfg")"

# The cron line, run as cron runs it: cron's PATH, the fields after the user.
cron_line=$(cat "$etc/cron.d/kelvor" 2>/dev/null)
cron_command=$(awk '{for (i = 7; i <= NF; ++i) printf "%s%s", $i, (i < NF ? " " : "")}' <<<"$cron_line")
if [ -z "$cron_command" ]; then
  fail "no cron line written"
else
  env -i PATH=/usr/bin:/bin HOME="$work" sh -c "$cron_command"
  rc=$?
  [ "$rc" -eq 0 ] || fail "the cron line ended with $rc: $(cat "$spool/log/after-toss.log" 2>/dev/null)"
  # The test request's file counts in the day's traffic: "replies sent today".
  grep -Eq "^kelvor: (nothing|replies) sent today$" "$spool/log/after-toss.log" 2>/dev/null ||
    fail "after-toss.sh did not run kelvor: $(cat "$spool/log/after-toss.log" 2>/dev/null)"
  iconv -f CP866 -t UTF-8 "$spool/kelvor/kv.log" | tail -n 1 | grep -q "Orm Kelvor завершил работу успешно" ||
    fail "the netmail scan of after-toss.sh did not end normally"
fi

# The systemd units as copied: the service runs the installed after-toss.sh.
units="$etc/systemd/system"
for unit in kelvor-after-toss.service kelvor-after-toss.timer kelvor-after-toss.path; do
  [ -f "$units/$unit" ] || fail "not copied: $unit"
done
grep -qx "ExecStart=$prefix/share/doc/kelvor/ftn/after-toss.sh" "$units/kelvor-after-toss.service" ||
  fail "the service does not run the installed after-toss.sh: $(grep ExecStart "$units/kelvor-after-toss.service")"
if command -v systemd-analyze >/dev/null; then
  out=$(cd "$units" && MANPATH="$prefix/share/man:" systemd-analyze verify \
        kelvor-after-toss.service kelvor-after-toss.timer kelvor-after-toss.path 2>&1)
  [ $? -eq 0 ] && [ -z "$out" ] || fail "systemd-analyze verify: $out"
else
  echo "systemd-analyze is not installed: the units are not verified"
fi

[ "$failures" -eq 0 ] && echo "the Debian procedure checked"
exit $((failures > 0))
