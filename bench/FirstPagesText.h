#pragma once

#include <QString>

// The text of a PDF's first pages, read two ways for the benchmarks that compare them. Each
// returns a size of what it read (0 when the file cannot be read), so that no work is skipped.

// poppler's text output device alone, as `pdftotext -f 1 -l N` reads it: the yardstick.
qsizetype popplerFirstPagesText(const QString &path, int pages = 2);

// Our PdfTextExtractor as an import reads a paper: text with format runs (rotated text
// included) and the styled lines of each page.
qsizetype extractorFirstPagesText(const QString &path, int pages = 2);
