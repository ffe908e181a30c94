#include "KeywordExtractor.h"

#include "TextUtil.h"

#include <QRegExp>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

KeywordExtractor::KeywordExtractor(int window, int minLineLength,
    const QVector<QString> &markerWords, const QVector<QString> &nonKeywords)
    : m_window(window)
    , m_minLineLength(minLineLength)
    , m_markerWords(markerWords)
    , m_nonKeywords(nonKeywords)
{
}

namespace {

// A phrase that dates the paper or tells its history: "December 7", "7 December 2020",
// "submitted to ECP on", "final version accepted on"; or a number alone, as a code or a
// reference's volume gives it.
bool isNote(const QString &phrase)
{
    static const QRegularExpression note(
        u"\\b(?:submitted|accepted|received|revised|published|final version|manuscript)\\b"
        u"|\\b(?:jan(?:uary)?|feb(?:ruary)?|mar(?:ch)?|apr(?:il)?|may|june?|july?|aug(?:ust)?|"
        u"sep(?:t(?:ember)?)?|oct(?:ober)?|nov(?:ember)?|dec(?:ember)?)\\.?\\s\\d{1,4}\\b"
        u"|\\b\\d{1,2}\\s(?:january|february|march|april|may|june|july|august|september|"
        u"october|november|december)\\b"
        u"|^[\\d\\s-]*$"
        // A subject classification's code: "60K35", "05Cxx".
        u"|^\\d{2}[A-Z](?:\\d{2}|xx)$"_s,
        QRegularExpression::CaseInsensitiveOption);
    return note.match(phrase).hasMatch();
}

// Whether a line's list goes on in the next line: it ends with a separator or a word broken
// at the line's end.
bool listGoesOn(const QString &text)
{
    const QString trimmed = text.trimmed();
    return !trimmed.isEmpty() && QStringView(u",;-\u00b7\u2022\u2013\u2014").contains(trimmed.back());
}

// Whether a text ends with a word broken at the line's end ("remote sens-"), not with a hyphen
// standing alone.
bool endsWithBrokenWord(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.size() > 1 && trimmed.back() == u'-' && trimmed.at(trimmed.size() - 2).isLetter();
}

bool startsWithSmallLetter(const QString &text)
{
    const QString trimmed = text.trimmed();
    return !trimmed.isEmpty() && trimmed.front().isLower();
}

// Where a subject classification's label ends the keyword list in its line ("... law of large
// numbers. AMS MSC 2010: 60K35"), or -1.
qsizetype classificationLabel(const QString &text)
{
    static const QRegularExpression label(
        u"\\b(?:AMS|MSC\\s?\\d{0,4}|(?:\\d{4}\\s)?Mathematics Subject Classifications?|"
        u"(?:MSC\\s?\\d{4}\\s)?subject classifications?|PACS|JEL)\\b"_s,
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = label.match(text);
    return match.hasMatch() ? match.capturedStart() : -1;
}

} // namespace

QString KeywordExtractor::InitializePattern() const
{
    // "Key words and phrases." is how mathematics journals head the list.
    return u"^.{0,3}("_s + TextUtil::JoinEscaped(m_markerWords)
        + u")(?:\\s+and\\s+phrases\\b)?\\s*"_s;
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
        QString rest = line.mid(match + heading.matchedLength()).simplified();
        const qsizetype label = classificationLabel(rest);
        if (label >= 0)
            rest.truncate(label);
        // Each text of the list goes to the phrases once it is whole: a word that the line
        // break hyphenated ("remote sens-" "ing, public health") joins the next line first.
        QString text = rest;
        bool heading = true;
        const auto takeText = [&] {
            if (!heading || text.size() > 3)
                keywords.unite(ExtractKeyWords(text));
        };
        // Below a heading that holds keywords, the next line is the page's unless the list
        // was broken at the line's end.
        // A line that ends with a colon heads what follows ("ACM Reference Format:").
        bool goesOn = label < 0 && (rest.size() <= 3 || listGoesOn(rest));
        for (qsizetype next = i + 1; goesOn && next < i + m_window && next < lines.size(); ++next) {
            const QString &nextLine = lines.at(next);
            // The end of a broken word may be shorter than a line of the list.
            const bool endsWord = endsWithBrokenWord(text) && startsWithSmallLetter(nextLine);
            if ((nextLine.size() < m_minLineLength && !endsWord)
                || nextLine.trimmed().endsWith(u':'))
                break;
            QString more = nextLine;
            const qsizetype moreLabel = classificationLabel(more);
            if (moreLabel >= 0)
                more.truncate(moreLabel);
            if (endsWord) {
                text = text.trimmed();
                text.chop(1);
                text += more.trimmed();
            } else {
                takeText();
                heading = false;
                text = more;
            }
            goesOn = moreLabel < 0 && (rest.size() <= 3 || listGoesOn(more));
        }
        takeText();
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
        if (!m_nonKeywords.contains(keyword) && !isNote(keyword))
            phrases.insert(keyword);
        position = match + qMax(phrase.matchedLength(), 1);
    }
    return phrases;
}
