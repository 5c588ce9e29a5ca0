#!/usr/bin/env bash
# Draws icon-maskable-512.png from icon-512.png (ImageMagick): the dark square without its grey
# frame, at three quarters of its size (a pixel of the picture stays a whole 12 x 12 block), on
# dark grey to every edge. Launchers cut a maskable icon to their own shape and keep at least the
# middle circle of 80 % of its width; the picture lies inside that circle.
set -euo pipefail
cd "$(dirname "$0")"
convert icon-512.png -fill 'rgb(85,85,85)' -opaque 'rgb(128,128,128)' \
    -crop 416x416+48+48 +repage -filter point -resize 312x312 \
    -background 'rgb(85,85,85)' -gravity center -extent 512x512 \
    -strip -define png:compression-level=9 PNG24:icon-maskable-512.png
