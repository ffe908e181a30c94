/*
 * Forwards either outcome signal of a fetch to done(), so that a derived class emits just the
 * outcome and done() follows by itself.
 */
#include "CanonicalDocumentsFetcher.h"

CanonicalDocumentsFetcher::CanonicalDocumentsFetcher(QObject *parent)
    : QObject(parent)
{
    CanonicalDocument::registerMetaTypes();
    connect(
        this, &CanonicalDocumentsFetcher::documentsFetched, this, &CanonicalDocumentsFetcher::done);
    connect(this, &CanonicalDocumentsFetcher::documentsFetchFailed, this,
        &CanonicalDocumentsFetcher::done);
}

bool CanonicalDocumentsFetcher::configure(const QString &)
{
    return false;
}

QString CanonicalDocumentsFetcher::configuration() const
{
    return QString();
}
