#!/bin/sh
# pondrel - tray launcher. SPDX-License-Identifier: MIT
# Renders the hand-drawn SVG pictures to the PNGs that the program bundles, so that the
# program itself needs no SVG support. Needs ImageMagick with rsvg-convert (librsvg2-bin).
set -eu
cd "$(dirname "$0")"
python3 make_actions.py
for size in 16 22 24 32 48 64 128 256; do
    convert -background none -density 384 pondrel.svg -define png:exclude-chunks=date,time -resize "${size}x${size}" "PNG32:pondrel-$size.png"
done
# 22 pixels for a scale of 1, 33 and 44 for 1.5 and 2: Qt picks the one that fits the screen.
for svg in actions/*.svg; do
    convert -background none -density 384 "$svg" -define png:exclude-chunks=date,time -resize 22x22 "PNG32:${svg%.svg}.png"
    for size in 33 44; do
        convert -background none -density 384 "$svg" -define png:exclude-chunks=date,time -resize "${size}x${size}" "PNG32:${svg%.svg}-$size.png"
    done
done
