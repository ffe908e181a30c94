#pragma once

#include "IndexedLine.h"
#include "Line.h"

#include <QRegExp>
#include <QString>
#include <QVector>

// Title candidates from the four largest font sizes of a page's styled lines, largest first.
// A candidate may span at most maxLines different source lines; one that contains any of the
// words (taken literally, ignoring case) is dropped.
class StyledTitleExtractor
{
public:
    StyledTitleExtractor(const QVector<QString> &words, int maxLines);

    QVector<QString> Extract(const QVector<Line> &lines) const;
    QVector<QString> Extract(const Line &line) const;
    QVector<int> GetTitleFontSizes(const QVector<Line> &lines) const;
    QVector<QString> GetTextByFontSize(const QVector<IndexedLine> &lines, int fontSize) const;
    QVector<IndexedLine> Filter(const QVector<IndexedLine> &candidates) const;

private:
    int m_maxLines;
    QRegExp m_exclusion;
};
