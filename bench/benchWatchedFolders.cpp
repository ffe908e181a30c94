// The Watched Folders page's tree over a generated home of 10,000 folders, fully expanded,
// beside `find HOME -type d` on the same tree in the same run: the time from the page's first
// show until every folder of the home is listed and expanded, and the longest time the event
// loop stood still meanwhile. Prints the best of a few rounds of each and their ratio.
//
//   benchWatchedFolders [--folders N] [--rounds R]

#include "BenchUtils.h"

#include <ui/preferences/DirModelCheckable.h>
#include <ui/preferences/FolderMonitorForm.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Names as people's homes hold them: plain, with blanks, with accents and other scripts.
const QStringList NameParts = { u"Documents"_s, u"Papers"_s, u"2019"_s, u"Projects"_s,
    u"Thesis drafts"_s, u"Résumés"_s, u"Übungen"_s, u"Lecture notes"_s, u"données"_s, u"研究"_s,
    u"backup (old)"_s, u"src"_s, u"Photos"_s, u"Reading list"_s, u"Årsrapport"_s, u"tmp"_s,
    u"Grant – final"_s, u"data_raw"_s, u"Конференция"_s, u"misc"_s };

// A home of `count` folders below `home`: each new folder goes under a folder picked among the
// recent ones, which gives deep chains beside wide folders, as real homes have, down to at most
// MaxDepth levels; about a third of the folders hold a few small files. Returns the mean and the
// largest depth.
constexpr int MaxDepth = 12;

QPair<double, int> generateHome(const QString &home, int count)
{
    QRandomGenerator random(61);
    QStringList folders { home };
    QList<int> depths { 0 };
    qint64 depthSum = 0;
    while (folders.size() < count + 1) {
        const int span = int(std::min<qsizetype>(folders.size(), 400));
        qsizetype pick = folders.size() - 1 - random.bounded(span);
        // Shallow folders now and then, and always below a full-depth one, so that the top
        // levels are wide too.
        if (random.bounded(10) == 0 || depths.at(pick) >= MaxDepth)
            pick = random.bounded(int(std::min<qsizetype>(folders.size(), 30)));
        const QString name = NameParts.at(random.bounded(int(NameParts.size()))) + u' '
            + QString::number(folders.size());
        const QString path = folders.at(pick) + u'/' + name;
        if (!QDir().mkpath(path))
            continue;
        folders.append(path);
        depths.append(depths.at(pick) + 1);
        depthSum += depths.constLast();
        if (random.bounded(3) == 0) {
            for (int i = 0, files = 1 + random.bounded(3); i < files; ++i) {
                QFile file(path + u"/note %1.txt"_s.arg(i));
                if (file.open(QIODevice::WriteOnly))
                    file.write("some text\n");
            }
        }
    }
    return { double(depthSum) / count, *std::max_element(depths.cbegin(), depths.cend()) };
}

// As the shell's `time` reports it, so that starting a process from this one is not counted.
double findTime(const QString &home)
{
    QProcess shell;
    shell.setProcessChannelMode(QProcess::MergedChannels);
    shell.start(u"bash"_s,
        { u"-c"_s, u"TIMEFORMAT=%3R; time find \"$0\" -type d >/dev/null"_s, home });
    shell.waitForFinished(-1);
    return QString::fromUtf8(shell.readAll()).trimmed().toDouble() * 1000;
}

// The processor time so far of this process's thread of that name, in ms; -1 when there is
// none.
double namedThreadCpuMs(const QByteArray &name)
{
    const QStringList tasks
        = QDir(u"/proc/self/task"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &task : tasks) {
        QFile comm(u"/proc/self/task/%1/comm"_s.arg(task));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != name)
            continue;
        QFile schedule(u"/proc/self/task/%1/schedstat"_s.arg(task));
        if (!schedule.open(QIODevice::ReadOnly))
            return -1;
        // The first field is the time on a processor, in ns.
        return schedule.readAll().split(' ').value(0).toDouble() / 1e6;
    }
    return -1;
}

struct TreeRound
{
    double ms = 0;
    qint64 longestPauseMs = 0;
    int folders = 0;
};

