// How long the main window's event loop stands still while a switch of tab saves the details
// pane's pending edits, over a library database: the library tab with 1, 100, 1,000 and 10,000
// selected documents and a field edited in the details pane but not yet saved, then a switch to
// a second tab (the save starts before the switch) and back, timed until the save is written.
// Beside each, the same switch with nothing pending, in the same run. Then 10,000 and all
// documents are marked as favourites and back, timed the same way, and 5,000 favourites are marked
// not favourite while Favorites lists them, timed until they have left it. The first save starts
// the search index's first pass over the whole library when the index is empty, as it is on a first
// start; at the end the index is repaired (emptied) and filled again, with the longest time the
// event loop stood still meanwhile.

#include "BenchUtils.h"
#include "BenchWindow.h"

#include <data/search/SqliteSearchEngine.h>
#include <data/sidebar/FavouritesFilter.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/sidebar/NoOpFilter.h>
#include <data/store/DataStore.h>
#include <data/store/DocumentBatchWriter.h>
#include <shared/GlobalSettings.h>
#include <shared/Locations.h>
#include <shared/Settings.h>
#include <shared/SqliteDatabase.h>
#include <ui/details/DetailsNotesPane.h>
#include <ui/details/DocumentEditor.h>
#include <ui/dialogs/PropertiesContextMapper.h>
#include <ui/library/DocumentsView.h>
#include <ui/library/MainTabBar.h>
#include <ui/mainwindow/MainWindow.h>
#include <ui/mainwindow/MainWindowForm.h>
#include <ui/mainwindow/MainWindowTabViewController.h>
#include <ui/mainwindow/WidgetFactory.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPointer>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The processor time of the window's thread in the longest stand-still measured last.
double lastStillCpuMs = 0;

// Runs the event loop for a while with the work queued into it, and returns the longest time
// in ms between two turns of the loop.
qint64 longestStill(const std::function<void()> &work, int runMs = 400)
{
    BenchUtils::StillnessMeter meter;
    meter.start();
    QTimer::singleShot(50, work);
    QEventLoop loop;
    QTimer::singleShot(runMs, &loop, &QEventLoop::quit);
    loop.exec();
    const qint64 still = meter.stop();
    lastStillCpuMs = meter.longestCpuMs();
    return still;
}

// As longestStill, going on until done() answers true, at least for minMs; the time until
// then goes into doneMs.
qint64 longestStillUntil(const std::function<void()> &work, const std::function<bool()> &done,
    qint64 *doneMs, int minMs = 400)
{
    BenchUtils::StillnessMeter meter;
    meter.start();
    QElapsedTimer clock;
    QEventLoop loop;
    bool started = false;
    QTimer::singleShot(50, [&] {
        clock.start();
        started = true;
        work();
    });
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!started || !done())
            return;
        if (*doneMs < 0)
            *doneMs = clock.elapsed();
        if (clock.elapsed() >= minMs)
            loop.quit();
    });
    *doneMs = -1;
    poll.start();
    loop.exec();
    const qint64 still = meter.stop();
    lastStillCpuMs = meter.longestCpuMs();
    return still;
}

