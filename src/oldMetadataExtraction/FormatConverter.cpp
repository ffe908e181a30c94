#include "FormatConverter.h"

#include "JournalArticleMetadata.h"
#include "Metadata.h"

#include <QRegExp>

using namespace Qt::StringLiterals;

namespace {

bool hasLowerCaseLetter(const QString &text)
{
    for (const QChar c : text) {
        if (c.isLetter() && c.category() == QChar::Letter_Lowercase)
            return true;
    }
    return false;
}

} // namespace

QVector<QString> FormatConverter::ConvertTitlesToRequiredFormat(const QVector<QString> &titles)
{
    QVector<QString> result;
    result.reserve(titles.size());
    for (const QString &title : titles) {
        if (hasLowerCaseLetter(title))
            result.append(title);
        else
            result.append(CapitalizeFirstLetterOfFirstWord(title.toLower()));
    }
    return result;
}

QVector<QString> FormatConverter::ConvertIssueNumbersToRequiredFormat(
    const QVector<QString> &issues)
{
    for (const QString &issue : issues) {
        if (hasLowerCaseLetter(issue))
            return issues;
    }
    QVector<QString> result;
    result.reserve(issues.size());
    for (const QString &issue : issues)
        result.append(CapitalizeFirstLetterOfAllWords(issue.toLower()));
    return result;
}

QVector<QString> FormatConverter::ConvertPageNumbersToRequiredFormat(const QVector<QString> &ranges)
{
    const QRegExp dash(
        u"(\\x2013|\\-|\\x2010|\\x2011|\\x2012|\\x2212)"_s, Qt::CaseInsensitive, QRegExp::RegExp);
    QVector<QString> result;
    result.reserve(ranges.size());
    for (const QString &range : ranges)
        result.append(dash.replaceIn(range, u"-"_s));
    return result;
}

QVector<QString> FormatConverter::ConvertKeywordsToRequiredFormat(const QVector<QString> &keywords)
{
    QVector<QString> result;
    result.reserve(keywords.size());
    for (const QString &keyword : keywords)
        result.append(keyword.toLower());
    return result;
}

QVector<QString> FormatConverter::ConvertPublicationJournalsToRequiredFormat(
    const QVector<QString> &journals)
{
    return journals;
}

QVector<QString> FormatConverter::ConvertAuthorsNamesToRequiredFormat(const QVector<QString> &names)
{
    const QRegExp initials(
        u"(\\W|\\b)([A-Z]{1,2}|[A-Z](\\x2013|\\-)?\\s[A-Z]|[A-Z]\\.((\\x2013|\\-)?"
        "\\s?[A-Z]\\.)?)(\\W|\\b)?$"_s,
        Qt::CaseSensitive, QRegExp::RegExp);
    QVector<QString> result;
    result.reserve(names.size());
    for (const QString &original : names) {
        QString name = original.trimmed().simplified();
        const int match = initials.indexIn(name);
        if (match >= 0) {
            name = name.left(match).remove(u',') + u", "_s + name.mid(match).remove(u',');
        } else {
            const qsizetype blank = name.lastIndexOf(u' ');
            if (blank >= 0)
                name = name.mid(blank).remove(u',') + u", "_s + name.left(blank).remove(u',');
        }
        result.append(name.trimmed().simplified());
    }
    for (const QString &name : std::as_const(result)) {
        if (hasLowerCaseLetter(name))
            return result;
    }
    for (QString &name : result)
        name = CapitalizeFirstLetterOfAllWords(name.toLower());
    return result;
}

QString FormatConverter::CapitalizeFirstLetterOfAllWords(const QString &text)
{
    QString result = text;
    for (qsizetype i = 0; i < result.size(); ++i) {
        const QChar c = result.at(i);
        if (!c.isLetter())
            continue;
        if (i == 0) {
            result[i] = c.toUpper();
            continue;
        }
        const QChar before = result.at(i - 1);
        if (!before.isLetterOrNumber() && before != u'-')
            result[i] = c.toUpper();
    }
    return result;
}

QString FormatConverter::CapitalizeFirstLetterOfFirstWord(const QString &text)
{
    QString result = text;
    if (!result.isEmpty())
        result[0] = result.at(0).toUpper();
    return result;
}

bool FormatConverter::IsAllCharactersUppercased(const QString &text)
{
    for (const QChar c : text) {
        if (c.category() == QChar::Letter_Lowercase)
            return false;
    }
    return true;
}

bool FormatConverter::IsAllCharactersUppercased(const QVector<QString> &texts)
{
    for (const QString &text : texts) {
        if (!IsAllCharactersUppercased(text))
            return false;
    }
    return true;
}

Metadata FormatConverter::ConvertMetadataToRequiredFormat(const Metadata &record)
{
    JournalArticleMetadata converted(record);
    ConvertMetadata(converted);
    return converted;
}

QVector<JournalArticleMetadata> FormatConverter::ConvertReferencesToRequiredFormat(
    const QVector<JournalArticleMetadata> &records)
{
    QVector<JournalArticleMetadata> result;
    result.reserve(records.size());
    for (const JournalArticleMetadata &record : records) {
        JournalArticleMetadata converted(static_cast<const Metadata &>(record));
        ConvertMetadata(converted);
        result.append(converted);
    }
    return result;
}

const QString &FormatConverter::GetReferenceSymbols()
{
    static const QString symbols = u"().,: "_s;
    return symbols;
}

void ConvertMetadata(JournalArticleMetadata &record)
{
    if (!record.keywords.isEmpty()) {
        const QStringList keywords = QStringList(
            FormatConverter::ConvertKeywordsToRequiredFormat(QVector<QString>(record.keywords)));
        if (keywords != record.keywords)
            record.keywords = keywords;
    }
    const QString journal = record.GetPublicationJournal();
    if (!journal.isEmpty()) {
        const QVector<QString> converted
            = FormatConverter::ConvertPublicationJournalsToRequiredFormat({ journal });
        if (!converted.isEmpty() && !converted.first().isEmpty())
            record.SetPublicationJournal(converted.first());
    }
    if (!record.title.isEmpty()) {
        const QVector<QString> converted
            = FormatConverter::ConvertTitlesToRequiredFormat({ record.title });
        if (!converted.isEmpty() && !converted.first().isEmpty()
            && converted.first() != record.title)
            record.title = converted.first();
    }
    const QString issue = record.GetIssueNumber();
    if (!issue.isEmpty()) {
        const QVector<QString> converted
            = FormatConverter::ConvertIssueNumbersToRequiredFormat({ issue });
        if (!converted.isEmpty() && !converted.first().isEmpty())
            record.SetIssueNumber(converted.first());
    }
    const QString pages = record.GetPagesNumbers();
    if (!pages.isEmpty()) {
        const QVector<QString> converted
            = FormatConverter::ConvertPageNumbersToRequiredFormat({ pages });
        if (!converted.isEmpty() && !converted.first().isEmpty())
            record.SetPagesNumbers(converted.first());
    }
}

QString StringUtils::RemoveSymbols(const QString &text, const QString &symbols)
{
    QString result = text;
    for (const QChar symbol : symbols)
        result.remove(symbol, Qt::CaseInsensitive);
    return result;
}
