#pragma once

#include <shared/WorkerJob.h>

#include <cstddef>

class UpdateDownloader;

// A running update download as the job tracker shows it; canceling the job cancels the
// download. The download itself runs in the downloader: run() does nothing. GUI thread.
class UpdateJob final : public WorkerJob
{
    Q_OBJECT
public:
    UpdateJob(UpdateDownloader *downloader, QObject *parent);

    QString progressMessage() const override;
    void run() override { }

private Q_SLOTS:
    void updateProgressChanged(size_t downloaded, size_t total);

private:
    size_t m_downloaded = 0;
    size_t m_total = 0;
};
