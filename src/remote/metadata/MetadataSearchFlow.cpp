#include "MetadataSearchFlow.h"

#include "MetadataProvider.h"

#include <shared/DebugLog.h>

#include <algorithm>

MetadataSearchFlow::MetadataSearchFlow(
    const QList<MetadataProvider *> &providers, const Document::Pointer &document, QObject *parent)
    : MetadataSearchJob(document, parent)
    , m_providers(providers)
{
}

void MetadataSearchFlow::run()
{
    // A provider without a job of its own is passed over, so that the flow still ends.
    while (m_currentProvider < m_providers.size()) {
        MetadataProvider *provider = m_providers.at(m_currentProvider);
        MetadataSearchJob *job = provider ? provider->search(resultDocument(), this) : nullptr;
        if (!job) {
            LOG_STANDARD << "ASSERT: provider" << m_currentProvider << "made no job";
            ++m_currentProvider;
            continue;
        }
        m_currentJob = job;
        connect(
            job, &MetadataSearchJob::finished, this, &MetadataSearchFlow::providerSearchFinished);
        job->run();
        return;
    }
    finish();
}

// A job may finish inside its own run(): the next provider then starts from within that call.
void MetadataSearchFlow::providerSearchFinished()
{
    MetadataSearchJob *job = m_currentJob;
    LOG_ASSERT(job, return );
    m_currentJob = nullptr;
    disconnect(
        job, &MetadataSearchJob::finished, this, &MetadataSearchFlow::providerSearchFinished);
    job->deleteLater();

    m_results.append({ m_providers.at(m_currentProvider), job->sourceName(), job->errorString() });
    if (job->errorString().isEmpty()) {
        setSourceName(job->sourceName());
        setError(QString());
        setResult(job->resultDocument());
    }
    const bool anySuccess = std::any_of(m_results.cbegin(), m_results.cend(),
        [](const ProviderResult &result) { return result.errorString.isEmpty(); });
    if (!anySuccess) {
        setSourceName(job->sourceName());
        setError(job->errorString());
    }
    ++m_currentProvider;
    run();
}