// The page as the preferences window shows it, its tree then opened folder by folder as each
// one is read, until every folder of the home is listed and expanded.
TreeRound treeTime(const QString &home, int expected)
{
    TreeRound round;
    QElapsedTimer clock;
    clock.start();
    const double windowCpuStart = BenchUtils::threadCpuMs();
    FolderMonitorForm page(nullptr, nullptr);
    page.resize(673, 389);
    page.show();
    page.initialise();
    DirModelCheckable *model = page.folderModel();
    auto *tree = page.findChild<QTreeView *>(u"folderListView"_s);
    // One tick, so that the check map is asked about on every row.
    model->setCheckedStatuses({ { QDir::fromNativeSeparators(home) + u"/"_s, int(Qt::Checked) } });

    int listed = 0;
    QEventLoop loop;
    qint64 longestHandler = 0;
    const auto expandChildren = [&](const QString &path) {
        QElapsedTimer handler;
        handler.start();
        const auto done = qScopeGuard([&] { longestHandler = std::max(longestHandler, handler.elapsed()); });
        if (!path.startsWith(home))
            return;
        const QModelIndex folder = model->index(path);
        const int rows = model->rowCount(folder);
        listed += rows;
        for (int row = 0; row < rows; ++row)
            tree->expand(model->index(row, 0, folder));
        if (listed >= expected)
            loop.quit();
    };
    QObject::connect(model, &DirModelCheckable::directoryLoaded, &loop, expandChildren);

    // The longest stand-still of the event loop: the largest gap between ticks of a 1 ms timer.
    QElapsedTimer sinceTick;
    sinceTick.start();
    QTimer ticker;
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, &loop, [&] {
        if (qEnvironmentVariableIsSet("BENCH_DEBUG") && sinceTick.elapsed() > 40)
            BenchUtils::printLine(u"stand-still of %1 ms at %2 ms, %3 folders listed"_s
                    .arg(sinceTick.elapsed())
                    .arg(clock.elapsed())
                    .arg(listed));
        round.longestPauseMs = std::max(round.longestPauseMs, sinceTick.elapsed());
        sinceTick.restart();
    });
    ticker.start();
    QTimer::singleShot(600000, &loop, &QEventLoop::quit);
    QElapsedTimer opening;
    opening.start();
    const QModelIndex top = model->index(home);
    tree->scrollTo(top);
    tree->expand(top);
    if (qEnvironmentVariableIsSet("BENCH_DEBUG"))
        BenchUtils::printLine(u"opening the home %1 ms"_s.arg(opening.elapsed()));
    loop.exec();
    round.ms = double(clock.nsecsElapsed()) / 1e6;
    // Each round's page has a model, and so a reading thread, of its own: all its time is this
    // round's.
    if (qEnvironmentVariableIsSet("BENCH_DEBUG"))
        BenchUtils::printLine(u"processor: window thread %1 ms, reading thread %2 ms"_s
                                  .arg(BenchUtils::threadCpuMs() - windowCpuStart, 0, 'f', 1)
                                  .arg(namedThreadCpuMs("FolderTreeModel"), 0, 'f', 1));
    round.longestPauseMs = std::max(round.longestPauseMs, sinceTick.elapsed());
    round.folders = listed;
    if (qEnvironmentVariableIsSet("BENCH_DEBUG"))
        BenchUtils::printLine(u"longest expansion step %1 ms"_s.arg(longestHandler));
    return round;
}

} // namespace

int main(int argc, char *argv[])
{
    BenchUtils::keepHomeInRunFolder();
    QTemporaryDir sandbox(BenchUtils::runFolder() + u"/sandbox-XXXXXX"_s);
    qputenv("XDG_DATA_HOME", (sandbox.path() + u"/data"_s).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (sandbox.path() + u"/config"_s).toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    BenchUtils::keepLogInRunFolder();
    QApplication::setOrganizationName(u"QuilleryBench"_s);
    QApplication::setApplicationName(u"benchWatchedFolders"_s);

    QCommandLineParser parser;
    parser.addOption({ u"folders"_s, u"Folders in the generated home."_s, u"N"_s, u"10000"_s });
    parser.addOption({ u"rounds"_s, u"Rounds of each measurement."_s, u"R"_s, u"3"_s });
    parser.addHelpOption();
    parser.process(application);
    const int count = parser.value(u"folders"_s).toInt();
    const int rounds = parser.value(u"rounds"_s).toInt();

    const QString home = sandbox.path() + u"/home/ada"_s;
    const auto depth = generateHome(home, count);
    BenchUtils::printLine(u"home of %1 folders in %2, mean depth %3, deepest %4"_s.arg(count)
            .arg(home)
            .arg(depth.first, 0, 'f', 1)
            .arg(depth.second));

    // The running program has its fonts, style and icons loaded long before the preferences
    // open; a page shown once, its tree unread, does that here so that the rounds time the tree.
    {
        FolderMonitorForm warmUp(nullptr, nullptr);
        warmUp.show();
        warmUp.initialise();
        QElapsedTimer shown;
        shown.start();
        while (shown.elapsed() < 300)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }

    double bestFind = 1e300;
    TreeRound bestTree { 1e300, 0, 0 };
    qint64 worstPause = 0;
    for (int i = 0; i < rounds; ++i) {
        bestFind = std::min(bestFind, findTime(home));
        const TreeRound round = treeTime(home, count);
        worstPause = std::max(worstPause, round.longestPauseMs);
        if (round.ms < bestTree.ms)
            bestTree = round;
        BenchUtils::printLine(
            u"round %1: tree %2 ms (%3 folders listed, longest stand-still %4 ms)"_s.arg(i + 1)
                .arg(round.ms, 0, 'f', 1)
                .arg(round.folders)
                .arg(round.longestPauseMs));
    }
    BenchUtils::printLine(u"find -type d          %1 ms"_s.arg(bestFind, 0, 'f', 1));
    BenchUtils::printLine(
        u"watched-folders tree  %1 ms, %2x find (goal at most 2x)"_s.arg(bestTree.ms, 0, 'f', 1)
            .arg(bestTree.ms / bestFind, 0, 'f', 2));
    BenchUtils::printLine(
        u"longest event-loop stand-still %1 ms (goal at most 50 ms)"_s.arg(worstPause));
    return 0;
}
