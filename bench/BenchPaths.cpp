#include "BenchUtils.h"

// The only benchmark source that names this checkout's folders: the benchmark programs' own
// objects then stay the same in every checkout, and a shared compiler cache serves them to all.

QString BenchUtils::sourceFolder()
{
    return QString::fromUtf8(QUILLERY_SOURCE_DIR);
}

QString BenchUtils::corpusFolder()
{
    return QString::fromUtf8(QUILLERY_CORPUS_DIR);
}
