#pragma once

#include "Line.h"

#include <QList>
#include <QRegExp>
#include <QString>
#include <QVector>

// Author names in the runs of one style outside the page's largest font. Each pattern's first
// capture group is the name; only the first pattern that yields a name in a run is used there,
// and names in a larger font replace those found before.
class StyledAuthorExtractor
{
public:
    StyledAuthorExtractor(const QVector<QString> &namePatterns, const QVector<QString> &skipWords);

    QVector<QString> Extract(const QVector<Line> &lines) const;
    QVector<QString> Extract(const Line &line) const;

private:
    QList<QRegExp> m_namePatterns;
    QRegExp m_skipWords;
};
