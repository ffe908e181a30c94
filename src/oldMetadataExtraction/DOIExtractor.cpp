#include "DOIExtractor.h"

#include "TextJoin.h"
#include "TextUtil.h"

#include <QRegExp>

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

} // namespace

QVector<QString> DOIExtractor::Extract(const QString &text)
{
    QRegExp pattern = TextUtil::CompiledRegExp(
        u"((DOI|doi)(?:\\.org/|[:/])?\\s?(\\d+\\.\\d+/([\\<\\>\\./\\A-Za-z\\.0-9\\-\\(\\)]+)))"_s);
    const QRegExp plausible = TextUtil::CompiledRegExp(u"^\\d+\\.\\d+/.+$"_s, Qt::CaseSensitive);

    QVector<QString> result;
    int position = 0;
    while ((position = pattern.indexIn(text, position)) != -1) {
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
    return Extract(JoinTextLines(lines));
}
