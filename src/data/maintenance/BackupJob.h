#pragma once

#include "BackupTask.h"

#include <shared/WorkerJob.h>

#include <QSharedPointer>
#include <QString>

#include <atomic>

// Writes the zip backup the user asked for and checks it, on any thread, telling how far it is.
// A cancel stops the writing and leaves no new file; a backup already written when the cancel
// comes is kept and checked.
class BackupJob final : public WorkerJob
{
    Q_OBJECT
public:
    enum class Outcome { Verified, Failed, Canceled };

    BackupJob(const QSharedPointer<BackupTask> &task, const QString &archivePath,
        QObject *parent = nullptr);
    ~BackupJob() override;

    // Known once finished() was emitted.
    Outcome outcome() const { return m_outcome.load(); }

public Q_SLOTS:
    void run() override;

private:
    const QSharedPointer<BackupTask> m_task;
    const QString m_archivePath;
    // A job cancelled before it started never runs.
    std::atomic<Outcome> m_outcome { Outcome::Canceled };
};
