#pragma once

#include <data/records/CanonicalDocument.h>
#include <data/records/ApiError.h>
#include <data/records/CanonicalDocumentsFetcher.h>

#include <openapi/OApiDocumentSearchResult.h>
#include <openapi/OApiDocumentSummaryList.h>

#include <QPointer>

class OAuth2Session;
class OpenApiRequest;

// Catalogue documents for the first-run wizard from the JSON API: the popular papers of a
// discipline ("discipline-id:<n>") or the documents written by some people
// ("author-name:<names>", or a ready query with "author-query:<query>"). One request at a time:
// a new fetchDocuments() drops the one under way, whose answer is never emitted, so the outcome
// that follows is always that of the latest fetch. GUI thread.
class OpenApiCanonicalDocumentsFetcher final : public CanonicalDocumentsFetcher
{
    Q_OBJECT
public:
    OpenApiCanonicalDocumentsFetcher(OAuth2Session *session, QObject *parent = nullptr);

    bool configure(const QString &configuration) override;
    QString configuration() const override;

    bool setSearchByDisciplineId(unsigned int disciplineId);
    // Names separated by ",", ";" or ":"; each becomes a quoted, upper-case search for the full
    // name or its initials form, joined by " AND ".
    bool setSearchByAuthorNames(const QString &names);
    bool setSearchByAuthorQuery(const QString &query);

    QString authorQuery() const { return m_authorQuery; }

public Q_SLOTS:
    void fetchDocuments() override;
    bool isFetching() override { return m_fetching; }

private Q_SLOTS:
    void result(const OApiDocumentSummaryList &documents);
    void result(const OApiDocumentSearchResult &searchResult);
    void failed(const ApiError &reason);

private:
    void abandonRequest();

    unsigned int m_disciplineId = 0;
    QString m_authorQuery;
    QString m_authorNames;
    bool m_fetching = false;
    int m_searchType = -1; // -1 not configured, 0 by discipline, 1 by author
    OAuth2Session *m_session = nullptr;
    QPointer<OpenApiRequest> m_request; // the fetch under way
};
