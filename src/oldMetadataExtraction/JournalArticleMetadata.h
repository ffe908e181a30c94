#pragma once

#include "Metadata.h"

// A journal article: a Metadata of type 1 whose article fields live in its custom values, so
// that it streams, copies and compares like any record.
class JournalArticleMetadata : public Metadata
{
public:
    JournalArticleMetadata();
    JournalArticleMetadata(const Metadata &other);
    ~JournalArticleMetadata() override;

    // Each getter gives an empty text for an absent value; each setter goes through SetCustom.
    QString GetVolumeNumber() const;
    void SetVolumeNumber(const QString &value);
    QString GetPublicationJournal() const;
    void SetPublicationJournal(const QString &value);
    QString GetIssueNumber() const;
    void SetIssueNumber(const QString &value);
    QString GetPagesNumbers() const;
    void SetPagesNumbers(const QString &value);
    QString GetDOI() const;
    void SetDOI(const QString &value);
    QString GetISSN() const;
    void SetISSN(const QString &value);
    QString GetURL() const;
    void SetURL(const QString &value);
    QString GetElectronicPublicationDate() const;
    void SetElectronicPublicationDate(const QString &value);
    QString GetTypeOfArticle() const;
    void SetTypeOfArticle(const QString &value);
    QString GetShortTitle() const;
    void SetShortTitle(const QString &value);
    QString GetReviewItem() const;
    void SetReviewedItem(const QString &value);
    QString GetReprintEdition() const;
    void SetReprintEdition(const QString &value);
    QString GetOriginalPublication() const;
    void SetOriginalPublication(const QString &value);
};
