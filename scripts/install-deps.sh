#!/usr/bin/env bash
# Installs every Debian package that building, testing and running Tessarine needs.
# Idempotent: when everything is present it only checks and returns.
set -euo pipefail

PACKAGES=(
  g++ cmake make pkg-config clang-format
  clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libwxgtk3.2-dev libcairo2-dev libpango1.0-dev libfontconfig-dev
  xvfb xauth xdotool x11-utils imagemagick xclip libx11-dev openbox
  libxml2-dev
  libreoffice-writer-nogui
  xdg-utils xterm poppler-utils
  fonts-dejavu-core
  tango-icon-theme
  python3
  tzdata
  util-linux
  libssl-dev openssl
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive

if [ ${#missing[@]} -gt 0 ]; then
  echo "install-deps: installing ${missing[*]}"
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The signing tool: Debian 12's own is too old (no PowerShell files, no
# password on standard input), so it comes from the backports.
signer_is_recent() {
  local v
  v=$(osslsigncode --version 2>/dev/null | sed -n '1s/^osslsigncode \([0-9]*\)\.\([0-9]*\).*/\1 \2/p')
  [ -n "$v" ] || return 1
  set -- $v
  [ "$1" -gt 2 ] || { [ "$1" -eq 2 ] && [ "$2" -ge 9 ]; }
}
if ! signer_is_recent; then
  echo "install-deps: installing osslsigncode 2.9 or later from bookworm-backports"
  # The backports come from the mirror the machine already uses for Debian.
  mirror=$(cat /etc/apt/sources.list.d/*.sources 2>/dev/null | awk '/^URIs:/ {u=$2} /^Suites:.*bookworm( |$)/ && u {print u; exit}')
  [ -n "$mirror" ] || mirror=$(awk '$1 == "deb" && $3 == "bookworm" {print $2; exit}' /etc/apt/sources.list 2>/dev/null)
  [ -n "$mirror" ] || { echo "install-deps: no Debian mirror configured for bookworm" >&2; exit 1; }
  echo "deb $mirror bookworm-backports main" | $SUDO tee /etc/apt/sources.list.d/tsr-backports.list >/dev/null
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends -t bookworm-backports osslsigncode
  signer_is_recent || { echo "install-deps: osslsigncode 2.9 or later is needed" >&2; exit 1; }
fi
