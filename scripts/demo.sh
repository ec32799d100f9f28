#!/usr/bin/env bash
# Builds the server and runs it once on a copy of the example home
# (examples/home) in a fresh temporary directory, then shows what it did:
# the exit code, the log and the reply messages it wrote.
#
# The example configuration names its directories without a drive
# (netmail\in, files\soft, ...): they lie in the home, so the copy works
# wherever it is put, with nothing but KELVOR_HOME.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
BUILD_DIR=${BUILD_DIR:-build}

scripts/install-deps.sh demo
# Only the server: the demo runs nothing else (scripts/test.sh builds the rest).
echo "=== Building the server ($BUILD_DIR/kelvor): on a fresh machine this takes a few minutes"
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} ${CMAKE_ARGS:-} >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)" --target kelvor
kelvor=$(cd "$BUILD_DIR" && pwd)/kelvor

work=$(mktemp -d "${TMPDIR:-/tmp}/kelvor-demo.XXXXXX")
cp -r examples/home "$work/home"
home="$work/home"
# The .keep files only keep empty directories in git; a home has none.
find "$home" -name .keep -type f -delete
# Every directory the example configuration names (the copy has them all;
# a home made by hand needs them too).
mkdir -p "$home/netmail/in" "$home/netmail/out" "$home/netmail/queue" "$home/temp" \
         "$home/files/soft" "$home/files/docs" "$home/faq"

echo
echo "=== Running the server in $home"
echo "=== Requests waiting in netmail/in:"
python3 "$repo/examples/show_messages.py" "$home"/netmail/in/*.msg | grep -E '^(File|From|To|Subject):' || true
echo
set +e
KELVOR_HOME="$home" "$kelvor" </dev/null
code=$?
set -e

echo
echo "=== Exit code: $code (1: something was sent today, 0: nothing sent, 4/5: errors)"
echo
echo "=== Log (kv.log):"
if [ -f "$home/kv.log" ]; then
  iconv -f CP866 -t UTF-8 "$home/kv.log" | tr -d '\r'
else
  echo "(no log written)"
fi

echo
echo "=== Replies written to netmail/out:"
shopt -s nullglob
replies=("$home"/netmail/out/*.msg)
if [ ${#replies[@]} -eq 0 ]; then
  echo "(none)"
else
  python3 "$repo/examples/show_messages.py" "${replies[@]}"
fi

echo
echo "=== Other files the run left in the home:"
for f in kelvor.que kelvor.sta debug.res; do
  if [ -f "$home/$f" ]; then
    echo "--- $f"
    iconv -f CP866 -t UTF-8 "$home/$f" | tr -d '\r'
  fi
done
ls "$home/temp" | sed 's/^/--- temp\//' || true
echo
echo "The demo home stays in $work for a closer look."
