// Times the catalogue views of the main window over a library database, against the web
// service's stand-in on the loopback, each beside curl making the same requests in the same
// order in the same run: a catalogue query until its first 25 rows are shown, related documents
// of the library's largest folder (its papers looked up in the catalogue by their metadata, then
// one recommendation call and the documents call), and a page of results painted beside a page
// of the library table. The longest time the event loop stood still is printed with each.

#include "BenchStandIn.h"
#include "BenchUtils.h"
#include "BenchWindow.h"

#include <common/webservice/CatalogSearchStandIn.h>
#include <common/webservice/OpenApiStandIn.h>

#include <data/models/DocumentsModel.h>
#include <data/records/Folder.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/sidebar/NoOpFilter.h>
#include <data/store/ApplicationOAuth2.h>
#include <data/store/DataStore.h>
#include <data/store/LocalDataStore.h>
#include <sync/RemoteDataStore.h>
#include <openapi/OpenApiQueryFactory.h>
#include <shared/GlobalSettings.h>
#include <shared/Locations.h>
#include <shared/Notification.h>
#include <shared/OAuth2Session.h>
#include <shared/Settings.h>
#include <ui/dialogs/NotificationBar.h>
#include <ui/library/DocumentsView.h>
#include <ui/mainwindow/MainWindow.h>
#include <ui/mainwindow/MainWindowForm.h>
#include <ui/mainwindow/WidgetFactory.h>

#include <QAction>
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QProcess>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Tests done() before looking at the clock, so a condition that already holds returns at once and
// no event is handled. The time-out is noticed only between two passes of the event loop, so a
// pass that blocks can stretch the wait beyond timeoutMs. With a condition that is never true the
// function serves as a pause during which events still run.
bool waitFor(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        // Without WaitForMoreEvents this returns as soon as nothing is pending, so the loop polls
        // instead of sleeping and sees the condition soon after it turns true. The 5 ms bound a
        // pass with a long queue of events.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// The number of rows that show a document whose title holds the word.
int documentRows(const DocumentsView *view, const QString &word)
{
    int rows = 0;
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        const Document::Pointer document = DocumentsModel::document(view->model()->index(row, 0));
        // Rows that hold no document are passed over. The comparison is case-sensitive, which fits
        // the catalogue titles made in main, as they begin with the query word in the same
        // spelling.
        if (document && document->fieldValue<QString>(Document::TitleField).contains(word))
            ++rows;
    }
    return rows;
}