void select(DocumentsView *view, int rows)
{
    QAbstractItemModel *model = view->model();
    const QItemSelection selection(
        model->index(0, 0), model->index(std::min(rows, model->rowCount()) - 1, 0));
    view->selectionModel()->select(
        selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Names each event that took the window's thread longer than a threshold of processor time,
// with its receiver: where a long stand-still comes from.
class TurnWatchingApplication final : public QApplication
{
public:
    using QApplication::QApplication;
    double thresholdMs = -1;

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (thresholdMs < 0 || m_depth > 0)
            return QApplication::notify(receiver, event);
        const double cpuBefore = BenchUtils::threadCpuMs();
        const QEvent::Type type = event->type();
        const QString name = describe(receiver);
        ++m_depth;
        const bool done = QApplication::notify(receiver, event);
        --m_depth;
        const double cpu = BenchUtils::threadCpuMs() - cpuBefore;
        if (cpu >= thresholdMs)
            BenchUtils::printLine(
                u"  slow turn: %1 ms of processor time, event %2 to %3"_s.arg(cpu, 0, 'f', 0)
                    .arg(int(type))
                    .arg(name));
        return done;
    }

private:
    // The receiver with its parents up to a named one: a plain QObject's timer (the clock of
    // an update timer) tells little on its own.
    static QString describe(const QObject *receiver)
    {
        QStringList names;
        for (const QObject *object = receiver; object && names.size() < 4;
             object = object->parent()) {
            names.append(QString::fromLatin1(object->metaObject()->className()) + u' '
                + object->objectName());
            if (!object->objectName().isEmpty())
                break;
        }
        return names.join(u" in "_s);
    }

    int m_depth = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    // The program's first connection turns SQLite's memory statistics off before anything starts
    // SQLite; here the run's set-up came first, and every allocation of every thread took the
    // statistics' lock, which the program never does.
    {
        const SqliteDatabase first;
    }
    BenchUtils::keepHomeInRunFolder();
    QTemporaryDir home(BenchUtils::runFolder() + u"/home-XXXXXX"_s);
    BenchWindow::useHome(home.path());
    TurnWatchingApplication app(argc, argv);
    BenchUtils::keepLogInRunFolder();
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setOrganizationName(u"QuilleryBench"_s);
    QApplication::setApplicationName(u"benchTabSwitchSave"_s);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Times the event loop while a tab switch saves the details pane's edits."_s);
    parser.addHelpOption();
    parser.addPositionalArgument(u"file"_s, u"The library file (….sqlite)."_s);
    const QCommandLineOption largest(
        u"largest"_s, u"The largest selection to time (default 10000)."_s, u"count"_s, u"10000"_s);
    parser.addOption(largest);
    const QCommandLineOption largestMarked(u"largest-marked"_s,
        u"The largest selection to mark as favourite (default 100000)."_s, u"count"_s, u"100000"_s);
    parser.addOption(largestMarked);
    const QCommandLineOption leaving(u"leaving"_s,
        u"The documents marked not favourite while Favorites lists them (default 5000)."_s,
        u"count"_s, u"5000"_s);
    parser.addOption(leaving);
    const QCommandLineOption slowTurns(u"slow-turns"_s,
        u"Names each event that took more than this many ms of processor time."_s, u"ms"_s);
    parser.addOption(slowTurns);
    parser.process(app);
    if (parser.positionalArguments().size() != 1) {
        BenchUtils::printLine(u"usage: benchTabSwitchSave FILE.sqlite"_s);
        return 2;
    }
    BenchUtils::registerLibraryTypes();
    if (parser.isSet(slowTurns))
        app.thresholdMs = parser.value(slowTurns).toDouble();

    QPointer<MainWindow> window = BenchWindow::openWindow(parser.positionalArguments().first());
    if (!window)
        return 1;
    // Else the quick start, selected once the window is ready, can take the entry's place.
    BenchWindow::waitUntilReady(window);
    DocumentsView *view = window->form()->documentsView;
    // All Documents; the table fills after the library is read; then the window settles.
    window->selectFilter(window->dataStore()->libraryGroup()->allDocumentsFilter());
    QElapsedTimer waiting;
    waiting.start();
    while (view->model()->rowCount() == 0 && waiting.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    longestStill([] {}, 3000);
    BenchUtils::printLine(u"library: %1 rows"_s.arg(view->model()->rowCount()));

    // A second tab to switch to.
    auto *page = new QLabel(u"bench"_s);
    const int otherTab = window->tabViewController()->addWebTab(u"Bench"_s, page);
    MainTabBar *tabBar = window->form()->mainTabBar;
    tabBar->setCurrentIndex(0);
    QCoreApplication::processEvents();
    DocumentEditor *editor = window->form()->detailsNotesPane->documentEditor();
    auto *writer = window->findChild<DocumentBatchWriter *>();
    const auto written = [writer] { return !writer || !writer->isWriting(); };

    PropertiesContextMapper *mapper = window->propertiesContextMapper();
    // Back on the library tab, the pane shows the selection once its representative is whole.
    bool back = false;
    // The processor time of the two switches' calls, the longest of each.
    double awayCpuMs = 0;
    double backCpuMs = 0;
    const auto switchAndBack = [&] {
        back = false;
        const double cpuBefore = BenchUtils::threadCpuMs();
        tabBar->setCurrentIndex(otherTab);
        awayCpuMs = std::max(awayCpuMs, BenchUtils::threadCpuMs() - cpuBefore);
        QTimer::singleShot(0, [&] {
            const double cpuBack = BenchUtils::threadCpuMs();
            tabBar->setCurrentIndex(0);
            backCpuMs = std::max(backCpuMs, BenchUtils::threadCpuMs() - cpuBack);
            back = true;
        });
    };
    const auto shownAgain = [&] { return back && !mapper->isCombining(); };
    int round = 0;
    for (const int rows : { 1, 100, 1000, 10000 }) {
        if (rows > parser.value(largest).toInt())
            break;
        select(view, rows);
        // The selection reaches the details pane a moment later.
        QElapsedTimer selecting;
        selecting.start();
        while ((mapper->documents(0).size() != std::min(rows, view->model()->rowCount())
                   || mapper->isCombining())
            && selecting.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        longestStill([] {}, 1000);
        const int shown = int(mapper->documents(0).size());
        // The worst of three rounds each, with and without an edit to save.
        qint64 idle = 0;
        double idleCpuMs = 0;
        qint64 shownMs = 0;
        qint64 saving = 0;
        double savingCpuMs = 0;
        qint64 saveMs = 0;
        qint64 writtenMs = 0;
        double saveCpuMs = 0;
        bool pending = true;
        awayCpuMs = 0;
        backCpuMs = 0;
        for (int i = 0; i < 3; ++i) {
            qint64 readyMs = 0;
            const qint64 still = longestStillUntil(switchAndBack, shownAgain, &readyMs);
            if (still > idle) {
                idle = still;
                idleCpuMs = lastStillCpuMs;
            }
            shownMs = std::max(shownMs, readyMs);

            // A field edited in the pane and left unsaved: the switch writes it into every
            // selected document, the window going on meanwhile.
            editor->setEditorFieldValue(Document::PublisherField,
                u"Bench Publisher %1"_s.arg(++round), DocumentEditor::ManualReason);
            pending = pending && editor->hasUnsavedChanges();
            QElapsedTimer clock;
            qint64 doneMs = 0;
            const qint64 savingStill = longestStillUntil(
                [&] {
                    clock.start();
                    const double cpuBefore = BenchUtils::threadCpuMs();
                    back = false;
                    tabBar->setCurrentIndex(otherTab);
                    saveMs = std::max(saveMs, clock.elapsed());
                    saveCpuMs = std::max(saveCpuMs, BenchUtils::threadCpuMs() - cpuBefore);
                    QTimer::singleShot(0, [&] {
                        tabBar->setCurrentIndex(0);
                        back = true;
                    });
                },
                [&] { return written() && shownAgain(); }, &doneMs);
            if (savingStill > saving) {
                saving = savingStill;
                savingCpuMs = lastStillCpuMs;
            }
            writtenMs = std::max(writtenMs, doneMs);
        }
        BenchUtils::printLine(
            u"%1 selected documents: event loop still for %2 ms at most (%8 ms of processor "
            "time) while the switch saves the edit (goal 50 ms; the switch itself %3 ms, %6 ms "
            "of processor time%4; written and shown again in %7 ms), beside %5 ms (%9 ms of "
            "processor time) for the same switch with nothing to save, the pane showing the "
            "selection again %10 ms after it (the calls that switch away and back %11 and %12 "
            "ms of processor time)"_s.arg(shown)
                .arg(saving)
                .arg(saveMs)
                .arg(pending ? QString() : u", no edit was pending"_s)
                .arg(idle)
                .arg(saveCpuMs, 0, 'f', 0)
                .arg(writtenMs)
                .arg(savingCpuMs, 0, 'f', 0)
                .arg(idleCpuMs, 0, 'f', 0)
                .arg(shownMs)
                .arg(awayCpuMs, 0, 'f', 0)
                .arg(backCpuMs, 0, 'f', 0));
    }
    // Marking a selection: the commands of the table's context menu.
    for (const int rows : { 10000, 100000 }) {
        if (rows > parser.value(largestMarked).toInt())
            break;
        select(view, rows);
        longestStill([] {}, 1000);
        const int selected = int(view->selectionModel()->selectedRows(0).size());
        for (const bool favourite : { true, false }) {
            qint64 callMs = 0;
            double callCpuMs = 0;
            qint64 doneMs = 0;
            const qint64 still = longestStillUntil(
                [&] {
                    QElapsedTimer clock;
                    clock.start();
                    const double cpuBefore = BenchUtils::threadCpuMs();
                    if (favourite)
                        window->markContextDocumentsAsFavourite();
                    else
                        window->markContextDocumentsAsNotFavourite();
                    callMs = clock.elapsed();
                    callCpuMs = BenchUtils::threadCpuMs() - cpuBefore;
                },
                written, &doneMs, 100);
            BenchUtils::printLine(u"%1 selected documents marked %2: event loop still for %3 ms "
                                  "at most (%6 ms of processor time; goal 50 ms; the command "
                                  "itself %4 ms, %7 ms of processor time), written in %5 ms"_s
                                      .arg(selected)
                                      .arg(favourite ? u"favourite"_s : u"not favourite"_s)
                                      .arg(still)
                                      .arg(callMs)
                                      .arg(doneMs)
                                      .arg(lastStillCpuMs, 0, 'f', 0)
                                      .arg(callCpuMs, 0, 'f', 0));
        }
    }
    // Rows leaving the list shown: documents marked favourite, then all of them selected in
    // Favorites and marked not favourite, timed until the list is empty (given up after two
    // minutes) and until the writer is done.
    if (const int count = parser.value(leaving).toInt(); count > 0) {
        LibraryGroup *library = window->dataStore()->libraryGroup();
        const auto waitFor = [](const std::function<bool()> &done, int timeoutMs) {
            QElapsedTimer clock;
            clock.start();
            while (!done() && clock.elapsed() < timeoutMs)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        };
        select(view, count);
        window->markContextDocumentsAsFavourite();
        waitFor(written, 600000);
        window->selectFilter(library->favouritesFilter());
        waitFor([&] { return view->model()->rowCount() == count; }, 60000);
        const int listed = view->model()->rowCount();
        select(view, listed);
        longestStill([] {}, 1000);
        QElapsedTimer clock;
        qint64 callMs = 0;
        double callCpuMs = 0;
        qint64 emptiedMs = 0;
        const qint64 still = longestStillUntil(
            [&] {
                clock.start();
                const double cpuBefore = BenchUtils::threadCpuMs();
                window->markContextDocumentsAsNotFavourite();
                callMs = clock.elapsed();
                callCpuMs = BenchUtils::threadCpuMs() - cpuBefore;
            },
            [&] { return view->model()->rowCount() == 0 || clock.elapsed() > 120000; }, &emptiedMs,
            100);
        const int left = view->model()->rowCount();
        waitFor(written, 600000);
        const qint64 writtenMs = clock.elapsed();
        BenchUtils::printLine(u"%1 documents marked not favourite in Favorites: event loop still "
                              "for %2 ms at most (%3 ms of processor time; goal 50 ms; the "
                              "command itself %4 ms, %5 ms of processor time), %6 rows left after "
                              "%7 ms, written in %8 ms"_s.arg(listed)
                                  .arg(still)
                                  .arg(lastStillCpuMs, 0, 'f', 0)
                                  .arg(callMs)
                                  .arg(callCpuMs, 0, 'f', 0)
                                  .arg(left)
                                  .arg(emptiedMs)
                                  .arg(writtenMs));
        window->selectFilter(library->allDocumentsFilter());
        waitFor([&] { return view->model()->rowCount() > count; }, 60000);
    }
    if (auto *engine = qobject_cast<SqliteSearchEngine *>(window->searchEngine())) {
        while (engine->isIndexing())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QElapsedTimer passing;
        qint64 passMs = 0;
        qint64 repairMs = 0;
        qint64 updateMs = 0;
        const qint64 still = longestStill(
            [&] {
                passing.start();
                if (!engine->repairIndex())
                    BenchUtils::printLine(u"the search index could not be repaired"_s);
                repairMs = passing.elapsed();
                engine->updateIndex();
                updateMs = passing.elapsed() - repairMs;
                while (engine->isIndexing())
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                passMs = passing.elapsed();
            },
            100);
        BenchUtils::printLine(u"search index emptied and filled again over %1 documents: event "
                              "loop still for %2 ms at most (goal 50 ms; the repair itself %3 ms, "
                              "the call that starts the pass %4 ms), the pass %5 ms"_s
                                  .arg(view->model()->rowCount())
                                  .arg(still)
                                  .arg(repairMs)
                                  .arg(updateMs)
                                  .arg(passMs));
    }
    BenchUtils::printLine(u"peak RSS: %1 MiB"_s.arg(BenchUtils::peakResidentMiB(), 0, 'f', 1));
    window->close();
    QCoreApplication::processEvents();
    return 0;
}
