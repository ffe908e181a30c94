#pragma once

#include "Line.h"

#include <QHash>
#include <QList>
#include <QRegExp>
#include <QSet>
#include <QString>
#include <QVector>

class JournalInfo;

// Author names among the style blocks of a page below its title block: the blocks are split at
// commas, semicolons, "and" and "&", and a piece is a name when one of eight fixed patterns
// matches all of it (letters of any alphabet with capitals, the particles of the usual family
// names: van der, von, de la, dos, ...), it holds no skip word and it is not a known journal's
// name.
class StyledAuthorExtractor3
{
public:
    // The patterns are accepted for the caller's sake and not used: the name patterns are fixed.
    StyledAuthorExtractor3(const QVector<JournalInfo> &journals, const QVector<QString> &patterns,
        const QVector<QString> &skipWords, const QVector<QString> &stopWords);

    // The countries' names that end an address ("Mexico", "Republic of Korea"), in any case;
    // none unless set.
    void SetCountryNames(const QVector<QString> &countries);

    QVector<QString> Extract(const QVector<Line> &lines) const;
    QVector<QString> Extract(const Line &line) const;

    // True when the piece (its text, and its letters as the patterns read them) passed the
    // pattern, skip-word and journal tests, whether or not its style let it join the names.
    bool FindAuthor(QRegExp pattern, const QString &text, const QString &shape,
        QVector<QString> &names, Style &currentStyle, Style &pieceStyle) const;
    int GetMaxFontSize(const QVector<QVector<Line>> &blocks) const;
    QVector<QVector<Line>> UpdateStyleUppercase(const QVector<QVector<Line>> &blocks) const;
    QVector<QVector<Line>> Delete2ndSizedFontBlock(
        const QVector<QVector<Line>> &blocks, bool &found) const;
    void PrintLines(const QVector<Line> &) const { }
    void PrintLines(const QVector<QVector<Line>> &) const { }

private:
    // The names that the blocks' pieces give, split at separators and conjunctions.
    QVector<QString> namesOfBlocks(QVector<QVector<Line>> blocks) const;

    QList<QRegExp> m_namePatterns;
    QRegExp m_skipWords;
    QRegExp m_stopWords;
    QHash<QString, int> m_journalNames;
    QSet<QString> m_countries; // lower case
};
