// Times an automatic slot backup and a restore of that slot for a library, each beside the
// sqlite3 command line's ".backup" of the same file in the same run, with the longest time the
// event loop stood still during each, and how fast a cancelled restore stops.

#include "BenchUtils.h"

#include <data/maintenance/BackupCoordinator.h>
#include <data/maintenance/BackupHelper.h>
#include <data/maintenance/BackupTask.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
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
    parser.process(app);
    if (parser.positionalArguments().size() != 1) {
        BenchUtils::printLine(u"usage: benchBackups FILE.sqlite"_s);
        return 2;
    }
    BenchUtils::registerLibraryTypes();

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
    timer.start();
    const int cli = QProcess::execute(
        u"sqlite3"_s, { library, u".backup '%1'"_s.arg(work.filePath(u"cli-copy.sqlite"_s)) });
    const qint64 cliMs = timer.elapsed();
    QFile::remove(work.filePath(u"cli-copy.sqlite"_s));
    BenchUtils::printLine(u"sqlite3 .backup: %1 ms (exit %2)"_s.arg(cliMs).arg(cli));

    // The automatic backup, on the pool as the coordinator runs it, with the event loop watched.
    BackupTask task(work.path());
    qint64 longestPause = 0;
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
    const qint64 backupMs = timer.elapsed();
    BenchUtils::printLine(
        u"slot backup: %1 ms (%2x sqlite3 .backup), event loop still for at most %3 ms"_s
            .arg(backupMs)
            .arg(double(backupMs) / qMax<qint64>(cliMs, 1), 0, 'f', 2)
            .arg(longestPause));

    // The restore of that slot as the restore dialog runs it: each step on the pool while the
    // GUI thread waits in an event loop, which is watched.
    BackupCoordinator coordinator(nullptr, work.path());
    qint64 prepareMs = 0;
    qint64 swapMs = 0;
    qint64 preparePause = 0;
    qint64 swapPause = 0;
    bool restored = false;
    {
        BackupHelper helper(&coordinator);
        helper.setRestoreBackupPath(data.filePath(u"backupSlot1"_s));
        BenchUtils::StillnessMeter meter;
        bool prepared = false;
        // Where the preparation's time goes, from the progress it reports at the end of each
        // stage (as the dialog sees it, a turn of the event loop late).
        QMap<int, qint64> reached;
        QObject::connect(&helper, &BackupHelper::progressChanged,
            [&](int percent) { reached.insert(percent, timer.elapsed()); });
        timer.restart();
        meter.start();
        helper.restoreBackupFilesTestAndPrepare(&prepared);
        preparePause = meter.stop();
        prepareMs = timer.elapsed();
        timer.restart();
        meter.start();
        if (prepared)
            helper.restoreBackupFiles(&restored);
        swapPause = meter.stop();
        swapMs = timer.elapsed();
        QStringList stages;
        qint64 last = 0;
        for (const auto &[percent, label] : QList<QPair<int, QString>> { { 25, u"copy"_s },
                 { 30, u"schema"_s }, { 90, u"repair"_s }, { 100, u"sync state"_s } }) {
            const qint64 at = reached.value(percent, last);
            stages.append(u"%1 %2 ms"_s.arg(label).arg(at - last));
            last = at;
        }
        BenchUtils::printLine(u"  preparation: "_s + stages.join(u", "_s));
    }
    BenchUtils::printLine(u"restore: prepare %1 ms, swap %2 ms, together %3 ms = %4x sqlite3 "
                          ".backup (%5); event loop still for at most %6 ms while preparing, "
                          "%7 ms while swapping"_s.arg(prepareMs)
                              .arg(swapMs)
                              .arg(prepareMs + swapMs)
                              .arg(double(prepareMs + swapMs) / qMax<qint64>(cliMs, 1), 0, 'f', 2)
                              .arg(restored ? u"restored"_s : u"FAILED"_s)
                              .arg(preparePause)
                              .arg(swapPause));

    // A preparation cancelled 300 ms after it began: how long the cancel takes to be obeyed.
    {
        BackupHelper helper(&coordinator);
        helper.setRestoreBackupPath(data.filePath(u"backupSlot1"_s));
        QTimer::singleShot(300, &helper, [&] {
            timer.restart();
            helper.cancel();
        });
        bool prepared = true;
        helper.restoreBackupFilesTestAndPrepare(&prepared);
        BenchUtils::printLine(
            u"cancelled preparation: ended %1 ms after the cancel (%2)"_s.arg(timer.elapsed())
                .arg(prepared ? u"NOT STOPPED"_s : u"stopped"_s));
    }
    return restored ? 0 : 1;
}
