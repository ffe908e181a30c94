#pragma once

#include "MetadataSearchJob.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QVector>

class MetadataProvider;

// Runs its providers one after another for one document, every one of them also after a
// success, each asked with the document the last successful one found. The flow succeeds when
// any provider did, with the last success's document and source name; otherwise it carries the
// source name and error text of the last provider. The providers are not owned; the jobs are
// children of the flow, deleted once they have finished.
class MetadataSearchFlow : public MetadataSearchJob
{
    Q_OBJECT
public:
    struct ProviderResult
    {
        MetadataProvider *provider = nullptr;
        QString sourceName;
        QString errorString; // empty when the provider's job succeeded
    };

    MetadataSearchFlow(const QList<MetadataProvider *> &providers,
        const Document::Pointer &document, QObject *parent);

    // One entry per provider that has run, in the order they ran.
    QVector<ProviderResult> results() const { return m_results; }

public Q_SLOTS:
    // Starts the next provider, or finishes the flow when none is left.
    void run() override;

private Q_SLOTS:
    void providerSearchFinished();

private:
    const QList<MetadataProvider *> m_providers;
    int m_currentProvider = 0;
    QVector<ProviderResult> m_results;
    QPointer<MetadataSearchJob> m_currentJob; // the one job running, if any
};
