#pragma once

#include "Line.h"

#include <QString>
#include <QVector>

// Cuts the lines of a reference section into one text per cited work, in document order.
class ReferenceBlocker
{
public:
    static QVector<QString> BlockReferences(const QVector<Line> &lines);
};

namespace TextProcessing {

// Property bits of a line of a reference section.
enum LineProperty {
    ShortLine = 0x01,
    StartsLowerCase = 0x02,
    EndsWithFullStop = 0x04,
    EndsWithNumber = 0x08,
    EndsOpen = 0x10,
    StartsWithNumber = 0x40
};

struct PropertedLine
{
    QString text;
    int properties = 0;
};

struct Reference
{
    QString text;
};

// The steps of BlockReferences.
QVector<QString> FilterLines(const QVector<Line> &lines);
QVector<PropertedLine> MarkupLines(const QVector<QString> &texts);
QVector<QString> JoinLines(const QVector<PropertedLine> &lines);
void ConcatLineToReference(Reference &reference, const QString &line);

} // namespace TextProcessing

namespace StringUtils {

// True when the text starts with "12." or "[12]" (one to three digits).
bool TextStartsWithNumber(const QString &text);
QString RemoveLeadingNumbers(const QString &text);
// Removes a final word-breaking hyphen; one after a digit (a broken page range) stays.
QString RemoveHyphen(const QString &text, bool &removed);
// Typographic double quotes and en and em dashes become plain characters.
QString ConvertSpecialSymbols(const QString &text);

} // namespace StringUtils
