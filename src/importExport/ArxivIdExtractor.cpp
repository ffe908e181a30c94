#include "ArxivIdExtractor.h"

#include <quillery/CheckedSubjects.h>

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// Identifiers since 2015 have five digits after the point; the look-aheads keep a longer
// number from being cut to a valid-looking prefix.
const QString newStyleId = u"\\d{4}\\.\\d{4,5}(?!\\d)(?:v\\d+)?"_s;
const QString oldStyleId = u"[a-z\\-]+(?:\\.[A-Z]+)?/\\d{7}(?!\\d)(?:v\\d+)?"_s;
// The label, which may be set apart from the identifier by blanks or a line's end.
const QString label = u"arXiv:[ \\t]*(?:\\n[ \\t]*)?"_s;

} // namespace

ArxivIdExtractor::~ArxivIdExtractor() = default;

void ArxivIdExtractor::extract(const QString &text, Document::Pointer document)
{
    if (!document || !document->fieldValue<QString>(Document::ArxivIdField).isEmpty())
        return;
    const QString id = findArxivId(text);
    if (!id.isEmpty())
        document->setFieldValue(Document::ArxivIdField, referenceOf(id));
}

QString ArxivIdExtractor::referenceOf(const QString &identifier)
{
    return u"arXiv:"_s + identifier;
}

QString ArxivIdExtractor::findArxivId(const QString &text)
{
    static const QRegularExpression newStyle(label + u"("_s + newStyleId + u")"_s);
    static const QRegularExpression oldStyle(label + u"("_s + oldStyleId + u")"_s);
    const QString stamped = findStampedId(text);
    if (!stamped.isEmpty())
        return stamped;
    for (const QRegularExpression *pattern : { &newStyle, &oldStyle }) {
        const QRegularExpressionMatch match = pattern->match(
            text, 0, QRegularExpression::NormalMatch, CheckedSubjects::matchOptions(text));
        if (match.hasMatch())
            return match.captured(1);
    }
    return {};
}

QString ArxivIdExtractor::findStampedId(const QString &text)
{
    // The stamp that arXiv sets in the margin of a paper's first page names the paper's own
    // identifier, with its subject class and the date ("arXiv:2103.01234v2 [cs.DS] 3 Mar
    // 2021"); the text before it may cite other preprints.
    static const QRegularExpression stamp(label
        + u"((?:\\d{4}\\.\\d{4,5}|[a-z\\-]+(?:\\.[A-Z]+)?/\\d{7})(?!\\d)(?:v\\d+)?)"
          "[ \\t]*(?:\\[[^\\]\\n]{1,20}\\][ \\t]*)?\\d{1,2}[ \\t]+[A-Z][a-z]{2}[ \\t]+(?:19|20)\\d\\d\\b"_s);
    const QRegularExpressionMatch stamped = stamp.match(
        text, 0, QRegularExpression::NormalMatch, CheckedSubjects::matchOptions(text));
    return stamped.hasMatch() ? stamped.captured(1) : QString();
}

bool ArxivIdExtractor::isArxivId(const QString &text)
{
    static const QRegularExpression whole(
        QRegularExpression::anchoredPattern(u"(?:"_s + newStyleId + u"|"_s + oldStyleId + u")"_s));
    return whole.match(text).hasMatch();
}
