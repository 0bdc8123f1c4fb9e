#!/usr/bin/env bash
# Renders the committed icon files from their SVG sources; run after changing a picture.
#   dist/make-icons.sh
# Needs rsvg-convert (librsvg2-bin) and ImageMagick's convert.
#   dist/linux/icons/<mime icon>-<size>.png   the file-type icons for the hicolor theme
#   dist/windows/pondrel.ico                  the application icon of pondrel.exe
set -euo pipefail
cd "$(dirname "$0")/.."

sizes=(16 22 24 32 48 64 128 256)
for svg in dist/linux/icons/*.svg; do
    base=${svg%.svg}
    for size in "${sizes[@]}"; do
        rsvg-convert -w "$size" -h "$size" "$svg" -o "$base-$size.png"
    done
done

# The application's own renderings, from the sizes Windows shows.
app=src/forms/icons/pondrel
convert "$app-16.png" "$app-24.png" "$app-32.png" "$app-48.png" "$app-64.png" "$app-256.png" \
    dist/windows/pondrel.ico
