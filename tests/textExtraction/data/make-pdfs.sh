#!/bin/sh
# Rebuilds the PDF fixtures of this folder from their sources.
set -e
cd "$(dirname "$0")"
export SOURCE_DATE_EPOCH=1600000000 FORCE_SOURCE_DATE=1
work=$(mktemp -d)
for tex in styled twocolumn margincolumn accents accentsunder ogonekapart ogonekmarks marksbefore smallcaps smallcaps-kerned infotitle \
    infotitle-pdfdoc scripts scripts-apart scripts-overprinted overprint outputintent orcidmarks \
    orcidmarks-notes ogonekmark; do
    pdflatex -interaction=batchmode -output-directory "$work" "$tex.tex" >/dev/null
    cp "$work/$tex.pdf" .
done
# Without cm-super's outlines T1-encoded Computer Modern is drawn from bitmaps (Type 3 fonts).
mkdir "$work/map"
grep -v cm-super "$(kpsewhich pdftex.map)" >"$work/map/pdftex.map"
for tex in bitmapfonts bitmapsizes; do
    TEXFONTMAPS="$work/map:" pdflatex -interaction=batchmode -output-directory "$work" "$tex.tex" >/dev/null
    cp "$work/$tex.pdf" .
done
# TeX's original encoding is drawn from bitmaps when Computer Modern's outlines are left out too.
grep -v -e cm-super -e '^cm' "$(kpsewhich pdftex.map)" >"$work/map/pdftex.map"
TEXFONTMAPS="$work/map:" pdflatex -interaction=batchmode -output-directory "$work" ot1bitmap.tex >/dev/null
cp "$work/ot1bitmap.pdf" .
rm -rf "$work"
python3 make-xmp-pdfs.py
python3 make-type3-pdf.py
python3 make-marksapart-pdf.py
