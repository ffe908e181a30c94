#include "DOIExtractor.h"

#include "TextJoin.h"
#include "TextUtil.h"

#include <QRegExp>
#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The identifier up to its first closing parenthesis without partner. When an opening one
// is never closed, the identifier ends where its parentheses last balanced.
QString balanceParentheses(const QString &identifier)
{
    int depth = 0;
    qsizetype balancedEnd = 0;
    for (qsizetype i = 0; i < identifier.size(); ++i) {
        const QChar c = identifier.at(i);
        if (c == u'(')
            ++depth;
        else if (c == u')' && --depth < 0)
            return identifier.left(i);
        if (depth == 0)
            balancedEnd = i + 1;
    }
    return depth == 0 ? identifier : identifier.left(balancedEnd);
}

// The label spelt out, as some journals print it on the first page ("Digital Object Identifier
// 10.1109/x").
constexpr QStringView spelledLabel = u"digital object identifier";

// The first position from from on where "doi" or the label spelt out stands in any case,
// dotted and dotless i included; -1 when there is none. No match of the pattern starts before
// it, so the pattern need not be tried on the text in between.
int nextDoiCandidate(const QString &text, int from)
{
    const auto isI
        = [](QChar c) { return c == u'i' || c == u'I' || c == u'\u0130' || c == u'\u0131'; };
    for (qsizetype i = std::max(from, 0); i + 2 < text.size(); ++i) {
        if ((text.at(i) == u'd' || text.at(i) == u'D')
            && (((text.at(i + 1) == u'o' || text.at(i + 1) == u'O') && isI(text.at(i + 2)))
                || QStringView(text).mid(i, spelledLabel.size())
                        .compare(spelledLabel, Qt::CaseInsensitive)
                    == 0))
            return int(i);
    }
    return -1;
}

} // namespace

QVector<QString> DOIExtractor::Extract(const QString &text)
{
    QRegExp pattern = TextUtil::CompiledRegExp(
        u"((DOI|doi|digital object identifier)(?:\\.org/|[:/])?\\s?"
        u"(\\d+\\.\\d+/([\\<\\>\\./\\A-Za-z\\.0-9\\-\\(\\)]+)))"_s);
    // A suffix of punctuation alone ("10.1016/." at the end of a sentence) names nothing.
    const QRegExp plausible
        = TextUtil::CompiledRegExp(u"^\\d+\\.\\d+/.*[A-Za-z0-9].*$"_s, Qt::CaseSensitive);

    QVector<QString> result;
    int position = 0;
    while ((position = nextDoiCandidate(text, position)) != -1
        && (position = pattern.indexIn(text, position)) != -1) {
        const QString identifier = balanceParentheses(pattern.cap(3));
        if (plausible.exactMatch(identifier))
            result.append(identifier);
        position += qMax<qsizetype>(identifier.size(), 1);
    }

    for (qsizetype i = 0; i < result.size(); ++i) {
        for (qsizetype j = i + 1; j < result.size(); ++j) {
            if (result.at(j).size() < result.at(i).size())
                result.swapItemsAt(i, j);
        }
    }
    return result;
}

QVector<QString> DOIExtractor::Extract(const QVector<QString> &lines)
{
    // A line that opens with a capitalised word ("Scaling Laws of ...") starts the text after
    // an identifier, not the rest of one that the line before broke ("PhysRevLett.115.3"
    // goes on in capitals and points, "115.390021" and "j.jhydrol.2019" in digits and small
    // letters).
    static const QRegularExpression word(u"^\\s*\\p{Lu}\\p{Ll}+(?:[\\s,;:]|$)"_s);
    // A word of an identifier that the line's end hyphenates ("10.1371/jour-" then
    // "nal.pcbi.9851286") is whole again: two letters or more before the hyphen, after a sign
    // or digit, and three or more small letters after it, then a sign or the end, as
    // hyphenation breaks words. A hyphen of the identifier's own stays ("s10291-" then
    // "023-1161-4", "JCLI-" then "D-11-00123.1").
    static const QRegularExpression hyphenatedEnd(
        u"(?:^|\\s)\\S*10\\.\\d{4,9}/(?:\\S*[^\\p{L}\\s])?\\p{L}{2,}-$"_s);
    static const QRegularExpression wordRest(u"^\\p{Ll}{3,}(?![\\p{L}\\p{N}])"_s);
    QVector<QString> parted = lines;
    for (qsizetype i = 1; i < parted.size(); ++i) {
        if (parted.at(i - 1).endsWith(u'-') && hyphenatedEnd.match(parted.at(i - 1)).hasMatch()
            && wordRest.match(parted.at(i)).hasMatch()) {
            parted[i - 1].chop(1);
            parted[i - 1] += parted.takeAt(i);
            --i;
        }
    }
    // So is the label spelt out that a foot note's line end hyphenates ("... Digital Object
    // Identi-" then "fier 10.1109/...").
    static const QRegularExpression brokenLabel(
        u"\\bdigital\\s+object\\s+(\\p{L}+)-$"_s, QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression labelRest(u"^\\p{L}+(?=\\s|$)"_s);
    for (qsizetype i = 1; i < parted.size(); ++i) {
        if (!parted.at(i - 1).endsWith(u'-'))
            continue;
        const QRegularExpressionMatch broken = brokenLabel.match(parted.at(i - 1));
        const QString rest
            = broken.hasMatch() ? labelRest.match(parted.at(i)).captured() : QString();
        if (!rest.isEmpty()
            && (broken.captured(1) + rest).compare(u"identifier"_s, Qt::CaseInsensitive) == 0) {
            parted[i - 1].chop(1);
            parted[i - 1] += parted.takeAt(i);
            --i;
        }
    }
    for (qsizetype i = 1; i < parted.size(); ++i) {
        if (!parted.at(i - 1).isEmpty() && !parted.at(i - 1).back().isLetterOrNumber()
            && word.match(parted.at(i)).hasMatch())
            parted[i - 1] += u' ';
    }
    return Extract(JoinTextLines(parted));
}
