#pragma once

#include <QString>

// The text of a PDF's first pages through poppler's text output device alone, as
// `pdftotext -f 1 -l N` reads it: the yardstick of the benchmarks that time our extraction.
// Returns the size of the text (0 when the file cannot be read).
qsizetype popplerFirstPagesText(const QString &path, int pages = 2);
