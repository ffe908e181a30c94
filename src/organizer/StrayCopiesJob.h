#pragma once

#include <shared/WorkerJob.h>

#include <QString>

#include <memory>

class FilesInUse;
class MoveJournal;

// Removes the temporary copies that earlier runs left in the organiser's folder and that no
// journal names: runs stopped before the journal was kept, or a journal whose last lines a
// power cut took. Only the organiser's own names are taken (".quillery-copy-" and six letters
// or digits, a plain file of this user), never through a symbolic link, and never a file a
// document uses. Runs on the organiser's task thread before the jobs queued after it, so no
// copy of this run is being written meanwhile; once done it tells the journal.
class StrayCopiesJob final : public WorkerJob
{
    Q_OBJECT
public:
    StrayCopiesJob(const QString &folder, std::shared_ptr<FilesInUse> filesInUse,
        std::shared_ptr<MoveJournal> journal, QObject *parent = nullptr);
    ~StrayCopiesJob() override;

    static bool isCopyName(const QString &name);
    void run() override;

private:
    const QString m_folder;
    const std::shared_ptr<FilesInUse> m_filesInUse;
    const std::shared_ptr<MoveJournal> m_journal;
};
