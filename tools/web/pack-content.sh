#!/usr/bin/env bash
# pack-content.sh CONTENT OUT STAGE: copies the content folder to OUT for the browser's first
# package, the stage's pictures (Backgrounds/, Skeletons/: never on the home screen) re-encoded
# with a palette by pngquant where that keeps them looking the same (quality 80-100; a picture
# that would lose more, or not shrink, stays as it is; without pngquant they go as they are).
# Those pictures then move to STAGE, the package fetched when a chapter or the wardrobe first
# opens; OUT keeps of each only its PNG signature and header (its size), so that the first
# start lists and checks the content without them.
set -euo pipefail
content=$1
out=$2
stage=$3
rm -rf "$out" "$stage"
cp -r "$content" "$out"
jobs=$(( $(nproc) < 4 ? $(nproc) : 4 ))
if command -v pngquant >/dev/null; then
  # Exit status 98 and 99: a picture kept as it was (not smaller, or the quality not reached).
  find "$out/Backgrounds" "$out/Skeletons" -name '*.png' -print0 |
    xargs -0 -P"$jobs" -n8 sh -c 'pngquant --force --ext .png --skip-if-larger --quality 80-100 --speed 3 -- "$@"; s=$?; [ $s -eq 0 ] || [ $s -eq 98 ] || [ $s -eq 99 ]' sh
else
  echo "pack-content.sh: pngquant is not installed; the pictures go as they are" >&2
fi
(cd "$out" && find Backgrounds Skeletons -name '*.png' -print0) |
  while IFS= read -r -d '' picture; do
    mkdir -p "$stage/$(dirname "$picture")"
    cp "$out/$picture" "$stage/$picture"
    head -c 33 "$stage/$picture" > "$out/$picture"
  done
