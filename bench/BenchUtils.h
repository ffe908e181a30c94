#pragma once

#include <QString>

// Small helpers shared by the benchmark programs.
namespace BenchUtils {

// Peak resident set size of this process so far, in MiB.
double peakResidentMiB();

// Writes one line to standard output at once, so that a reader sees it even if the program
// is ended abruptly afterwards.
void printLine(const QString &line);

// Splits a library file path ("…/name.sqlite") into the data directory and the key under which
// the store names its file; false when the name does not end in ".sqlite".
bool splitLibraryPath(const QString &filePath, QString *dataDirectory, QString *key);

} // namespace BenchUtils
