#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need,
# only when something is missing.
set -euo pipefail
packages=(cmake g++ make libgtest-dev libgmock-dev libncurses-dev tmux crashmail binkd strace python3
          clang libclang-rt-14-dev)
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
