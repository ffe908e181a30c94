#include "StringUtils.h"

#include <QList>

namespace {

// Code point by code point, keeping a lone surrogate as it is: QString::toCaseFolded turns one
// into U+FFFD only behind a character it changes, so one surrogate could fold two ways.
QString caseFolded(const QString &text)
{
    QString result = text;
    for (qsizetype i = 0; i < result.size(); ++i) {
        const QChar c = result.at(i);
        if (c.isHighSurrogate() && i + 1 < result.size() && result.at(i + 1).isLowSurrogate()) {
            const char32_t folded
                = QChar::toCaseFolded(QChar::surrogateToUcs4(c, result.at(i + 1)));
            result[i] = QChar::highSurrogate(folded);
            result[i + 1] = QChar::lowSurrogate(folded);
            ++i;
        } else if (!c.isSurrogate()) {
            result[i] = c.toCaseFolded();
        }
    }
    return result;
}

} // namespace

void StringUtils::escapeQuotes(QChar c, QString *text)
{
    if (!text)
        return;
    if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
        text->append(QLatin1Char('\\'));
    text->append(c);
}

int StringUtils::editDistance(const QString &a, const QString &b, Qt::CaseSensitivity sensitivity)
{
    const QString left = sensitivity == Qt::CaseInsensitive ? caseFolded(a) : a;
    const QString right = sensitivity == Qt::CaseInsensitive ? caseFolded(b) : b;
    // Two rows of the dynamic-programming table are enough.
    QList<int> previous(right.size() + 1);
    QList<int> current(right.size() + 1);
    for (int j = 0; j <= right.size(); ++j)
        previous[j] = j;
    for (int i = 1; i <= left.size(); ++i) {
        current[0] = i;
        for (int j = 1; j <= right.size(); ++j) {
            const int substitution = previous[j - 1] + (left.at(i - 1) == right.at(j - 1) ? 0 : 1);
            current[j] = qMin(substitution, qMin(previous[j] + 1, current[j - 1] + 1));
        }
        previous.swap(current);
    }
    return previous[right.size()];
}

QString StringUtils::fromUtf8(const QByteArray &bytes)
{
    return QString::fromUtf8(bytes);
}

QString StringUtils::truncated(const QString &text, qsizetype length)
{
    if (length <= 0 || text.size() <= length)
        return text.left(length);
    // A lone half would be stored as a replacement character.
    if (text.at(length - 1).isHighSurrogate() && text.at(length).isLowSurrogate())
        --length;
    return text.left(length);
}
