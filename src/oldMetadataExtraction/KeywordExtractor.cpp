#include "KeywordExtractor.h"

#include "TextUtil.h"

#include <QRegExp>

using namespace Qt::StringLiterals;

KeywordExtractor::KeywordExtractor(int window, int minLineLength,
    const QVector<QString> &markerWords, const QVector<QString> &nonKeywords)
    : m_window(window)
    , m_minLineLength(minLineLength)
    , m_markerWords(markerWords)
    , m_nonKeywords(nonKeywords)
{
}

QString KeywordExtractor::InitializePattern() const
{
    return u"^.{0,3}("_s + TextUtil::JoinEscaped(m_markerWords) + u")\\s*"_s;
}

QVector<QString> KeywordExtractor::Extract(const QString &text)
{
    return Extract(QVector<QString> { text });
}

qsizetype KeywordExtractor::HeadingLine(const QVector<QString> &lines) const
{
    const QRegExp heading = TextUtil::CompiledRegExp(InitializePattern());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (heading.indexIn(lines.at(i)) >= 0)
            return i;
    }
    return -1;
}

QVector<QString> KeywordExtractor::Extract(const QVector<QString> &lines)
{
    const QRegExp heading = TextUtil::CompiledRegExp(InitializePattern());
    QSet<QString> keywords;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        const int match = heading.indexIn(line);
        if (match < 0)
            continue;
        const QString rest = line.mid(match + heading.matchedLength()).simplified();
        if (rest.size() > 3)
            keywords.unite(ExtractKeyWords(rest));
        for (qsizetype next = i + 1;
             next < i + m_window && next < lines.size() && lines.at(next).size() >= m_minLineLength;
             ++next)
            keywords.unite(ExtractKeyWords(lines.at(next)));
        break;
    }
    return QVector<QString>(keywords.cbegin(), keywords.cend());
}

QSet<QString> KeywordExtractor::ExtractKeyWords(const QString &text) const
{
    QRegExp phrase = TextUtil::CompiledRegExp(u"((\\s*[\\w\\-]+\\s*){1,4})([,;\\-\\n\\.\\r])?"_s);
    QSet<QString> phrases;
    int position = 0;
    while (position <= text.size()) {
        const int match = phrase.indexIn(text, position);
        if (match < 0)
            break;
        const QString keyword = phrase.cap(1).simplified();
        if (!m_nonKeywords.contains(keyword))
            phrases.insert(keyword);
        position = match + qMax(phrase.matchedLength(), 1);
    }
    return phrases;
}
