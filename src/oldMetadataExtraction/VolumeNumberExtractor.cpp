#include "VolumeNumberExtractor.h"

#include <QRegExp>

using namespace Qt::StringLiterals;

namespace {

// Joins the lines with a blank after each, then simplifies white space.
QString joinLines(const QVector<QString> &lines)
{
    QString text;
    for (const QString &line : lines)
        text += line + u' ';
    return text.simplified();
}

// Appends, for every match from the start, the concatenation of the given capture groups.
void collectMatches(QRegExp expression, const QString &text, std::initializer_list<int> groups,
    QVector<QString> &result)
{
    int position = 0;
    while (position <= text.size()) {
        const int match = expression.indexIn(text, position);
        if (match < 0)
            break;
        QString value;
        for (int group : groups)
            value += expression.cap(group);
        result.append(value);
        position = match + qMax(expression.matchedLength(), 1);
    }
}

} // namespace

VolumeNumberExtractor::VolumeNumberExtractor(const QVector<QString> &markerWords)
    : m_markerWords(markerWords)
{
}

QVector<QString> VolumeNumberExtractor::Extract(const QVector<QString> &lines)
{
    return Extract(joinLines(lines));
}

QVector<QString> VolumeNumberExtractor::Extract(const QString &text)
{
    QVector<QString> result;
    for (const QString &word : std::as_const(m_markerWords)) {
        const QString pattern
            = u"(\\W|\\b)(%1\\s([IVXLCDM]+))|(%1\\s?(\\d+))"_s.arg(QRegExp::escape(word));
        collectMatches(
            QRegExp(pattern, Qt::CaseInsensitive, QRegExp::RegExp), text, { 3, 5 }, result);
    }
    collectMatches(
        QRegExp(u"(\\d+)\\s{,2}\\("_s, Qt::CaseInsensitive, QRegExp::RegExp), text, { 1 }, result);
    return result;
}
