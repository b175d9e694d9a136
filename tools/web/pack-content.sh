#!/usr/bin/env bash
# pack-content.sh CONTENT OUT: copies the content folder to OUT for the browser's package, the
# stage's pictures (Backgrounds/, Skeletons/) re-encoded with a palette by pngquant where that
# keeps them looking the same (quality 80-100; a picture that would lose more, or not shrink,
# stays as it is). Without pngquant the copy is plain.
set -euo pipefail
content=$1
out=$2
rm -rf "$out"
cp -r "$content" "$out"
if ! command -v pngquant >/dev/null; then
  echo "pack-content.sh: pngquant is not installed; the pictures go as they are" >&2
  exit 0
fi
jobs=$(( $(nproc) < 4 ? $(nproc) : 4 ))
# Exit status 98 and 99: a picture kept as it was (not smaller, or the quality not reached).
find "$out/Backgrounds" "$out/Skeletons" -name '*.png' -print0 |
  xargs -0 -P"$jobs" -n8 sh -c 'pngquant --force --ext .png --skip-if-larger --quality 80-100 --speed 3 -- "$@"; s=$?; [ $s -eq 0 ] || [ $s -eq 98 ] || [ $s -eq 99 ]' sh
