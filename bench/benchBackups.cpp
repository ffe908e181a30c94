// Times an automatic slot backup and a restore of that slot for a library, each beside the
// sqlite3 command line's ".backup" of the same file in the same run, and the longest time the
// event loop stood still during the backup.

#include "BenchUtils.h"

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
    QCoreApplication app(argc, argv);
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

    QTemporaryDir work;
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

    // Where the preparation's time goes: the copy into the working folder, then the cleaning,
    // which opens the library in a store.
    {
        QDir().mkpath(task.restoreFolderPath());
        timer.restart();
        task.copyFile(data.filePath(u"backupSlot1/online.sqlite"_s),
            QDir(task.restoreFolderPath()).filePath(u"online.sqlite"_s));
        const qint64 copyMs = timer.elapsed();
        timer.restart();
        const bool cleaned = task.cleanDataBase(u"online.sqlite"_s);
        BenchUtils::printLine(u"  copy into restore-temp %1 ms, cleaning %2 ms (%3)"_s.arg(copyMs)
                                  .arg(timer.elapsed())
                                  .arg(cleaned ? u"ok"_s : u"failed"_s));
    }

    // The restore of that slot, on the GUI thread as the restore dialog runs it.
    timer.restart();
    const bool prepared = task.restoreTestAndPrepare(data.filePath(u"backupSlot1"_s));
    const qint64 prepareMs = timer.elapsed();
    task.setRestorePath(data.filePath(u"backupSlot1"_s));
    timer.restart();
    const bool restored = prepared && task.restore();
    const qint64 swapMs = timer.elapsed();
    BenchUtils::printLine(u"restore: prepare %1 ms, safety copy and swap %2 ms, together %3x "
                          "sqlite3 .backup (%4)"_s.arg(prepareMs)
                              .arg(swapMs)
                              .arg(double(prepareMs + swapMs) / qMax<qint64>(cliMs, 1), 0, 'f', 2)
                              .arg(restored ? u"restored"_s : u"FAILED"_s));
    return restored ? 0 : 1;
}
