#!/usr/bin/env bash
# Installs everything the build and the tests need on Debian 12.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends \
    build-essential cmake ninja-build pkg-config ccache patch \
    juce-modules-source libgtest-dev \
    xvfb xauth x11-utils fonts-dejavu-core fontconfig-config \
    openbox twm xfonts-75dpi xfonts-100dpi xdotool wmctrl \
    lilv-utils lv2-dev sordi \
    clang libclang-rt-14-dev locales >/dev/null
# A decimal-comma locale, so the tests can show that typed values do not depend
# on the process locale.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    $SUDO localedef -i de_DE -f UTF-8 de_DE.UTF-8 || echo "note: no de_DE.UTF-8 locale; the locale test will skip"
fi
