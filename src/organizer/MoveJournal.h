#pragma once

#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>

// The files that organiser jobs have moved and whose new paths the library does not hold yet,
// and the temporary copies they are writing. Each is written down before the file is touched:
// a program stopped between moving a file and saving its new path would leave the library
// naming a file that is gone and the file under a name that no document uses, where the
// unused-file finder offers it for deletion; the next start reads the journal, gives the
// documents the paths their files have, and removes the copies that were cut short.
// Thread-safe: jobs note on the organiser's task thread, commits settle on the GUI thread.
class MoveJournal final
{
public:
    struct Move
    {
        QString hash;
        QString oldPath;
        QString newPath;
    };

    explicit MoveJournal(const QString &path);
    ~MoveJournal();
    MoveJournal(const MoveJournal &) = delete;
    MoveJournal &operator=(const MoveJournal &) = delete;

    QString path() const { return m_path; }

    // Before the file is moved (or, when its new place holds it already, removed); false when
    // it could not be written down, and the file must then stay where it is.
    bool noteMove(const Move &move);
    // Once the new path is with the library, or the move did not happen.
    void settle(const QString &hash, const QString &oldPath, const QString &newPath);

    // Before the temporary file is made; false when it could not be written down.
    bool noteTemporary(const QString &path);
    // Once it was renamed into place or removed.
    void temporaryGone(const QString &path);

    // What the journal holds from a run that did not end, in the order it was noted; the
    // temporary copies it names are removed and the journal is emptied. Called before any job
    // of this run notes anything.
    QList<Move> takeInterrupted();

private:
    bool append(const QByteArray &line);
    void emptyWhenSettled();

    const QString m_path;
    QMutex m_mutex;
    int m_descriptor = -1;
    // Moves and temporaries noted and not yet settled, by key, with their counts.
    QHash<QString, int> m_open;
};
