#pragma once

#include <QString>

// The two data files of one trained line classifier; an empty path stands for a missing file.
struct LibSvmModelInfo
{
    QString modelFile;
    QString rangeFile;
};