// The median time of painting the table's first page, in ms.
double paintPage(DocumentsView *view)
{
    QPixmap pixmap(view->viewport()->size());
    // Back to the top, so that each call paints the first page wherever the view was scrolled
    // before.
    view->verticalScrollBar()->setValue(0);
    QList<double> times;
    for (int round = 0; round < 21; ++round) {
        // Handles what is still pending, such as the effects of the scroll, before the clock
        // starts, so that only the painting is timed.
        QCoreApplication::processEvents();
        QElapsedTimer clock;
        clock.start();
        view->viewport()->render(&pixmap);
        times.append(double(clock.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    // With 21 rounds the index is 21 / 2 = 10, the eleventh of the sorted times with ten on either
    // side, so a few slow rounds do not move the result.
    return times.at(times.size() / 2);
}

// Gives an empty string when there is no bar or it shows nothing, so that callers can search the
// text without a check of their own.
QString notificationText(MainWindow *window)
{
    NotificationBar *bar = window->form()->libraryNotificationBar;
    return bar && bar->currentNotification() ? bar->currentNotification()->text() : QString();
}

} // namespace

int main(int argc, char *argv[])
{
    BenchUtils::keepHomeInRunFolder();
    // QTemporaryDir replaces the XXXXXX with a unique ending and deletes the folder when it is
    // destroyed. It is declared before the application, so it outlives it.
    QTemporaryDir home(BenchUtils::runFolder() + u"/home-XXXXXX"_s);
    BenchWindow::useHome(home.path());
    // A page the window may show runs in the web engine, which as root needs its sandbox off.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    BenchUtils::keepLogInRunFolder();
    // main runs the event loop itself through waitFor, so a closing window must not ask the
    // application to quit.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setOrganizationName(u"QuilleryBench"_s);
    QApplication::setApplicationName(u"benchCatalogue"_s);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Times the catalogue search and related documents against the stand-in and curl."_s);
    parser.addHelpOption();
    parser.addPositionalArgument(u"file"_s, u"The library file (….sqlite)."_s);
    parser.process(app);
    if (parser.positionalArguments().size() != 1) {
        BenchUtils::printLine(u"usage: benchCatalogue FILE.sqlite"_s);
        return 2;
    }
    BenchUtils::registerLibraryTypes();
    // The QPointer becomes null if the window is destroyed while events run, where a plain pointer
    // would dangle.
    QPointer<MainWindow> window = BenchWindow::openWindow(parser.positionalArguments().first());
    if (!window)
        return 1;
    // Else the quick start, selected once the window is ready, can take the entry's place.
    BenchWindow::waitUntilReady(window);
    DocumentsView *view = window->form()->documentsView;
    // The cast gives null for any other kind of store, which leaves the folder null as well, so
    // the one check below covers both cases.
    auto *store = qobject_cast<LocalDataStore *>(window->remoteDataStore());
    Folder *folder = store ? BenchUtils::largestFolder(*store) : nullptr;
    if (!folder) {
        BenchUtils::printLine(u"the library has no folders"_s);
        return 1;
    }

    // The catalogue holds the folder's papers under their own titles, so that each lookup by
    // metadata finds one, and 5,000 more; each of the folder's entries is related to two of
    // 200 others. The query's word is in a few hundred titles.
    OpenApiStandIn api;
    // Keeps to the api object declared just before it, which is therefore destroyed after it.
    CatalogSearchStandIn catalog(&api);
    // A fixed seed draws the same recommendations in each run over the same library, so that runs
    // can be compared.
    QRandomGenerator random(7);
    int number = 0;
    QStringList folderIds;
    for (const Document::Pointer &document : window->dataStore()->libraryGroup()->documents()) {
        if (!folder->accepts(document))
            continue;
        // The number is padded with zeros to six digits, giving c000000, c000001 and so on. The
        // prefixes c, r and x keep the three groups of entries from sharing an id.
        const QString id = u"c%1"_s.arg(number++, 6, 10, QChar(u'0'));
        catalog.addEntry(id, document->fieldValue<QString>(Document::TitleField));
        folderIds.append(id);
    }
    QStringList related;
    for (int n = 0; n < 200; ++n) {
        const QString id = u"r%1"_s.arg(n, 4, 10, QChar(u'0'));
        catalog.addEntry(id, u"Related study %1 of dispersal networks"_s.arg(n));
        related.append(id);
    }
    const QStringList queries { u"Graphene"_s, u"Boron"_s, u"Perovskite"_s };
    const QStringList topics { u"Graphene membranes for water filtration, part %1"_s,
        u"Boron nitride layers in heterostructures, part %1"_s,
        u"Perovskite solar cells under humidity, part %1"_s, u"Other entry %1"_s };
    // The four topics take turns: for n = 5 the index is 5 % 4 = 1, so x00005 is titled "Boron
    // nitride layers in heterostructures, part 5". Each topic gets 1,250 entries, so a query has
    // far more than the 25 matches it waits for.
    for (int n = 0; n < 5000; ++n)
        catalog.addEntry(u"x%1"_s.arg(n, 5, 10, QChar(u'0')), topics.at(n % topics.size()).arg(n));
    for (const QString &id : std::as_const(folderIds)) {
        catalog.setRecommendations(id,
            { related.at(random.bounded(related.size())), related.at(random.bounded(related.size())) });
    }
    OpenApiQueryFactory::setOpenApiScheme(api.scheme());
    OpenApiQueryFactory::setOpenApiServer(u"127.0.0.1"_s);
    OpenApiQueryFactory::setOpenApiPort(api.port());
    const QPair<QString, QString> tokens = api.issueTokens();
    ApplicationOAuth2::session()->setAccessToken(tokens.first);
    ApplicationOAuth2::session()->setRefreshToken(tokens.second);
    BenchUtils::printLine(u"library: %1 documents; catalogue: %2 entries; folder \"%3\": %4 documents"_s
                              .arg(window->dataStore()->libraryGroup()->documents().size())
                              .arg(folderIds.size() + related.size() + 5000)
                              .arg(folder->name())
                              .arg(folderIds.size()));

    window->selectFilter(window->dataStore()->libraryGroup()->allDocumentsFilter());
    waitFor([view] { return view->model()->rowCount() > 0; }, 60000);
    // The first measurement is thrown away: it warms up what painting fills on first use, and the
    // next line keeps the second one.
    paintPage(view);
    const double libraryPage = paintPage(view);
    BenchUtils::StillnessMeter meter;

    // The catalogue query, three rounds.
    QAction *searchAction = window->findChild<QAction *>(u"catalogSearchAction"_s);
    if (!searchAction) {
        BenchUtils::printLine(u"the window has no catalogue search"_s);
        return 1;
    }
    searchAction->trigger();
    QLineEdit *field = nullptr;
    waitFor([&] {
        // Looked up again at each poll, because the field need not be there right after the action
        // was triggered.
        field = window->form()->centralSearchFieldFrame->findChild<QLineEdit *>();
        return field && field->isVisible();
    }, 10000);
    if (!field) {
        BenchUtils::printLine(u"the catalogue search has no field"_s);
        return 1;
    }
    // Larger than any real time, so the first round always replaces it. The window and curl each
    // keep their fastest of three rounds, while the stillness below keeps its worst.
    double bestQuery = 1e300;
    double bestCurlQuery = 1e300;
    qint64 queryStill = 0;
    for (int round = 0; round < 3; ++round) {
        const qsizetype before = api.apiRequests().size();
        const QString word = queries.at(round);
        field->clear();
        QTest::keyClicks(field, word);
        // Made before the clock starts, so that allocating it is not part of the query's time.
        QPixmap pixmap(view->viewport()->size());
        meter.start();
        QElapsedTimer clock;
        clock.start();
        QTest::keyClick(field, Qt::Key_Return);
        // Rows left from the round before carry another topic's word, so they do not count towards
        // the 25.
        if (!waitFor([&] { return documentRows(view, word) >= 25; }, 60000)) {
            BenchUtils::printLine(u"the query's rows did not come"_s);
            return 1;
        }
        view->viewport()->render(&pixmap);
        // Read after the page is painted, so the time runs from the Return key to the painted
        // rows.
        bestQuery = std::min(bestQuery, double(clock.nsecsElapsed()) / 1e6);
        queryStill = std::max(queryStill, meter.stop());
        const QList<RecordedRequest> requests = api.apiRequests().mid(before);
        bestCurlQuery = std::min(
            bestCurlQuery, BenchUtils::curlReplay(home.path(), api.service().url(), requests));
        if (round == 0)
            BenchUtils::printLine(u"query: %1 requests (search and details batch)"_s.arg(requests.size()));
    }
    // The view still shows the third query's rows here, so this must come before the filter
    // changes below.
    const double resultsPage = paintPage(view);
    BenchUtils::printLine(
        u"query to its 25 rows shown: %1 ms; curl, same requests: %2 ms; ratio %3 (goal 1.5)"_s
            .arg(bestQuery, 0, 'f', 1)
            .arg(bestCurlQuery, 0, 'f', 1)
            .arg(bestQuery / bestCurlQuery, 0, 'f', 2));
    BenchUtils::printLine(
        u"a page painted: results %1 ms, library table %2 ms; ratio %3 (goal 1.1)"_s
            .arg(resultsPage, 0, 'f', 2)
            .arg(libraryPage, 0, 'f', 2)
            .arg(resultsPage / libraryPage, 0, 'f', 2));

    // Related documents of the folder.
    window->selectFilter(window->dataStore()->libraryGroup()->allDocumentsFilter());
    // A plain pause of 200 ms with events running, in which the view can follow the change of
    // filter before the next step.
    waitFor([] { return false; }, 200);
    window->selectFilter(folder);
    waitFor([] { return false; }, 200);
    QAction *recommend = window->findChild<QAction *>(u"folderRecommendAction"_s);
    if (!recommend) {
        BenchUtils::printLine(u"the window has no Related Documents"_s);
        return 1;
    }
    const qsizetype before = api.apiRequests().size();
    meter.start();
    QElapsedTimer clock;
    clock.start();
    // Set beside the wall time, this shows how much of the run was the thread's own work and how
    // much was waiting.
    const double cpuBefore = BenchUtils::threadCpuMs();
    recommend->trigger();
    // The words "based on" in the notification mark the end of the run. The limit of ten minutes
    // leaves room for one lookup per document in a large folder.
    if (!waitFor([&] { return notificationText(window).contains(u"based on"_s); }, 600000)) {
        BenchUtils::printLine(u"the related documents did not come: \"%1\""_s.arg(notificationText(window)));
        return 1;
    }
    QPixmap pixmap(view->viewport()->size());
    view->viewport()->render(&pixmap);
    // This and the processor time are read after the painting, so both include it.
    const double relatedMs = double(clock.nsecsElapsed()) / 1e6;
    const double relatedCpu = BenchUtils::threadCpuMs() - cpuBefore;
    const qint64 relatedStill = meter.stop();
    const QList<RecordedRequest> requests = api.apiRequests().mid(before);
    const double curlRelated = BenchUtils::curlReplay(home.path(), api.service().url(), requests);
    // The requests are sorted by the start of their path. One that fits none of the three prefixes
    // appears only in the total.
    BenchUtils::printLine(u"related documents of \"%1\": %2 (%3 requests: %4 lookups by metadata, "
                          "%5 recommendation calls, %6 document calls)"_s.arg(folder->name())
                              .arg(notificationText(window))
                              .arg(requests.size())
                              .arg(std::count_if(requests.cbegin(), requests.cend(),
                                  [](const RecordedRequest &r) { return r.path.startsWith(u"/catalog"_s); }))
                              .arg(std::count_if(requests.cbegin(), requests.cend(),
                                  [](const RecordedRequest &r) { return r.path.startsWith(u"/recommendations"_s); }))
                              .arg(std::count_if(requests.cbegin(), requests.cend(),
                                  [](const RecordedRequest &r) { return r.path.startsWith(u"/document/canonical/"_s); })));
    // QString::arg fills the lowest marker that is left, whatever its place in the text, so the
    // processor time is passed last although %4 stands near the front.
    BenchUtils::printLine(
        u"related documents run: %1 ms (%4 ms processor time of the window's thread); curl, "
        "same requests in order: %2 ms; ratio %3 (goal 1.5)"_s.arg(relatedMs, 0, 'f', 0)
            .arg(curlRelated, 0, 'f', 0)
            .arg(relatedMs / curlRelated, 0, 'f', 2)
            .arg(relatedCpu, 0, 'f', 0));
    BenchUtils::printLine(u"event loop still at most: %1 ms during the queries, %2 ms during the "
                          "related documents, ending %3 ms after its start (goal 100 ms)"_s
                              .arg(queryStill)
                              .arg(relatedStill)
                              .arg(meter.longestAt()));

    BenchWindow::closeWindow(window);
    return 0;
}
