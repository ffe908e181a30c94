#include "PageNumbersExtractor.h"

#include "TextUtil.h"

#include <QHash>
#include <QPair>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// The number that the first run of digits after from opens, with a word boundary before it;
// 0 when there is none.
int readNumber(const QString &text, qsizetype from, qsizetype *matchPosition)
{
    static const QRegularExpression number(
        uR"(\b(\d+)(\D|\b))"_s, QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch match = number.match(text, from);
    *matchPosition = match.hasMatch() ? match.capturedStart() : -1;
    if (!match.hasMatch())
        return 0;
    bool ok = false;
    const int value = match.capturedView(1).toInt(&ok, 10);
    return ok ? value : 0;
}

} // namespace

PageNumbersExtractor::PageNumbersExtractor(int maxPageSpan)
    : m_MaxPageSpan(maxPageSpan)
{
}

PageNumbersExtractor::PageNumbersExtractor(
    const QVector<QString> &pageWords, int maxPageSpan, bool citedOnly)
    : m_PageWords(pageWords)
    , m_MaxPageSpan(maxPageSpan)
    , m_CitedOnly(citedOnly)
{
}

QVector<QString> PageNumbersExtractor::Extract(const QVector<QString> &lines)
{
    QString text;
    for (const QString &line : lines) {
        text += line;
        text += u' ';
    }
    return Extract(text.trimmed().simplified());
}

QVector<QString> PageNumbersExtractor::Extract(const QString &text)
{
    QString source = u"(("_s;
    for (const QString &word : std::as_const(m_PageWords)) {
        source += QRegularExpression::escape(word);
        source += u'|';
    }
    // Cited: after "12:", "(3)," or a year in parentheses, "12 (2003) 45-67", "12 (2003), 45-67",
    // or the volume after it, "(2003) 12, 45-67";
    // after an article number, "article no. 4, 45-67"; after a year and
    // volume, "2019, 12, 345-367"; after a volume when the year follows, "12, 345-367 (2019)";
    // after the month and year that end a head's volume and number, "Number 2, May 2015, 498-499".
    source += m_CitedOnly
        ? uR"(\d\s?\)?\s?:|\d\s?\),|\([12]\d\d\d\),?\s|\((?:1[89]|20)\d\d\)\s?\d{1,4},)"
          uR"(|\b(?:1[89]|20)\d\d,\s?\d{1,4},)"
          uR"(|\b(?:[Aa]rticle|[Pp]aper)\s(?:no\.\s?)?\d{1,6},)"
          uR"(|\b(?:Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)[a-z]*\.?\s(?:1[89]|20)\d\d,)"
          uR"(|\b\d{1,4},(?=\s?\d+\s?[\x{2013}\-\x{2010}\x{2011}\x{2012}\x{2212}]\s?\d+\s?\((?:1[89]|20)\d\d\))))"_s
        : uR"(:|,|\)|\|))"_s;
    // Besides the hyphen-minus and en dash, typesetters print the hyphen, figure dash and minus.
    // A third group of digits after another dash makes a telephone number ("phone: 550-731-4047",
    // maybe broken at the line's end after its second dash), not a range.
    source
        += uR"(\s{0,2}((S|P|R)?\d+\s?(\x{2013}|\-|\x{2010}|\x{2011}|\x{2012}|\x{2212})\s?(S|P|R)?\d+)))"
           uR"((?!\d|\s?[\x{2013}\-\x{2010}\x{2011}\x{2012}\x{2212}]\s?\d))"_s;
    const QRegularExpression rangePattern = TextUtil::CompiledExpression(source);

    QVector<QString> ranges;
    QVector<QPair<int, int>> pages;
    // One pass over the text: a search from each match's end would check the whole text's
    // encoding again every time.
    for (auto it = rangePattern.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString range = match.captured(3);
        qsizetype firstPosition = -1;
        qsizetype lastPosition = -1;
        const int first = readNumber(range, 0, &firstPosition);
        const int last = readNumber(range, firstPosition + 1, &lastPosition);
        if (first > 0 && first <= last && (m_MaxPageSpan == -1 || last - first < m_MaxPageSpan)) {
            ranges.append(range);
            pages.append({ first, last });
        }
    }

    for (qsizetype i = 0; i < ranges.size(); ++i) {
        for (qsizetype j = i + 1; j < ranges.size(); ++j) {
            const int spanI = pages.at(i).second - pages.at(i).first;
            const int spanJ = pages.at(j).second - pages.at(j).first;
            if (spanI < spanJ || (spanI == spanJ && pages.at(i).first < pages.at(j).first)) {
                ranges.swapItemsAt(i, j);
                pages.swapItemsAt(i, j);
            }
        }
    }
    return ranges;
}
