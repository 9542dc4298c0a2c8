#!/usr/bin/env bash
# Installs everything the build, the tests and the demo need, from Debian's packages.
# Safe to run again: only what is missing is installed, and with all there (root or not) it does nothing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config git
  qt6-base-dev qt6-charts-dev libqt6opengl6-dev libqt6sql6-sqlite libgl-dev
  libpq-dev postgresql-15 postgresql-client-15 postgresql-15-plpgsql-check
  libsqlite3-dev libzip-dev zip unzip
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  clang-14 libclang-rt-14-dev
  locales fonts-dejavu-core xauth xvfb
  adwaita-icon-theme xdg-utils
  qt6-webengine-dev libglib2.0-dev
)

MISSING=()
for p in "${PACKAGES[@]}"; do
  status="$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)"
  [ "$status" = "install ok installed" ] || MISSING+=("$p")
done
# The connection's session set-up asks the server for Romanian locales.
has_locale() { locale -a 2>/dev/null | grep -qi '^ro_RO\.utf-\?8$'; }

if [ "${#MISSING[@]}" -eq 0 ] && has_locale; then
  exit 0
fi
if [ "$(id -u)" -ne 0 ]; then
  [ "${#MISSING[@]}" -eq 0 ] || echo "install-deps: missing packages: ${MISSING[*]}" >&2
  has_locale || echo "install-deps: the locale ro_RO.UTF-8 is missing" >&2
  echo "install-deps: run as root to install them (apt-get and locale-gen need it)" >&2
  exit 1
fi

if [ "${#MISSING[@]}" -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get -o DPkg::Lock::Timeout=600 update -qq
  apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${MISSING[@]}" >/dev/null
fi

if ! has_locale; then
  sed -i 's/^# *\(ro_RO.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^ro_RO.UTF-8 UTF-8' /etc/locale.gen || echo 'ro_RO.UTF-8 UTF-8' >> /etc/locale.gen
  locale-gen >/dev/null
fi
