#pragma once

#include "IndexedLine.h"
#include "Line.h"

#include <QString>
#include <QVector>

class QRegExp;

// The parts of one person's name; all empty when nothing was found.
struct PersonName
{
    QString firstName;
    QString lastName;
    QString middleName;
};

// Stateless operations on styled lines shared by the field extractors: runs and blocks of one
// style, cleaning of words and lines, splitting at separators, filtering blocks, person names.
// Every operation returns a new value and may run on any thread.
class RecognitionUtil
{
public:
    // Mask bits of EqualStyles and of the comparison mask of GetPartsByMask.
    enum StyleMask {
        FontSizeMask = 0x01,
        BoldMask = 0x02,
        ItalicMask = 0x04,
        UnderlinedMask = 0x10
    };
    // Condition bits of GetPartsByMask: what an accepted word must be.
    enum Condition {
        IsBold = 0x01,
        IsNotBold = 0x02,
        IsItalic = 0x10,
        IsNotItalic = 0x20,
        HasFontSize = 0x40,
        HasOtherFontSize = 0x80
    };

    static bool EqualStyles(const Style &first, const Style &second, int mask);
    static IndexedWord ConvertWordToIndexedWord(const Word &word);
    static IndexedLine ConvertLineToIndexedLine(const Line &line);
    static QVector<IndexedLine> ConvertLinesToIndexedLines(const QVector<Line> &lines);

    // The runs of consecutive accepted words over the lines read as one stream; a word without
    // letters right after an accepted word stays in its run whatever its style.
    static QVector<Line> GetPartsByMask(
        const QVector<Line> &lines, int fontSize, int comparisonMask, int conditionMask);
    static QVector<IndexedLine> GetPartsByMask(
        const QVector<IndexedLine> &lines, int fontSize, int comparisonMask, int conditionMask);
    // Blocks of consecutive line pieces whose words agree in the attributes of the mask (bits
    // 0x01 size, 0x02 bold, 0x04 italic, 0x10 underlined).
    static QVector<QVector<Line>> GetPartsByMaskEx(const QVector<Line> &lines, int mask);

    static QString TrimChars(const QString &text, const QString &chars);
    static Line TrimChars(const Line &line, const QString &chars);
    // Removes the matches of "^pattern" and then of "pattern$" (case-insensitive); the pattern
    // is joined to the anchors as it stands.
    static QString RemoveBoundedSymbols(const QString &text, const QString &pattern);
    static Line RemoveBoundedSymbols(const Line &line, const QString &pattern);
    static QVector<Line> RemoveBoundedSymbols(const QVector<Line> &lines, const QString &pattern);
    static bool HasLetters(const QString &text);

    // Cuts the line at every match of the separator pattern (case-insensitive); the new words
    // take the style of the line's first word.
    static QVector<Line> SplitBy(const Line &line, const QString &pattern);
    static QVector<Line> SplitBy(const QVector<Line> &lines, const QString &pattern);
    // Every run of consecutive words, by start and then by end: n(n+1)/2 lines.
    static QVector<Line> GetVariants(const Line &line);
    static QVector<Line> RemoveEmptyLines(const QVector<Line> &lines);

    static QVector<Line> GetBlockByFontSize(
        const QVector<QVector<Line>> &blocks, int fontSize, bool &found);
    static QVector<QVector<Line>> RemoveBlockByFontSize(
        const QVector<QVector<Line>> &blocks, int fontSize);
    static QVector<QVector<Line>> RemoveLineWithNWords(
        const QVector<QVector<Line>> &blocks, unsigned int count);
    static QVector<QVector<Line>> RemoveLinesByRegExps(
        const QVector<QVector<Line>> &blocks, const QRegExp &expression);
    static QVector<QVector<Line>> RemoveEmptyBlocks(const QVector<QVector<Line>> &blocks);

    static PersonName ExtractPersonName(const QString &text);
};
