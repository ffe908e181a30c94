#pragma once

#include <QChar>
#include <QString>
#include <QStringList>
#include <QVector>

// One separator of the author-name splitter, or one piece of a text it cut (flags 0: name text).
struct HmmToken
{
    QString text;
    unsigned int flags = 0;
};

namespace Hmm {
struct Result
{
    QString name;
    QString value;
};
} // namespace Hmm

// Splits the author field of a reference ("Smith, J., Jones, K. et al.") into one text per author.
class Matcher
{
public:
    Matcher();
    QStringList Parse(const QString &text) const;

private:
    QVector<HmmToken> m_separators;
};

// The text functions of the rule-based extractor that the reference recogniser uses. (The
// utility library's StringUtils class is another one: the two are never included together.)
namespace StringUtils {
QStringList SplitAuthors(const QString &text);
// The first 19xx or 20xx in the text (also inside a longer number), or 0.
int ExtractYear(const QString &text);
// Empty when the character does not occur.
QString GetPartUntilSymbol(const QString &text, QChar symbol);
QString GetPartAfterSymbol(const QString &text, QChar symbol);
// Drops the first (last) character when it is the given one, then trims.
QString RemoveLeadingSymbol(const QString &text, QChar symbol);
QString RemoveTrailingSymbol(const QString &text, QChar symbol);
} // namespace StringUtils

// The value of the first result named "author", or an empty text.
QString GetAuthors(const QVector<Hmm::Result> &results);
