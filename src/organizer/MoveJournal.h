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

    // Before the file is moved (or, when its new place holds it already, removed), and on the
    // disk when it returns, so that a power cut after the move cannot lose the line; false
    // when it could not be written down, and the file must then stay where it is.
    bool noteMove(const Move &move);
    // The same for a batch of moves, all on the disk at one wait: none of them may be made
    // before this returned true.
    bool noteMoves(const QList<Move> &moves);
    // Once the new path is with the library, or the move did not happen.
    void settle(const QString &hash, const QString &oldPath, const QString &newPath);
    // A move made that may not be on the disk: its line stays for the next start, which finds
    // the file at whichever of its two places the disk kept.
    void keepUntilNextStart(const Move &move);

    // Before the temporary file is made; false when it could not be written down. Only the
    // first line after the journal was emptied goes to the disk at once: after a power cut the
    // journal then holds something, and the next start looks for copies left behind.
    bool noteTemporary(const QString &path);

    // While a job runs: the journal is not emptied between its files, so that its first line
    // on the disk stands for all of them and each copy costs no wait for the disk.
    void hold();
    void release();
    // Once it was renamed into place or removed.
    void temporaryGone(const QString &path);

    // What the journal holds from a run that did not end, in the order it was noted; the
    // temporary copies it names are removed. Called before any job of this run notes anything.
    QList<Move> takeInterrupted();
    // Once the library holds on the disk the places of the files those moves left: the journal
    // is emptied. Until then every start reads them again.
    void recovered();
    // Whether copies of an earlier run may lie in the organiser's folders unnoted: the last
    // run did not end with the journal empty (a power cut may have taken lines), or no run
    // kept a journal and no sweep was made since. Known once takeInterrupted() returned.
    bool strayCopiesPossible() const { return m_sweepDue; }
    // The sweep for such copies is done: until then every start sweeps again.
    void sweepDone();

private:
    bool open();
    bool append(const QByteArray &line, bool toDisk);
    bool empty();
    void emptyWhenSettled();

    const QString m_path;
    QMutex m_mutex;
    int m_descriptor = -1;
    bool m_sweepDue = false;
    // Lines are on the disk since the journal was last emptied.
    bool m_onDisk = false;
    int m_holds = 0;
    // Moves and temporaries noted and not yet settled, by key, with their counts.
    QHash<QString, int> m_open;
};
