#!/usr/bin/env bash
# Packs the staged program folder (pondrel.exe with its DLLs and plugins) into the MSI
# installer described by pondrel.wxs, with wixl (Debian: wixl).
#   make-msi.sh <staged folder> <version> <output .msi>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
stage=$(cd "$1" && pwd)
version=$2
out=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

case $out in /*) ;; *) out=$PWD/$out ;; esac
# wixl takes source files by relative names only: everything is named from the work folder.
ln -s "$stage" "$work/stage"
cp "$here/pondrel.ico" "$here/pondrel.wxs" "$work/"
cd "$work"
find stage/ -type f | sort \
    | wixl-heat --prefix stage/ --directory-ref INSTALLDIR --component-group ProgramFiles \
                --var var.StageDir >files.wxs
wixl --arch x64 -D Version="$version" -D StageDir=stage -D IconFile=pondrel.ico \
     -o "$out" pondrel.wxs files.wxs
