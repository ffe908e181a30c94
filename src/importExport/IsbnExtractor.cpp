#include "IsbnExtractor.h"

#include <quillery/CheckedSubjects.h>

#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A telephone or fax number just before: "Tel.: 617-253-1018" may pass the check of an ISBN-10.
bool followsTelephoneCue(const QString &text, qsizetype position)
{
    static const QRegularExpression cue(u"(?:\\b(?:tel|telephone|phone|fax|mobile|cell)\\b"
                                        "[^\\n\\d]{0,6}|\\+\\s?(?:\\d{1,3}[\\s-]?)?)$"_s,
        QRegularExpression::CaseInsensitiveOption);
    const qsizetype from = std::max<qsizetype>(0, position - 20);
    return cue.match(QStringView(text).mid(from, position - from)).hasMatch();
}

// One digit over and over ("0000000000", "7777777777" in a table or a code) passes the check
// of an ISBN-10 and names no book.
bool isOneDigitRepeated(const QString &candidate)
{
    const QString digits = QString(candidate).remove(u'-');
    return !digits.isEmpty() && digits.count(digits.front()) == digits.size();
}

} // namespace

IsbnExtractor::~IsbnExtractor() = default;

void IsbnExtractor::extract(const QString &text, Document::Pointer document)
{
    if (!document || !document->fieldValue<QString>(Document::IsbnField).isEmpty())
        return;
    // A candidate stands alone: the digits of a longer run of digits and hyphens belong to
    // another number, such as an ORCID iD (0000-0002-1803-0097) or a grant's number, and those
    // after a letter to a code, such as the suffix of a DOI (10.1007/s10836-015-5463-8).
    static const QRegularExpression isbn13(u"(?:(?<=ISBN)|(?<![A-Za-z]))(?<![0-9])(?<![0-9]-)"
                                           "((?:[0-9]-?){12}[0-9X])(?![0-9]|-[0-9])"_s);
    static const QRegularExpression isbn10(u"(?:(?<=ISBN)|(?<![A-Za-z]))(?<![0-9])(?<![0-9]-)"
                                           "((?:[0-9]-?){9}[0-9X])(?![0-9]|-[0-9])"_s);
    // Typeset hyphens stand for the hyphens of the number, which a narrow column may break
    // after one of them ("978-0-262-" / "03561-3").
    static const QRegularExpression brokenAfterHyphen(
        u"(?<=[0-9]-)[ \\t]*\\r?\\n[ \\t]*(?=[0-9])"_s);
    const QString plain = QString(text)
                              .replace(u'\u2010', u'-')
                              .replace(u'\u2011', u'-')
                              .replace(brokenAfterHyphen, QString());
    for (const QRegularExpression *pattern : { &isbn13, &isbn10 }) {
        QRegularExpressionMatchIterator matches = pattern->globalMatch(
            plain, 0, QRegularExpression::NormalMatch, CheckedSubjects::matchOptions(plain));
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            QString candidate = match.captured(0);
            if (isValidIsbn(candidate) && !isOneDigitRepeated(candidate)
                && !followsTelephoneCue(plain, match.capturedStart())) {
                document->setFieldValue(Document::IsbnField, candidate.remove(u'-'));
                return;
            }
        }
    }
    // Books also print the number in groups set apart by blanks ("ISBN 978 0 262 03384 8") or
    // by dashes ("978\u20130\u2013262..."). Runs of digits and blanks are common in a page's text
    // (tables, addresses, dates), as are ranges of en dashes, so such a number counts only right
    // after its label, and only when the whole run is the number.
    static const QRegularExpression blank(u"[ \\t\u00A0\u2009\u202F\u2012-\u2015\u2212]"_s);
    static const QRegularExpression labelled(
        u"\\bISBN(?:[- ]?1[03])?[ \\t\u00A0]*:?[ \\t\u00A0]*"
        u"([0-9](?:[ \\t\u00A0\u2009\u202F\u2012-\u2015\u2212-]?[0-9]){8,11}"
        u"[ \\t\u00A0\u2009\u202F\u2012-\u2015\u2212-]?[0-9X])"
        u"(?![0-9A-Za-z]|[ \\t\u00A0\u2009\u202F\u2012-\u2015\u2212-][0-9])"_s);
    for (const int length : { 13, 10 }) {
        QRegularExpressionMatchIterator matches = labelled.globalMatch(
            plain, 0, QRegularExpression::NormalMatch, CheckedSubjects::matchOptions(plain));
        while (matches.hasNext()) {
            QString candidate = matches.next().captured(1);
            candidate.remove(blank);
            if (QString(candidate).remove(u'-').size() == length && isValidIsbn(candidate)
                && !isOneDigitRepeated(candidate)) {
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
