#include "StringUtils.h"

#include <QList>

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
    const QString left = sensitivity == Qt::CaseInsensitive ? a.toCaseFolded() : a;
    const QString right = sensitivity == Qt::CaseInsensitive ? b.toCaseFolded() : b;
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
