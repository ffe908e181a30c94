/*
 * Walks the organiser's folder and its subfolders, and deletes an entry only after it has passed a
 * loose name pattern, the exact name check, a file status check and the in-use check. The journal
 * hears of the sweep only if the walk was not cancelled, while finished() is emitted in either
 * case.
 */
#include "StrayCopiesJob.h"

#include "FilesInUse.h"
#include "MoveJournal.h"

#include <shared/DebugLog.h>

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

StrayCopiesJob::StrayCopiesJob(const QString &folder, std::shared_ptr<FilesInUse> filesInUse,
    std::shared_ptr<MoveJournal> journal, QObject *parent)
    : WorkerJob(parent)
    , m_folder(folder)
    , m_filesInUse(std::move(filesInUse))
    , m_journal(std::move(journal))
{
    setPriority(-1);
}

StrayCopiesJob::~StrayCopiesJob()
{
    destroyMutex()->lock();
}

bool StrayCopiesJob::isCopyName(const QString &name)
{
    // The prefix has 15 characters, so a full name has 21: ".quillery-copy-aB3x9Z" passes, the
    // same name without its last letter does not.
    static constexpr QStringView prefix = u".quillery-copy-";
    if (name.size() != prefix.size() + 6 || !name.startsWith(prefix))
        return false;
    for (qsizetype i = prefix.size(); i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')))
            return false;
    }
    return true;
}

void StrayCopiesJob::run()
{
    // Without the list of files in use no file could be ruled out, so nothing is deleted and the
    // journal is not told.
    if (!isCanceled() && m_filesInUse) {
        QDirIterator entries(m_folder, { u".quillery-copy-*"_s },
            QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks,
            QDirIterator::Subdirectories);
        while (entries.hasNext() && !isCanceled()) {
            const QString path = entries.next();
            if (!isCopyName(entries.fileName()))
                continue;
            // lstat() describes the entry itself, so a link put in place after the listing fails
            // the regular-file test instead of being followed.
            struct stat status;
            if (::lstat(QFile::encodeName(path).constData(), &status) != 0
                || !S_ISREG(status.st_mode) || status.st_uid != ::getuid()
                || m_filesInUse->holds(path))
                continue;
            if (QFile::remove(path))
                LOG_STANDARD << "Removed the unfinished copy" << path;
            else
                LOG_STANDARD << "Cannot remove the unfinished copy" << path;
        }
        // A file that could not be removed does not hold this back; a cancelled walk does.
        if (!isCanceled() && m_journal)
            m_journal->sweepDone();
    }
    Q_EMIT finished();
}
