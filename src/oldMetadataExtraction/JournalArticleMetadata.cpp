/*
 * Gives named access to a journal article's values, which are kept under text keys in the Metadata
 * base and not in members of their own. Both constructors fix the type, and one macro produces the
 * accessor pairs.
 */
#include "JournalArticleMetadata.h"

using namespace Qt::StringLiterals;

JournalArticleMetadata::JournalArticleMetadata()
{
    type = JournalArticleType;
}

JournalArticleMetadata::JournalArticleMetadata(const Metadata &other)
    : Metadata(other)
{
    // Replaces whatever type the copied record had. The direct assignment sets no bit in
    // changedFields.
    type = JournalArticleType;
}

JournalArticleMetadata::~JournalArticleMetadata() = default;

// Defines one getter and setter over the same key. The value is stored as a QVariant and read back
// as text.
#define QUILLERY_ARTICLE_FIELD(getter, setter, key)                                                \
    QString JournalArticleMetadata::getter() const                                                 \
    {                                                                                              \
        return GetCustom(key).toString();                                                          \
    }                                                                                              \
    void JournalArticleMetadata::setter(const QString &value)                                      \
    {                                                                                              \
        SetCustom(key, QVariant(value));                                                           \
    }

// The key is the only link to the stored value. HmmReferenceRecognizer::ConvertToMetadata writes
// "volume", "journal", "issue" and "pages" under these same spellings, so a key must be changed in
// both places.
QUILLERY_ARTICLE_FIELD(GetVolumeNumber, SetVolumeNumber, u"volume"_s)
QUILLERY_ARTICLE_FIELD(GetPublicationJournal, SetPublicationJournal, u"journal"_s)
QUILLERY_ARTICLE_FIELD(GetIssueNumber, SetIssueNumber, u"issue"_s)
QUILLERY_ARTICLE_FIELD(GetPagesNumbers, SetPagesNumbers, u"pages"_s)
QUILLERY_ARTICLE_FIELD(GetDOI, SetDOI, u"DOI"_s)
QUILLERY_ARTICLE_FIELD(GetISSN, SetISSN, u"ISSN"_s)
QUILLERY_ARTICLE_FIELD(GetURL, SetURL, u"URL"_s)
QUILLERY_ARTICLE_FIELD(
    GetElectronicPublicationDate, SetElectronicPublicationDate, u"electronicPublicationDate"_s)
QUILLERY_ARTICLE_FIELD(GetTypeOfArticle, SetTypeOfArticle, u"typeOfArticle"_s)
QUILLERY_ARTICLE_FIELD(GetShortTitle, SetShortTitle, u"shortTitle"_s)
QUILLERY_ARTICLE_FIELD(GetReviewItem, SetReviewedItem, u"reviewedItem"_s)
QUILLERY_ARTICLE_FIELD(GetReprintEdition, SetReprintEdition, u"reprintEdition"_s)
QUILLERY_ARTICLE_FIELD(GetOriginalPublication, SetOriginalPublication, u"originalPublication"_s)

#undef QUILLERY_ARTICLE_FIELD
