// Starts the program on a library with --quit, which ends it once the main window is shown and
// the library is in its document table, and prints the wall time of the whole run and the
// program's peak memory.

#include "BenchUtils.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Times the program's start on a library."_s);
    parser.addHelpOption();
    parser.addPositionalArgument(u"file"_s, u"The library file (….sqlite)."_s);
    const QCommandLineOption programOption(u"program"_s, u"The program to start."_s, u"path"_s,
        QCoreApplication::applicationDirPath() + u"/../bin/quillery"_s);
    parser.addOption(programOption);
    parser.process(app);
    const QStringList arguments = parser.positionalArguments();
    if (arguments.size() != 1 || !QFileInfo::exists(arguments.first())) {
        BenchUtils::printLine(u"usage: benchStartup FILE.sqlite"_s);
        return 2;
    }

    // A home of its own: the library is linked in as the one the program opens without an
    // account.
    QTemporaryDir home;
    const QString dataDirectory = home.path() + u"/data/Quillery Ltd./Quillery Desktop"_s;
    QDir().mkpath(dataDirectory);
    if (!QFile::link(QFileInfo(arguments.first()).absoluteFilePath(),
            dataDirectory + u"/online.sqlite"_s)) {
        BenchUtils::printLine(u"could not link the library into %1"_s.arg(dataDirectory));
        return 1;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"XDG_DATA_HOME"_s, home.path() + u"/data"_s);
    environment.insert(u"XDG_CONFIG_HOME"_s, home.path() + u"/config"_s);
    environment.insert(u"QUILLERY_DISABLE_BREAKPAD"_s, u"1"_s);
    if (!environment.contains(u"DISPLAY"_s))
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);

    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    QElapsedTimer timer;
    const QDateTime started = QDateTime::currentDateTimeUtc();
    timer.start();
    program.start(parser.value(programOption), { u"--quit"_s });
    if (!program.waitForFinished(300000)) {
        BenchUtils::printLine(u"the program did not finish"_s);
        program.kill();
        return 1;
    }
    const qint64 elapsed = timer.elapsed();
    rusage usage {};
    getrusage(RUSAGE_CHILDREN, &usage);
    BenchUtils::printLine(u"exit status: %1"_s.arg(program.exitCode()));
    BenchUtils::printLine(u"start to shown, filled and closed again: %1 ms"_s.arg(elapsed));
    BenchUtils::printLine(
        u"peak RSS of the program: %1 MiB"_s.arg(double(usage.ru_maxrss) / 1024.0, 0, 'f', 1));
    const QStringList logs = QDir(dataDirectory).entryList({ u"log-*.txt"_s });
    for (const QString &log : logs) {
        QFile file(dataDirectory + u'/' + log);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : file.readAll().split('\n')) {
            if (!line.contains("startup took") && !line.contains("library shown"))
                continue;
            BenchUtils::printLine(QString::fromUtf8(line));
            // Entries begin "-- yyyy-MM-dd hh:mm:ss.zzz", in UTC.
            QDateTime at = QDateTime::fromString(
                QString::fromLatin1(line.mid(3, 23)), u"yyyy-MM-dd hh:mm:ss.zzz"_s);
            at.setTimeSpec(Qt::UTC);
            if (at.isValid() && line.contains("library shown"))
                BenchUtils::printLine(
                    u"start to main window shown with the table filled: %1 ms"_s.arg(
                        started.msecsTo(at)));
        }
    }
    return program.exitCode();
}
