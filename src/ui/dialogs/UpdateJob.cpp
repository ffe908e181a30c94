/*
 * Ties a downloader's signals to a job: progress reports are stored for the message and passed on
 * as the job's progress, while completion, cancellation and failure all lead to finished().
 * Canceling runs the other way, from the job to the downloader, and the job finishes once the
 * downloader reports the cancel.
 */
#include "UpdateJob.h"

#include <shared/QuilleryLocale.h>
#include <updateDownloader/UpdateDownloader.h>

#include <limits>

UpdateJob::UpdateJob(UpdateDownloader *downloader, QObject *parent)
    : WorkerJob(parent)
{
    connect(
        downloader, &UpdateDownloader::downloadProgress, this, &UpdateJob::updateProgressChanged);
    connect(downloader, &UpdateDownloader::downloadCompleted, this, &WorkerJob::finished);
    connect(downloader, &UpdateDownloader::downloadCanceled, this, &WorkerJob::finished);
    // A failed download ends too, or the tracker would show it running for good.
    connect(downloader, &UpdateDownloader::downloadFailed, this, &WorkerJob::finished);
    connect(this, &WorkerJob::canceled, downloader, &UpdateDownloader::cancelUpdate);
}

QString UpdateJob::progressMessage() const
{
    if (m_total == 0)
        return tr("Downloading updates");
    const QuilleryLocale locale;
    return tr("Downloading updates - %1 of %2 completed")
        .arg(locale.formatByteSize(m_downloaded, 1), locale.formatByteSize(m_total, 1));
}

void UpdateJob::updateProgressChanged(size_t downloaded, size_t total)
{
    m_downloaded = downloaded;
    m_total = total;
    // setProgress() is given ints, so both counts are capped at 2147483647: a total of 3000000000
    // bytes is passed as 2147483647, while progressMessage() works from the uncapped members.
    constexpr size_t largest = std::numeric_limits<int>::max();
    setProgress(int(std::min(downloaded, largest)), int(std::min(total, largest)));
}
