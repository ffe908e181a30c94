#include "ArxivIdExtractor.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

ArxivIdExtractor::~ArxivIdExtractor() = default;

void ArxivIdExtractor::extract(const QString &text, Document::Pointer document)
{
    if (!document || !document->fieldValue<QString>(Document::ArxivIdField).isEmpty())
        return;
    const QString id = findArxivId(text);
    if (!id.isEmpty())
        document->setFieldValue(Document::ArxivIdField, id);
}

QString ArxivIdExtractor::findArxivId(const QString &text)
{
    // Identifiers since 2015 have five digits after the point; the look-aheads keep a longer
    // number from being cut to a valid-looking prefix.
    static const QRegularExpression newStyle(u"arXiv:\\d{4}\\.\\d{4,5}(?!\\d)(?:v\\d+)?"_s);
    static const QRegularExpression oldStyle(
        u"arXiv:[a-z\\-]+(?:\\.[A-Z]+)?/\\d{7}(?!\\d)(?:v\\d+)?"_s);
    for (const QRegularExpression *pattern : { &newStyle, &oldStyle }) {
        const QRegularExpressionMatch match = pattern->match(text);
        if (match.hasMatch())
            return match.captured(0);
    }
    return {};
}
