#!/usr/bin/env bash
# Installs everything the build, the tests and the demo need, from Debian's packages.
# Safe to run again: apt-get only adds what is missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config git
  qt6-base-dev libqt6sql6-sqlite libgl-dev
  libpq-dev postgresql-15 postgresql-client-15
  libsqlite3-dev libzip-dev zip unzip
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  locales fonts-dejavu-core xauth xvfb
  adwaita-icon-theme
)

if [ "$(id -u)" -ne 0 ]; then
  echo "install-deps: run as root (apt-get needs it)" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
apt-get -o DPkg::Lock::Timeout=600 update -qq
apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${PACKAGES[@]}" >/dev/null

# The connection's session set-up asks the server for Romanian locales.
if ! locale -a 2>/dev/null | grep -qi '^ro_RO\.utf-\?8$'; then
  sed -i 's/^# *\(ro_RO.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^ro_RO.UTF-8 UTF-8' /etc/locale.gen || echo 'ro_RO.UTF-8 UTF-8' >> /etc/locale.gen
  locale-gen >/dev/null
fi
