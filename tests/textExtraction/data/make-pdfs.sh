#!/bin/sh
# Rebuilds the PDF fixtures of this folder from their sources.
set -e
cd "$(dirname "$0")"
export SOURCE_DATE_EPOCH=1600000000 FORCE_SOURCE_DATE=1
work=$(mktemp -d)
for tex in styled twocolumn accents smallcaps infotitle scripts; do
    pdflatex -interaction=batchmode -output-directory "$work" "$tex.tex" >/dev/null
    cp "$work/$tex.pdf" .
done
rm -rf "$work"
python3 make-xmp-pdfs.py
