#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need,
# only when something is missing. "install-deps.sh demo" installs only what
# building the server and showing its replies need.
set -euo pipefail
packages=(cmake g++ make libgtest-dev libgmock-dev libncurses-dev python3)
if [ "${1:-}" != demo ]; then
  packages+=(tmux crashmail binkd strace clang libclang-rt-14-dev)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
