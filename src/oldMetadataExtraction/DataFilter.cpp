#include "DataFilter.h"

using namespace Qt::StringLiterals;

namespace {

// Built once; each call works on its own copy, as a QRegExp keeps its last match.
const QRegExp &titlePattern(int which)
{
    static const QRegExp patterns[] = {
        QRegExp(u"^\\s*(\\(?[\\w\\d\\.\\s]+\\)|\\d{4})\\s*"_s, Qt::CaseInsensitive),
        QRegExp(u"^[^\\w\\d]*(et al.|and|und)?"_s, Qt::CaseInsensitive),
        QRegExp(u"(\\w\\s*(\\?|\\!|\\.)?)[\\W]*$"_s, Qt::CaseInsensitive),
        QRegExp(u"(\\b|\\s)\\d+(\\b|\\s)"_s, Qt::CaseInsensitive),
        QRegExp(u"(\\b|\\s)[A-Za-z][A-Za-z\\-]*(\\b|\\s)"_s, Qt::CaseInsensitive),
    };
    return patterns[which];
}

enum TitlePattern { Lead, Joiner, Tail, Number, Word };

// Matches found one after the other, each search starting where the previous one ended.
int countMatches(QRegExp pattern, const QString &text, int most)
{
    int count = 0;
    int position = 0;
    while (count < most) {
        const int found = pattern.indexIn(text, position);
        if (found < 0)
            break;
        ++count;
        position = found + qMax(1, pattern.matchedLength());
    }
    return count;
}

} // namespace

QString DataFilter::FilterIssue(const QString &value, const QString &suffix)
{
    if (!value.endsWith(suffix))
        return value;
    return value.left(value.size() - suffix.size()).trimmed();
}

QString DataFilter::FilterTitle(const QString &title)
{
    QString t = title;
    QRegExp lead = titlePattern(Lead);
    if (lead.indexIn(t) == 0)
        t.remove(0, lead.matchedLength());
    QRegExp joiner = titlePattern(Joiner);
    if (joiner.indexIn(t) == 0)
        t.remove(0, joiner.matchedLength());
    QRegExp tail = titlePattern(Tail);
    const int tailPosition = tail.indexIn(t);
    if (tailPosition >= 0)
        t.truncate(tailPosition + tail.cap(1).size());
    if (countMatches(titlePattern(Number), t, 5) >= 5)
        return QString();
    if (countMatches(titlePattern(Word), t, 2) < 2)
        return QString();
    t = t.simplified();
    return t.size() > 4 ? t : QString();
}

QString DataFilter::FilterTitle(const QString &title, QRegExp removal)
{
    return FilterTitle(removal.removeIn(title));
}

QVector<QString> DataFilter::FilterTitles(const QVector<QString> &titles)
{
    QVector<QString> kept;
    for (const QString &title : titles) {
        const QString filtered = FilterTitle(title);
        if (!filtered.isEmpty())
            kept.append(filtered);
    }
    return kept;
}

namespace {

template <typename Record> QVector<Record> keepUsableReferences(const QVector<Record> &references)
{
    QVector<Record> kept;
    for (const Record &reference : references) {
        if (reference.title.size() > 4 && !reference.authors.isEmpty() && reference.year != 0)
            kept.append(reference);
    }
    return kept;
}

} // namespace

QVector<Metadata> DataFilter::FilterReferences(const QVector<Metadata> &references)
{
    return keepUsableReferences(references);
}

QVector<JournalArticleMetadata> DataFilter::FilterReferences(
    const QVector<JournalArticleMetadata> &references)
{
    return keepUsableReferences(references);
}

QVector<QString> DataFilter::FilterAuthorsNames(const QVector<QString> &names, QRegExp skip)
{
    if (!skip.isValid())
        return names;
    const QRegExp conjunction(u"(\\b|\\W)(and|in|or|und|et|y)(\\b|\\W)"_s, Qt::CaseInsensitive);
    QRegExp nameWord(u"(\\b|\\s)[\\w\\-]+(\\b|\\s)"_s, Qt::CaseSensitive);
    QVector<QString> kept;
    for (const QString &name : names) {
        if (skip.indexIn(name) >= 0)
            continue;
        const QString cleaned = conjunction.removeIn(name).simplified();
        const int first = nameWord.indexIn(cleaned);
        if (first < 0)
            continue;
        if (nameWord.indexIn(cleaned, first + qMax(1, nameWord.matchedLength())) < 0)
            continue;
        kept.append(cleaned);
    }
    return kept;
}

QVector<QString> DataFilter::FilterAuthorsNames(
    const QVector<QString> &names, const QVector<QString> &skipWords)
{
    QString pattern = u"^$"_s;
    if (!skipWords.isEmpty()) {
        QStringList escaped;
        escaped.reserve(skipWords.size());
        for (const QString &word : skipWords)
            escaped.append(QRegExp::escape(word));
        pattern = u"(\\W|\\b)("_s + escaped.join(u'|') + u")(\\W|\\b)"_s;
    }
    return FilterAuthorsNames(names, QRegExp(pattern, Qt::CaseInsensitive));
}
