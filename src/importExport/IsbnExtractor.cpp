#include "IsbnExtractor.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

IsbnExtractor::~IsbnExtractor() = default;

void IsbnExtractor::extract(const QString &text, Document::Pointer document)
{
    if (!document || !document->fieldValue<QString>(Document::IsbnField).isEmpty())
        return;
    static const QRegularExpression isbn13(u"((?:[0-9]-?){12}[0-9X])"_s);
    static const QRegularExpression isbn10(u"((?:[0-9]-?){9}[0-9X])"_s);
    for (const QRegularExpression *pattern : { &isbn13, &isbn10 }) {
        QRegularExpressionMatchIterator matches = pattern->globalMatch(text);
        while (matches.hasNext()) {
            QString candidate = matches.next().captured(0);
            if (isValidIsbn(candidate)) {
                document->setFieldValue(Document::IsbnField, candidate.remove(u'-'));
                return;
            }
        }
    }
}

bool IsbnExtractor::isValidIsbn(const QString &isbn)
{
    const QString digits = QString(isbn).remove(u'-');
    const qsizetype length = digits.size();
    if (length != 10 && length != 13)
        return false;
    int sum = 0;
    for (qsizetype i = 0; i < length - 1; ++i) {
        const int value = digits.at(i).digitValue();
        if (value < 0)
            return false;
        const int weight = length == 10 ? int(i) + 1 : (i % 2 == 0 ? 1 : 3);
        sum += value * weight;
    }
    const QChar last = digits.at(length - 1);
    const int check = last == u'X' ? 10 : last.digitValue();
    if (check < 0)
        return false;
    return length == 10 ? check == sum % 11 : check == (10 - sum % 10) % 10;
}
