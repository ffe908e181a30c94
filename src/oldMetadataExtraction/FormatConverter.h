#pragma once

#include <QString>
#include <QVector>

class JournalArticleMetadata;
class Metadata;

// Brings extracted values into their stored forms: titles and issues out of all-capitals, page
// ranges with a plain hyphen, keywords in lower case, author names as "last, first".
class FormatConverter
{
public:
    static QVector<QString> ConvertTitlesToRequiredFormat(const QVector<QString> &titles);
    // The list is judged as a whole: one issue with a lower-case letter keeps them all as they are.
    static QVector<QString> ConvertIssueNumbersToRequiredFormat(const QVector<QString> &issues);
    static QVector<QString> ConvertPageNumbersToRequiredFormat(const QVector<QString> &ranges);
    static QVector<QString> ConvertKeywordsToRequiredFormat(const QVector<QString> &keywords);
    static QVector<QString> ConvertPublicationJournalsToRequiredFormat(
        const QVector<QString> &journals);
    static QVector<QString> ConvertAuthorsNamesToRequiredFormat(const QVector<QString> &names);
    static Metadata ConvertMetadataToRequiredFormat(const Metadata &record);
    static QVector<JournalArticleMetadata> ConvertReferencesToRequiredFormat(
        const QVector<JournalArticleMetadata> &records);

    static QString CapitalizeFirstLetterOfAllWords(const QString &text);
    static QString CapitalizeFirstLetterOfFirstWord(const QString &text);
    static bool IsAllCharactersUppercased(const QString &text);
    static bool IsAllCharactersUppercased(const QVector<QString> &texts);

    // The characters removed from the volume, issue and page values of a reference.
    static const QString &GetReferenceSymbols();
};

// Converts the keywords, journal, title, issue and pages of the record in place.
void ConvertMetadata(JournalArticleMetadata &record);

namespace StringUtils {

// Removes every occurrence of every character of the symbols, ignoring case.
QString RemoveSymbols(const QString &text, const QString &symbols);

} // namespace StringUtils
