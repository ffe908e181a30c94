// Times an automatic slot backup and a restore of that slot for a library, each beside the
// sqlite3 command line's ".backup" of the same file in the same run, with the longest time the
// event loop stood still during each, and how fast a cancelled restore stops. The backup is a
// first one (no slots yet, so slots 2 and 4 are made from slot 1 too), ROUNDS times, taking
// turns with ".backup" and changing which goes first; the best of each side counts. The restore
// too, against the ".backup" runs of its own rounds.

#include "BenchUtils.h"

#include <data/maintenance/BackupCoordinator.h>
#include <data/maintenance/BackupHelper.h>
#include <data/maintenance/BackupJob.h>
#include <data/maintenance/BackupTask.h>
#include <shared/SqliteDatabase.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFutureWatcher>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    BenchUtils::keepHomeInRunFolder();
    QCoreApplication app(argc, argv);
    BenchUtils::keepLogInRunFolder();
    QStandardPaths::setTestModeEnabled(true);

    QCommandLineParser parser;
    parser.setApplicationDescription(u"Times a slot backup and its restore."_s);
    parser.addHelpOption();
    parser.addPositionalArgument(u"file"_s, u"The library file (….sqlite); it is not changed."_s);
    parser.addOption({ u"rounds"_s,
        u"Rounds of the backup and of the restore, each taking turns with .backup; the best "
        "counts (default 3)."_s,
        u"N"_s, u"3"_s });
    parser.process(app);
    const int rounds = qMax(1, parser.value(u"rounds"_s).toInt());
    if (parser.positionalArguments().size() != 1) {
        BenchUtils::printLine(u"usage: benchBackups FILE.sqlite"_s);
        return 2;
    }
    BenchUtils::registerLibraryTypes();
    // The program's first connection turns SQLite's memory statistics off before anything starts
    // SQLite; here the backup's own connections came first, and every allocation of every
    // thread took the statistics' lock, which the program never does.
    {
        const SqliteDatabase first;
    }

    QTemporaryDir work(BenchUtils::runFolder() + u"/work-XXXXXX"_s);
    const QDir data(work.path());
    // The library of a user who is not signed in.
    const QString library = data.filePath(u"online.sqlite"_s);
    if (!QFile::copy(parser.positionalArguments().first(), library)) {
        BenchUtils::printLine(u"cannot copy the library"_s);
        return 1;
    }
    BenchUtils::printLine(
        u"library: %1 MiB"_s.arg(QFileInfo(library).size() / 1048576.0, 0, 'f', 1));

    QElapsedTimer timer;
    const auto sqliteBackup = [&] {
        const QString copy = work.filePath(u"cli-copy.sqlite"_s);
        timer.restart();
        const int exit = QProcess::execute(u"sqlite3"_s, { library, u".backup '%1'"_s.arg(copy) });
        const qint64 ms = timer.elapsed();
        QFile::remove(copy);
        return exit == 0 ? ms : -1;
    };
    // The automatic backup, on the pool as the coordinator runs it, with the event loop watched;
    // the slots of an earlier round are removed first, unwatched.
    qint64 longestPause = 0;
    const auto slotBackup = [&] {
        for (int slot = 1; slot <= 5; ++slot)
            QDir(data.filePath(u"backupSlot%1"_s.arg(slot))).removeRecursively();
        BackupTask task(work.path());
        QElapsedTimer pause;
        QTimer ticker;
        ticker.setInterval(10);
        QObject::connect(
            &ticker, &QTimer::timeout, [&] { longestPause = qMax(longestPause, pause.restart()); });
        QFutureWatcher<void> watcher;
        QObject::connect(&watcher, &QFutureWatcher<void>::finished, &app, &QCoreApplication::quit);
        timer.restart();
        pause.start();
        ticker.start();
        watcher.setFuture(QtConcurrent::run(&BackupTask::createBackup, &task));
        app.exec();
        ticker.stop();
        return timer.elapsed();
    };
    qint64 cliMs = -1;
    qint64 backupMs = -1;
    QStringList eachRound;
    for (int round = 0; round < rounds; ++round) {
        qint64 cli = 0;
        qint64 slot = 0;
        if (round % 2 == 0) {
            cli = sqliteBackup();
            slot = slotBackup();
        } else {
            slot = slotBackup();
            cli = sqliteBackup();
        }
        if (cli < 0) {
            BenchUtils::printLine(u"sqlite3 .backup failed"_s);
            return 1;
        }
        cliMs = cliMs < 0 ? cli : qMin(cliMs, cli);
        backupMs = backupMs < 0 ? slot : qMin(backupMs, slot);
        eachRound.append(u"%1/%2 ms"_s.arg(slot).arg(cli));
    }
    BenchUtils::printLine(u"sqlite3 .backup: %1 ms, best of %2 rounds"_s.arg(cliMs).arg(rounds));
    BenchUtils::printLine(
        u"slot backup: %1 ms (%2x sqlite3 .backup), event loop still for at most %3 ms; each "
        "round, backup/.backup: %4"_s.arg(backupMs)
            .arg(double(backupMs) / qMax<qint64>(cliMs, 1), 0, 'f', 2)
            .arg(longestPause)
            .arg(eachRound.join(u", "_s)));

    // The restore of that slot as the restore dialog runs it: each step on the pool while the
    // GUI thread waits in an event loop, which is watched. ROUNDS times, each beside a
    // ".backup" of the library, taking turns; the best of each side counts, as for the backup.
    BackupCoordinator coordinator(nullptr, work.path());
    qint64 restoreMs = -1;
    qint64 restoreCliMs = -1;
    qint64 preparePause = 0;
    qint64 swapPause = 0;
    bool restored = true;
    QStringList restoreRounds;
    QString bestStages;
    qint64 bestPrepareMs = 0;
    qint64 bestSwapMs = 0;
    const auto restoreSlot = [&] {
        BackupHelper helper(&coordinator);
        helper.setRestoreBackupPath(data.filePath(u"backupSlot1"_s));
        BenchUtils::StillnessMeter meter;
        bool prepared = false;
        bool swapped = false;
        // Where the preparation's time goes, from the progress it reports at the end of each
        // stage (as the dialog sees it, a turn of the event loop late).
        QMap<int, qint64> reached;
        QObject::connect(&helper, &BackupHelper::progressChanged,
            [&](int percent) { reached.insert(percent, timer.elapsed()); });
        timer.restart();
        meter.start();
        helper.restoreBackupFilesTestAndPrepare(&prepared);
        preparePause = qMax(preparePause, meter.stop());
        const qint64 prepareMs = timer.elapsed();
        timer.restart();
        meter.start();
        if (prepared)
            helper.restoreBackupFiles(&swapped);
        swapPause = qMax(swapPause, meter.stop());
        const qint64 swapMs = timer.elapsed();
        restored = restored && swapped;
        QStringList stages;
        qint64 last = 0;
        for (const auto &[percent, label] : QList<QPair<int, QString>> { { 25, u"copy"_s },
                 { 30, u"schema"_s }, { 90, u"repair"_s }, { 100, u"sync state"_s } }) {
            const qint64 at = reached.value(percent, last);
            stages.append(u"%1 %2 ms"_s.arg(label).arg(at - last));
            last = at;
        }
        if (restoreMs < 0 || prepareMs + swapMs < restoreMs) {
            restoreMs = prepareMs + swapMs;
            bestPrepareMs = prepareMs;
            bestSwapMs = swapMs;
            bestStages = stages.join(u", "_s);
        }
        return prepareMs + swapMs;
    };
    for (int round = 0; round < rounds; ++round) {
        qint64 cli = 0;
        qint64 restore = 0;
        if (round % 2 == 0) {
            restore = restoreSlot();
            cli = sqliteBackup();
        } else {
            cli = sqliteBackup();
            restore = restoreSlot();
        }
        if (cli < 0) {
            BenchUtils::printLine(u"sqlite3 .backup failed"_s);
            return 1;
        }
        restoreCliMs = restoreCliMs < 0 ? cli : qMin(restoreCliMs, cli);
        restoreRounds.append(u"%1/%2 ms"_s.arg(restore).arg(cli));
    }
    BenchUtils::printLine(u"  preparation of the best restore: "_s + bestStages);
    BenchUtils::printLine(u"restore: prepare %1 ms, swap %2 ms, together %3 ms = %4x sqlite3 "
                          ".backup's %5 ms in the same rounds (%6); event loop still for at most "
                          "%7 ms while preparing, %8 ms while swapping; each round, "
                          "restore/.backup: %9"_s.arg(bestPrepareMs)
                              .arg(bestSwapMs)
                              .arg(restoreMs)
                              .arg(double(restoreMs) / qMax<qint64>(restoreCliMs, 1), 0, 'f', 2)
                              .arg(restoreCliMs)
                              .arg(restored ? u"restored"_s : u"FAILED"_s)
                              .arg(preparePause)
                              .arg(swapPause)
                              .arg(restoreRounds.join(u", "_s)));

    // A preparation cancelled 300 ms after it began: how long the cancel takes to be obeyed.
    {
        BackupHelper helper(&coordinator);
        helper.setRestoreBackupPath(data.filePath(u"backupSlot1"_s));
        bool cancelled = false;
        QTimer::singleShot(300, &helper, [&] {
            timer.restart();
            cancelled = true;
            helper.cancel();
        });
        bool prepared = true;
        helper.restoreBackupFilesTestAndPrepare(&prepared);
        // A small library's preparation can end before the cancel comes: nothing to time then.
        if (!cancelled) {
            BenchUtils::printLine(u"cancelled preparation: done before the cancel, 300 ms after "
                                  "its start"_s);
        } else {
            BenchUtils::printLine(
                u"cancelled preparation: ended %1 ms after the cancel (%2)"_s.arg(timer.elapsed())
                    .arg(prepared ? u"NOT STOPPED"_s : u"stopped"_s));
        }
    }

    // Help › Create Backup…: the zip written and checked by its job on the pool, whole and
    // cancelled a second after it began, with the event loop watched.
    const auto zipBackup = [&](int cancelAfterMs, qint64 *stoppedMs) {
        const QString path = work.filePath(u"user-backup.zip"_s);
        BackupJob job(coordinator.createTask(), path);
        QEventLoop waiting;
        QObject::connect(
            &job, &WorkerJob::finished, &waiting, &QEventLoop::quit, Qt::QueuedConnection);
        QElapsedTimer sinceCancel;
        if (cancelAfterMs >= 0) {
            QTimer::singleShot(cancelAfterMs, &waiting, [&] {
                sinceCancel.start();
                job.cancel();
            });
        }
        BenchUtils::StillnessMeter meter;
        timer.restart();
        meter.start();
        QFuture<void> run = job.asyncRun();
        waiting.exec();
        run.waitForFinished();
        const qint64 pause = meter.stop();
        if (stoppedMs)
            *stoppedMs = sinceCancel.isValid() ? sinceCancel.elapsed() : -1;
        const qint64 ms = timer.elapsed();
        const bool verified = job.outcome() == BackupJob::Outcome::Verified;
        const bool left = QFileInfo::exists(path);
        QFile::remove(path);
        return std::tuple { ms, pause, verified, left };
    };
    {
        const auto [ms, pause, verified, left] = zipBackup(-1, nullptr);
        BenchUtils::printLine(
            u"zip backup: %1 ms (%2); event loop still for at most %3 ms"_s.arg(ms)
                .arg(verified ? u"verified"_s : u"FAILED"_s)
                .arg(pause));
        qint64 stopped = -1;
        const auto [cancelMs, cancelPause, cancelVerified, cancelLeft] = zipBackup(1000, &stopped);
        BenchUtils::printLine(
            u"cancelled zip backup: ended %1 ms after the cancel, 1,000 ms after its start (%2); "
            "event loop still for at most %3 ms"_s.arg(stopped)
                .arg(cancelVerified ? u"done before the cancel"_s
                                    : (cancelLeft ? u"FILE LEFT"_s : u"stopped, no file"_s))
                .arg(cancelPause));
        Q_UNUSED(cancelMs)
    }
    return restored ? 0 : 1;
}
