#pragma once

#include <data/records/CanonicalDocument.h>

#include <QList>
#include <QObject>
#include <QString>

// Finds catalogue documents to suggest to a new user. A fetcher is configured by a text of the
// form "key:value" and then fetches on request; every fetch ends with done(), after either
// documentsFetched or documentsFetchFailed. GUI thread.
class CanonicalDocumentsFetcher : public QObject
{
    Q_OBJECT
public:
    explicit CanonicalDocumentsFetcher(QObject *parent = nullptr);

    // False here: a fetcher that takes no configuration refuses every text.
    virtual bool configure(const QString &configuration);
    // Empty here.
    virtual QString configuration() const;

public Q_SLOTS:
    virtual void fetchDocuments() = 0;
    virtual bool isFetching() = 0;

Q_SIGNALS:
    void documentsFetched(const QList<CanonicalDocument> &documents);
    void documentsFetchFailed();
    void done();
};
