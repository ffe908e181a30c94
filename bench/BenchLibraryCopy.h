#pragma once

#include <QString>

namespace BenchUtils {

// Copies the library file (and its write-ahead log, if any) into folder, under its own name, for
// a run to open in its place, and clears the starts the store has counted on the copy. The store
// writes into every library it opens: each opening is counted, and the opening after a hundred
// counted ones repairs the whole file first. A run on the file it was given would change that
// file and, after enough runs, time the repair instead of an opening; on the copy every run
// starts alike and the file given is never written. Returns the copy's path, or an empty string
// with *error saying why.
QString freshLibraryCopy(const QString &libraryFile, const QString &folder, QString *error);

} // namespace BenchUtils
