#!/usr/bin/env bash
# Installs the Debian packages the web build needs beside the native ones: the compiler, the
# host tools that unpack and prepare the libraries' sources, and the browser that loads the page
# in tests (with sqlite3, which reads the saves it kept), and brotli and pngquant, which make the
# page's files smaller at build time. Skips what is present.
set -euo pipefail
packages=(emscripten nodejs python3 dpkg-dev tcl cmake ninja-build gcc make chromium brotli pngquant sqlite3)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y "${missing[@]}"
fi
