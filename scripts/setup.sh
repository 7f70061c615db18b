#!/usr/bin/env bash
# Installs every Debian package that building, testing and running Tarnwick Updater needs.
# Idempotent: when everything is present it only checks and returns.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ pkg-config clang-format
  # Qt 6 and the libraries on top of it
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools
  qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools qt6-webengine-dev qt6-httpserver-dev
  qt6-websockets-dev qt6-qpa-plugins libqt6opengl6-dev libgl-dev
  # Qt's own texts (file dialogs) in the interface languages
  qt6-translations-l10n
  qcoro-qt6-dev qtkeychain-qt6-dev libssl-dev
  # QML modules the pages load at run time
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-layouts
  qml6-module-qtquick-window qml6-module-qtquick-templates qml6-module-qtquick-dialogs
  qml6-module-qtqml-workerscript qml6-module-qtcore qml6-module-qtwebengine qml6-module-qt-labs-platform
  qml6-module-qt-labs-folderlistmodel
  # the application's two fonts (Open Sans: Latin with the Polish and German letters)
  fonts-open-sans
  # the SVG image plugin for the pages' artwork
  libqt6svg6
  # the start-up test speaks to the X server
  libxcb1-dev
  # tests: a display, a D-Bus session and the Secret Service, benchmark peers
  xvfb xauth dbus dbus-x11 gnome-keyring libsecret-tools curl openssl time
  # tests: the accessibility bus a screen reader reads the window over
  at-spi2-core
  # tests: the desktop entry's validator
  desktop-file-utils
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
