// The first-run wizard's costs, each beside what it should cost, in one run:
//  1. a folder of PDFs imported on the wizard's import page, inside the import step as the wizard
//     builds it, until its document list holds every paper and every metadata lookup (against the
//     XML API's documents stand-in on the loopback, over TLS) has ended, beside the same folder
//     added to the main window's library through "Add Folder..."; with the most lookups running
//     at once and the longest time the event loop stood still while the list filled. The two
//     take turns for --import-rounds rounds, the one that goes first changing each round, and
//     the best of each counts;
//  2. sign-in and profile (the wizard's account validator: the OAuth2 password grant, then
//     "info/me") against the JSON API's stand-in, beside curl making the same two requests;
//  3. the search for other reference managers, with a Zotero database in the home: the GUI
//     thread's time inside run() and the longest stillness of the event loop until it ends.
//
//   benchFirstRun [--limit N] [--rounds N] [--import-rounds N] [--lookup-delay MS] [FOLDER]

#include "BenchStandIn.h"
#include "BenchUtils.h"
#include "BenchWindow.h"

#include <common/webservice/LoopbackTls.h>
#include <common/webservice/OpenApiStandIn.h>
#include <common/webservice/WebServiceStandIn.h>
#include <common/webservice/XmlApiDocumentsStandIn.h>

#include <data/sidebar/LibraryGroup.h>
#include <data/sidebar/NoOpFilter.h>
#include <data/store/DataStore.h>
#include <data/store/LocalDataStore.h>
#include <importExport/MetadataExtractor.h>
#include <network/NetworkAccess.h>
#include <openapi/OpenApiQueryFactory.h>
#include <remote/metadata/MetadataSearchFlow.h>
#include <remote/metadata/MetadataSearchJob.h>
#include <shared/Account.h>
#include <shared/GlobalSettings.h>
#include <shared/InMemoryOAuth2Session.h>
#include <shared/Settings.h>
#include <shared/widgets/JobTracker.h>
#include <textExtraction/PdfEngine.h>
#include <ui/mainwindow/ImportExportDialogProvider.h>
#include <ui/mainwindow/MainWindow.h>
#include <ui/onboarding/ImportDocumentsModel.h>
#include <ui/onboarding/OnBoardingAccountValidator.h>
#include <ui/onboarding/OnBoardingDialog.h>
#include <ui/onboarding/OnBoardingDialogFactory.h>
#include <ui/onboarding/OnBoardingImportStep.h>
#include <ui/onboarding/OnBoardingResources.h>
#include <ui/onboarding/OnBoardingSubStepImportFiles.h>
#include <ui/onboarding/ReferenceManagerDetector.h>
#include <ui/onboarding/SuggestedDocumentsImportWidget.h>

#include <QAction>
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString email = u"ada@example.org"_s;
const QString password = u"correct horse"_s;

// Runs the event loop until done() holds, asking every 5 ms; false after timeoutMs.
bool runUntil(
    const std::function<bool()> &done, int timeoutMs, const std::function<void()> &each = {})
{
    // A condition that already holds returns without running the event loop, and then the sampling
    // callback is not called at all.
    if (done())
        return true;
    QEventLoop loop;
    QTimer poll;
    bool reached = false;
    // The callback runs before the condition is tested, so the tick that ends the wait is sampled
    // too.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (each)
            each();
        if (done()) {
            reached = true;
            loop.quit();
        }
    });
    poll.start(5);
    // On a timeout the loop ends with reached still false. Callers that pass a condition that
    // never holds use this as a plain wait during which events are still processed. With the loop
    // as context object, the shot is dropped if the loop is gone first.
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return reached;
}

// The catalogue entry of a generated paper, from the truth file beside it.
QJsonObject catalogueEntry(const QString &pdf, int number)
{
    // Replaces the four characters of ".pdf", so "a12.pdf" is looked up as "a12.json". A file that
    // cannot be opened gives an empty object, which timeImports takes as "no entry for this
    // paper".
    QFile truthFile(pdf.chopped(4) + u".json"_s);
    if (!truthFile.open(QIODevice::ReadOnly))
        return {};
    const QJsonObject truth = QJsonDocument::fromJson(truthFile.readAll()).object();
    QJsonObject fields { { u"TitleField"_s, truth.value(u"title"_s) } };
    QJsonArray authors;
    for (const QJsonValue &author : truth.value(u"authors"_s).toArray()) {
        const QJsonObject person = author.toObject();
        authors.append(QJsonArray { person.value(u"given"_s), person.value(u"surname"_s) });
    }
    if (!authors.isEmpty())
        fields.insert(u"AuthorsField"_s, authors);
    // Pairs of the key in the truth file and the field name in the catalogue entry.
    const QList<QPair<QString, QString>> texts { { u"doi"_s, u"DoiField"_s },
        { u"journal"_s, u"PublicationField"_s }, { u"volume"_s, u"VolumeField"_s },
        { u"issue"_s, u"IssueField"_s }, { u"pages"_s, u"PagesField"_s } };
    for (const auto &[key, field] : texts) {
        // A null, a number or an empty string leaves the field out of the entry altogether instead
        // of adding it blank.
        if (truth.value(key).isString() && !truth.value(key).toString().isEmpty())
            fields.insert(field, truth.value(key));
    }
    // The year is the one number among the fields, and Qt reports every JSON number as a double,
    // so it cannot go through the text loop above.
    if (truth.value(u"year"_s).isDouble())
        fields.insert(u"YearField"_s, truth.value(u"year"_s));
    // The number is padded to four digits, so paper 7 becomes "c-0007".
    return { { u"type"_s, u"JournalArticle"_s },
        { u"canonicalId"_s, u"c-%1"_s.arg(number, 4, 10, QChar(u'0')) }, { u"fields"_s, fields } };
}

// The lookups' side of the web service: a stand-in on TLS that hands every request of the XML
// API to the documents stand-in on a second, plain one and gives its answer after a delay, as a
// service's own work would take. Each request is timed from its arrival to its answer, so that
// the most requests the service held at once can be counted.
class LookupService
{
public:
    explicit LookupService(int delayMs)
        : m_front(LoopbackTls::serverConfiguration())
        , m_catalogue(&m_back)
        , m_delayMs(delayMs)
    {
        // Started before the route is registered, so that the handler cannot read a clock that is
        // not yet running.
        m_clock.start();
        // The handler forwards the request synchronously, then asks the front for the delay
        // through the reply instead of sleeping itself. The lock is taken only after forward() has
        // returned, so a slow exchange with the back does not hold up others that want the spans.
        m_front.route({}, u"/api/*"_s, [this](const RecordedRequest &request) {
            const qint64 arrived = m_clock.nsecsElapsed();
            StandInReply reply = forward(request);
            reply.delayMs = m_delayMs;
            // The moment of the answer is worked out ahead, not observed: a delay of 20 ms adds
            // 20,000,000 ns to the current reading.
            const qint64 answered = m_clock.nsecsElapsed() + qint64(m_delayMs) * 1000000;
            QMutexLocker locker(&m_mutex);
            m_spans.append({ arrived, answered });
            return reply;
        });
    }

    bool isListening() const { return m_front.isListening() && m_back.isListening(); }
    quint16 port() const { return m_front.port(); }
    XmlApiDocumentsStandIn &catalogue() { return m_catalogue; }
    QList<RecordedRequest> requests() const { return m_front.requests(); }
    // Drops the request log and the spans together, so that the counts and mostAtOnce() describe
    // the same import. wizardImport calls it just before its clock starts.
    void clear()
    {
        m_front.clearRequests();
        QMutexLocker locker(&m_mutex);
        m_spans.clear();
    }

    // The most requests that had arrived and were not yet answered at one moment.
    int mostAtOnce() const
    {
        // Turns each span into a +1 at its arrival and a -1 at its answer, then sums them in time
        // order. Spans 0-20, 5-25 and 20-40 give the running sums 1, 2, 1, 2, 1, 0, so the result
        // is 2. Without spans it is 0.
        QList<QPair<qint64, int>> events;
        {
            // Held only while the spans are copied into events; the sorting and summing work on
            // the local copy.
            QMutexLocker locker(&m_mutex);
            for (const auto &[arrived, answered] : m_spans) {
                events.append({ arrived, 1 });
                events.append({ answered, -1 });
            }
        }
        // An answer at the very moment of an arrival has left before it.
        std::sort(events.begin(), events.end());
        int open = 0;
        int most = 0;
        for (const auto &event : std::as_const(events)) {
            open += event.second;
            most = std::max(most, open);
        }
        return most;
    }

private:
    // On the front's thread: the request on a connection of its own to the back, read to its end.
    StandInReply forward(const RecordedRequest &request) const
    {
        // A new socket for each request, used with blocking waits, so no event loop is needed on
        // this thread. A connection that is not made in 10 s is answered with status 502.
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, m_back.port());
        if (!socket.waitForConnected(10000))
            return StandInReply::withStatus(502);
        // "Connection: close" is what lets the read loop below find the end of the answer: the
        // back closes the connection after it.
        QByteArray head = request.method + ' ' + request.target
            + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
        for (const auto &[name, value] : request.headers) {
            // These four are left out because the new head sets its own host, connection and
            // length. A transfer encoding copied from the client would contradict the body, which
            // is sent here in one piece with its size.
            const QByteArray lower = name.toLower();
            if (lower != "host" && lower != "connection" && lower != "content-length"
                && lower != "transfer-encoding")
                head += name + ": " + value + "\r\n";
        }
        head += "Content-Length: " + QByteArray::number(request.body.size()) + "\r\n\r\n";
        socket.write(head + request.body);
        // Waits without reading until the back closes the connection or stays silent for 10 s; the
        // socket buffers what arrives, and readAll() then takes it in one go.
        while (
            socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(10000)) { }
        const QByteArray answer = socket.readAll();
        // No blank line means no complete head, which includes an empty answer; it is reported as
        // 502, like a failed connection.
        const qsizetype headEnd = answer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return StandInReply::withStatus(502);
        const QList<QByteArray> lines = answer.left(headEnd).split('\n');
        // For "HTTP/1.1 200 OK" the second word, 200, becomes the status, and the body starts four
        // bytes after headEnd, behind the blank line.
        StandInReply reply = StandInReply::withStatus(
            lines.first().split(' ').value(1).toInt(), answer.mid(headEnd + 4));
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines.at(i).indexOf(':');
            const QByteArray name = lines.at(i).left(colon).trimmed();
            if (colon > 0 && name.toLower() == "content-type")
                reply.headers.append({ name, lines.at(i).mid(colon + 1).trimmed() });
        }
        return reply;
    }

    WebServiceStandIn m_front;
    WebServiceStandIn m_back;
    // Constructed with the address of m_back, so it has to stay declared after it: members are
    // initialised in declaration order, whatever the initialiser list says.
    XmlApiDocumentsStandIn m_catalogue;
    const int m_delayMs;
    QElapsedTimer m_clock;
    // Guards m_spans, which the front's thread appends to while the benchmark's thread clears and
    // reads it. Mutable, so that the const mostAtOnce() can lock it.
    mutable QMutex m_mutex;
    QList<QPair<qint64, qint64>> m_spans; // arrival and answer, ns
};

// Searches that have started: each has a lookup of its own while it runs.
int runningSearches(const QObject *page)
{
    int running = 0;
    // findChildren() descends the whole object tree, so flows deeper below the page are found as
    // well. A flow without a job below it is not counted, and one with several jobs counts once.
    const QList<MetadataSearchFlow *> flows = page->findChildren<MetadataSearchFlow *>();
    for (const MetadataSearchFlow *flow : flows) {
        if (!flow->findChildren<MetadataSearchJob *>().isEmpty())
            ++running;
    }
    return running;
}

// The wizard's import page given the folder, as a drop of it does, until its list holds every
// paper and every lookup has ended. Returns the wall time in ms, or -1.
double wizardImport(const QString &folder, int count, LookupService &service)
{
    const OnBoardingDialogFactory::Result wizard
        = OnBoardingDialogFactory::build({ OnBoardingDialogFactory::ImportPane });
    // The factory's raw pointers are taken over at once, so the early returns below also delete
    // the dialog and its state, and each round starts with a wizard of its own.
    const std::unique_ptr<OnBoardingDialog> dialog(wizard.first);
    const std::unique_ptr<OnBoardingState> state(wizard.second);
    dialog->resize(800, 600);
    dialog->show();
    auto *step = dialog->findChild<OnBoardingImportStep *>();
    auto *page = step ? step->findChild<OnBoardingSubStepImportFiles *>() : nullptr;
    SuggestedDocumentsImportWidget *list = step ? step->getDocumentsWidget() : nullptr;
    // One test covers all the ways the lookup can fail, since a missing step leaves page and list
    // null as well.
    if (!page || !list) {
        BenchUtils::printLine(u"the wizard has no import page"_s);
        return -1;
    }
    runUntil([] { return false; }, 300); // the dialog settles

    service.clear();
    BenchUtils::StillnessMeter meter;
    qint64 listFilledMs = -1;
    qint64 stillWhileFilling = 0;
    int mostRunning = 0;
    // The processor time, the clock and the meter all start before the import is requested, so
    // work done inside importFromUrls() itself is counted.
    const double cpuBefore = BenchUtils::threadCpuMs();
    QElapsedTimer clock;
    clock.start();
    meter.start();
    page->importFromUrls({ QUrl::fromLocalFile(folder) });
    const bool done = runUntil(
        [&] {
            // The row count has to come first: right after the start there may be no search flow
            // yet, and the test for flows alone could end the wait before the import had begun.
            if (list->model()->rowCount() < count)
                return false;
            // Taken once, on the first poll that sees the full list, so the figure can lag the
            // real moment by about one 5 ms poll. The meter's longest standstill so far is kept at
            // the same point, apart from the one for the whole import.
            if (listFilledMs < 0) {
                listFilledMs = clock.elapsed();
                stillWhileFilling = meter.longest();
            }
            // Relies on flows disappearing from the page's children once they are finished; a flow
            // that stayed there would keep the wait going until its timeout of ten minutes.
            return page->findChildren<MetadataSearchFlow *>().isEmpty();
        },
        600000, [&] { mostRunning = std::max(mostRunning, runningSearches(page)); });
    // The times are read before anything is counted or printed, so the reporting below is not part
    // of them.
    const double wall = double(clock.nsecsElapsed()) / 1e6;
    const double cpu = BenchUtils::threadCpuMs() - cpuBefore;
    const qint64 still = meter.stop();
    if (!done) {
        BenchUtils::printLine(
            u"the wizard's list holds %1 of %2 papers after %3 ms"_s.arg(list->model()->rowCount())
                .arg(count)
                .arg(wall, 0, 'f', 0));
        return -1;
    }
    const QList<RecordedRequest> requests = service.requests();
    // Counts the recorded requests whose path is exactly that of the method; "lookup" matches
    // "/api/documents/lookup.xml" and not the canonicalLookup path.
    const auto calls = [&requests](const QString &method) {
        return std::count_if(
            requests.cbegin(), requests.cend(), [&method](const RecordedRequest &r) {
                return r.path == u"/api/documents/%1.xml"_s.arg(method);
            });
    };
    int filledIn = 0;
    for (const Document::Pointer &document : list->model()->documents()) {
        if (!document->fieldValue<QString>(Document::PublicationField).isEmpty())
            ++filledIn;
    }
    BenchUtils::printLine(u"wizard: %1 papers listed after %2 ms, every lookup ended after %3 ms "
                          "(%4 ms processor time of the GUI thread); %5 identifier lookups and "
                          "%6 catalogue matches, %7 papers filled in with their journal"_s
                              .arg(list->model()->rowCount())
                              .arg(listFilledMs)
                              .arg(wall, 0, 'f', 0)
                              .arg(cpu, 0, 'f', 0)
                              .arg(calls(u"lookup"_s))
                              .arg(calls(u"canonicalLookup"_s))
                              .arg(filledIn));
    // The two maxima are measured differently. The searches on the page are sampled at each poll,
    // so a shorter peak can be missed, while the service's figure comes from the span of every
    // request.
    BenchUtils::printLine(u"wizard: lookups at once: at most %1 searches running on the page, at "
                          "most %2 requests held by the service (goal 10)"_s.arg(mostRunning)
                              .arg(service.mostAtOnce()));
    BenchUtils::printLine(
        u"wizard: event loop still at most %1 ms while the list filled, %2 ms "
        "until the last lookup, ending %3 ms after the start (goal 50 ms)"_s.arg(stillWhileFilling)
            .arg(still)
            .arg(meter.longestAt()));
    return wall;
}

// "Add Folder..." of the main window answered with the folder, until the library holds every
// paper and the window's jobs have ended.
class FolderDialogs final : public ImportExportDialogProvider::Dialogs
{
public:
    explicit FolderDialogs(const QString &folder)
        : m_folder(folder)
    {
    }
    // Answers at once with the folder given to the constructor, so triggering the action does not
    // stop at a dialog that nobody would close.
    FolderChoice chooseFolder(QWidget *, bool) override { return { true, m_folder, true }; }

private:
    QString m_folder;
};

// Returns the wall time in ms, or -1 for every kind of failure, like wizardImport, so that
// timeImports can treat both sides alike. The round serves only to name the library folder.
double windowImport(const QString &home, const QString &folder, int count, int round)
{
    // A library of its own each round, empty as a new user's.
    const QString libraryFolder = home + u"/library-%1"_s.arg(round);
    QDir().mkpath(libraryFolder);
    // reset() lets go of the new library immediately, before the window opens the same file on the
    // next line.
    BenchUtils::openLibrary(libraryFolder, u"empty"_s).reset();
    QPointer<MainWindow> window = BenchWindow::openWindow(libraryFolder + u"/empty.sqlite"_s);
    if (!window)
        return -1;
    // Has to happen before the action is triggered, since the replaced dialogs are what answers
    // it. The provider becomes their owner.
    window->importExportDialogProvider()->setDialogs(std::make_unique<FolderDialogs>(folder));
    auto *addFolder = window->findChild<QAction *>(u"addFolderAction"_s);
    if (!addFolder) {
        BenchUtils::printLine(u"the window has no Add Folder"_s);
        return -1;
    }
    // Add Folder files into the selected collection: All Documents.
    window->selectFilter(window->dataStore()->libraryGroup()->allDocumentsFilter());
    // The action may become enabled only after further events have been processed, so it is waited
    // for rather than tested once.
    if (!runUntil([addFolder] { return addFolder->isEnabled(); }, 30000)) {
        BenchUtils::printLine(u"Add Folder stays disabled"_s);
        return -1;
    }
    runUntil([] { return false; }, 300);
    const auto libraryCount
        = [&window] { return window->dataStore()->libraryGroup()->documents().size(); };

    BenchUtils::StillnessMeter meter;
    const double cpuBefore = BenchUtils::threadCpuMs();
    QElapsedTimer clock;
    clock.start();
    meter.start();
    addFolder->trigger();
    // Both conditions are needed. The job count can be zero before the import has started, and the
    // documents can all be there while jobs are still running.
    const bool done = runUntil(
        [&] { return libraryCount() >= count && window->jobTracker()->activeJobs() == 0; }, 180000);
    const double wall = double(clock.nsecsElapsed()) / 1e6;
    const double cpu = BenchUtils::threadCpuMs() - cpuBefore;
    const qint64 still = meter.stop();
    if (!done) {
        BenchUtils::printLine(
            u"the library holds %1 of %2 papers after %3 ms, %4 jobs running"_s.arg(libraryCount())
                .arg(count)
                .arg(wall, 0, 'f', 0)
                .arg(window->jobTracker()->activeJobs()));
        return -1;
    }
    BenchUtils::printLine(
        u"Add Folder: %1 papers in the library after %2 ms (%3 ms processor "
        "time of the GUI thread); event loop still at most %4 ms"_s.arg(libraryCount())
            .arg(wall, 0, 'f', 0)
            .arg(cpu, 0, 'f', 0)
            .arg(still));
    // Closed after the times were taken, so the cost of closing the window is in neither figure.
    BenchWindow::closeWindow(window);
    return wall;
}

// Prepares one folder of papers and one lookup service, then lets wizardImport and windowImport
// work through that same folder in every round. Returns 0 or 1, which main adds to its count of
// failures.
int timeImports(const QString &home, const QString &source, int limit, int delayMs, int rounds)
{
    QStringList papers;
    const QDir sourceDir(source);
    // Sorted by name, so the same limit picks the same papers in each run over an unchanged
    // folder.
    for (const QString &name : sourceDir.entryList({ u"*.pdf"_s }, QDir::Files, QDir::Name))
        papers.append(sourceDir.filePath(name));
    // Taking the smaller size means the list is only ever cut, never padded with empty names: 50
    // papers under a limit of 200 stay 50.
    papers.resize(std::min(papers.size(), qsizetype(limit)));
    // The warm-up below takes papers.first(), which needs at least one element.
    if (papers.isEmpty()) {
        BenchUtils::printLine(u"no PDF files in %1 (see README.md for the corpus)"_s.arg(source));
        return 1;
    }
    // The papers alone: the wizard imports every file of a folder, the truth files too.
    const QString folder = home + u"/papers"_s;
    QDir().mkpath(folder);
    LookupService service(delayMs);
    if (!service.isListening()) {
        BenchUtils::printLine(u"the stand-in does not listen"_s);
        return 1;
    }
    // A paper without a readable truth file is still copied and imported; it just gets no
    // catalogue entry. The index passed on makes the canonical ids distinct.
    for (int i = 0; i < papers.size(); ++i) {
        QFile::copy(papers.at(i), QDir(folder).filePath(QFileInfo(papers.at(i)).fileName()));
        const QJsonObject entry = catalogueEntry(papers.at(i), i);
        if (!entry.isEmpty())
            service.catalogue().addEntry(entry);
    }
    Settings::global()->setValue(
        Settings::QuilleryWeb_Server, u"127.0.0.1:%1"_s.arg(service.port()), Settings::SessionOnly);
    // The classifiers and the journal knowledge base load once, before either side.
    MetadataExtractor::extractFile(papers.first());
    BenchUtils::printLine(
        u"%1 PDF files of %2; the lookups' answers delayed by %3 ms"_s.arg(papers.size())
            .arg(source)
            .arg(delayMs));

    // The two take turns, the one that goes first changing each round, so that a change of the
    // machine's load and what a first import still warms meet both; the best of each counts.
    double wizard = -1;
    double window = -1;
    QStringList eachRound;
    for (int round = 0; round < rounds; ++round) {
        double wizardMs = -1;
        double windowMs = -1;
        for (int side = 0; side < 2; ++side) {
            // In round 0 side 0 is the wizard and side 1 is Add Folder; in round 1 the sum is odd
            // for side 0, so Add Folder goes first.
            if ((side + round) % 2 == 0)
                wizardMs = wizardImport(folder, int(papers.size()), service);
            else
                windowMs = windowImport(home, folder, int(papers.size()), round);
        }
        // One failed import ends the whole comparison, so the -1 that marks a failure never enters
        // a minimum or a ratio.
        if (wizardMs < 0 || windowMs < 0)
            return 1;
        // Here -1 means that no round has counted yet. Rounds of 900, 850 and 870 ms leave 900,
        // 850 and 850.
        wizard = wizard < 0 ? wizardMs : std::min(wizard, wizardMs);
        window = window < 0 ? windowMs : std::min(window, windowMs);
        eachRound.append(u"%1 (%2 first)"_s.arg(wizardMs / windowMs, 0, 'f', 2)
                             .arg(round % 2 == 0 ? u"wizard"_s : u"Add Folder"_s));
    }
    // The ratio printed is that of the two best times, which may come from different rounds. With
    // 110 and 100 ms for the wizard and 100 and 105 ms for Add Folder it is 1.00, although the
    // rounds' own ratios are 1.10 and 0.95.
    BenchUtils::printLine(
        u"import of the folder, best of %1 rounds: wizard %2 ms, Add Folder %3 ms; ratio %4 "
        "(goal 1.1); each round's ratio: %5"_s.arg(rounds)
            .arg(wizard, 0, 'f', 0)
            .arg(window, 0, 'f', 0)
            .arg(wizard / window, 0, 'f', 2)
            .arg(eachRound.join(u", "_s)));
    return 0;
}

// The fixed answer to the profile request; the adjacent raw literals are joined by the compiler
// into one JSON object.
QByteArray profileJson()
{
    return R"({"awards": [], "main": {"academic_status_id": "3", "name": "Ada L",)"
           R"( "url": "https://www.example.org/profiles/ada/", "photo": "", "last_synced": -1,)"
           R"( "profile_id": 7, "joined": 1, "discipline_id": 3, "discipline_name": "D",)"
           R"( "academic_status": "S"}})";
}

int timeSignIn(const QString &home, int rounds)
{
    OpenApiStandIn api(LoopbackTls::serverConfiguration());
    api.setAccount(email, Account::hashPassword(password));
    api.answer("GET", u"/oapi/profiles/info/me/"_s, OpenApiStandIn::json(profileJson()));
    OpenApiQueryFactory::setOpenApiScheme(api.scheme());
    OpenApiQueryFactory::setOpenApiServer(u"127.0.0.1"_s);
    OpenApiQueryFactory::setOpenApiPort(api.port());
    const QString caFile = home + u"/loopback-ca.pem"_s;
    QFile ca(caFile);
    if (!ca.open(QIODevice::WriteOnly))
        return 1;
    // curl is a separate process and does not share the certificates set up inside this one, so it
    // is given the authority as a PEM file.
    for (const QSslCertificate &certificate : LoopbackTls::authority())
        ca.write(certificate.toPem());
    // Closing flushes the certificates to disk before curl reads them.
    ca.close();

    const Account account(email, Account::hashPassword(password), QString());
    // Larger than any real time, so the first round replaces all three.
    double best = 1e300;
    double bestCpu = 1e300;
    double bestCurl = 1e300;
    for (int round = 0; round < rounds; ++round) {
        // A new connection each round, as curl makes.
        NetworkAccess::sharedNetworkAccess()->clearConnectionCache();
        // Both are new in each round, so a sign-in never starts with the session object that an
        // earlier round has used.
        InMemoryOAuth2Session session;
        OnBoardingAccountValidator validator(&session);
        bool valid = false;
        bool ended = false;
        QEventLoop loop;
        const auto end = [&ended, &loop] {
            ended = true;
            loop.quit();
        };
        // Only this signal marks the round as valid. The other two just end the wait, and a
        // timeout ends it with valid still false, so all three are reported as a failed sign-in.
        QObject::connect(
            &validator, &OnBoardingAccountValidator::accountAndProfileValid, &loop, [&valid, &end] {
                valid = true;
                end();
            });
        QObject::connect(&validator, &AccountValidator::cannotValidate, &loop, end);
        QObject::connect(&validator, &AccountValidator::accountInvalid, &loop, end);
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        const qsizetype before = api.service().requests().size();
        const double cpuBefore = BenchUtils::threadCpuMs();
        QElapsedTimer clock;
        clock.start();
        validator.validate(account);
        // quit() has no effect on a loop that is not running yet. Without this test, a validator
        // that reported its result from inside validate() would leave the loop waiting for the 30
        // s timer.
        if (!ended)
            loop.exec();
        const double wall = double(clock.nsecsElapsed()) / 1e6;
        const double cpu = BenchUtils::threadCpuMs() - cpuBefore;
        if (!valid) {
            BenchUtils::printLine(u"sign-in failed in round %1"_s.arg(round + 1));
            return 1;
        }
        const QList<RecordedRequest> requests = api.service().requests().mid(before);
        if (round == 0) {
            QStringList made;
            for (const RecordedRequest &request : requests)
                made.append(QString::fromLatin1(request.method + ' ' + request.target));
            BenchUtils::printLine(u"sign-in requests: %1"_s.arg(made.join(u", "_s)));
        }
        const double curl = BenchUtils::curlReplay(home, api.service().url(), requests, caFile);
        if (curl < 0)
            return 1;
        // The three minima are independent of each other, so the processor time printed need not
        // belong to the round with the best wall time.
        best = std::min(best, wall);
        bestCpu = std::min(bestCpu, cpu);
        bestCurl = std::min(bestCurl, curl);
    }
    BenchUtils::printLine(u"sign-in and profile, best of %1 (a new TLS connection each): wizard's "
                          "validator %2 ms (GUI thread processor %3 ms), curl %4 ms; ratio %5 "
                          "(goal 1.5)"_s.arg(rounds)
                              .arg(best, 0, 'f', 1)
                              .arg(bestCpu, 0, 'f', 1)
                              .arg(bestCurl, 0, 'f', 1)
                              .arg(best / bestCurl, 0, 'f', 2));
    return 0;
}

// Generates a Zotero library in a separate home, points HOME at it and times a new detector in
// each round. The time inside run() and the time until the finished signal are kept apart, because
// only the first is spent before control returns to the caller.
int timeDetector(const QString &home, int rounds)
{
    // A home with a small Zotero library, as the search looks for it.
    const QString zoteroHome = home + u"/zotero-user"_s;
    QProcess make;
    make.setProcessChannelMode(QProcess::MergedChannels);
    make.start(u"python3"_s,
        { BenchUtils::sourceFolder() + u"/bench/makeZoteroLibrary.py"_s, zoteroHome + u"/Zotero"_s,
            u"--items"_s, u"100"_s });
    // Checks the end of the script, its exit code and the database file itself. With the channels
    // merged, the script's error text is in what readAll() returns for the message.
    if (!make.waitForFinished(120000) || make.exitCode() != 0
        || !QFileInfo::exists(zoteroHome + u"/Zotero/zotero.sqlite"_s)) {
        BenchUtils::printLine(
            u"could not make a Zotero library: %1"_s.arg(QString::fromLocal8Bit(make.readAll())));
        return 1;
    }
    // HOME is changed for the whole process, so the previous value is kept and put back after the
    // last round.
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(zoteroHome));

    double mostRunCpu = 0;
    double mostRunWall = 0;
    qint64 mostStill = 0;
    QList<double> searches;
    QStringList found;
    for (int round = 0; round < rounds; ++round) {
        ReferenceManagerDetector detector;
        bool finished = false;
        QObject::connect(
            &detector, &ReferenceManagerDetector::finished, [&finished] { finished = true; });
        BenchUtils::StillnessMeter meter;
        meter.start();
        QElapsedTimer clock;
        clock.start();
        const double cpuBefore = BenchUtils::threadCpuMs();
        detector.run();
        // Read directly after run() returns, before the event loop is entered, so neither maximum
        // includes work that the detector finishes later.
        mostRunCpu = std::max(mostRunCpu, BenchUtils::threadCpuMs() - cpuBefore);
        mostRunWall = std::max(mostRunWall, double(clock.nsecsElapsed()) / 1e6);
        // Also covers a detector that signals its end within run(), as runUntil tests the
        // condition before it starts a loop. Otherwise the end is noticed at a 5 ms poll, and the
        // search time below includes that wait.
        if (!runUntil([&finished] { return finished; }, 60000)) {
            BenchUtils::printLine(u"the search did not end"_s);
            return 1;
        }
        searches.append(double(clock.nsecsElapsed()) / 1e6);
        mostStill = std::max(mostStill, meter.stop());
        // Cleared in each round, so the list reports what the last round found instead of
        // repeating each application once per round.
        found.clear();
        for (const ReferenceManagerDetector::AppInfo &app : detector.foundApps())
            found.append(app.name + u" ("_s + app.path + u')');
    }
    qputenv("HOME", oldHome);
    // Sorted for the median, which is the element at size / 2: with 10 rounds index 5, the sixth
    // smallest.
    std::sort(searches.begin(), searches.end());
    BenchUtils::printLine(u"reference-manager search, %1 rounds: found %2; run() returned after at "
                          "most %3 ms (GUI thread processor at most %4 ms); the search took %5 ms "
                          "(median, the first %6 ms); event loop still at most %7 ms"_s.arg(rounds)
                              .arg(found.isEmpty() ? u"nothing"_s : found.join(u", "_s))
                              .arg(mostRunWall, 0, 'f', 3)
                              .arg(mostRunCpu, 0, 'f', 3)
                              .arg(searches.at(searches.size() / 2), 0, 'f', 2)
                              .arg(searches.first(), 0, 'f', 2)
                              .arg(mostStill));
    // Finding nothing is a failure here, because the home searched does contain a library.
    return found.isEmpty() ? 1 : 0;
}

} // namespace

// Sets up the environment before the application object, then the options, the shared libraries
// and the loopback authority, and last runs the three measurements one after the other.
int main(int argc, char *argv[])
{
    BenchUtils::keepHomeInRunFolder();
    QTemporaryDir home(BenchUtils::runFolder() + u"/home-XXXXXX"_s);
    BenchWindow::useHome(home.path());
    // A home of its own: no reference manager of the machine's user is found.
    qputenv("HOME", QFile::encodeName(home.path() + u"/user"_s));
    QDir().mkpath(home.path() + u"/user"_s);
    // Only a default: a value that the caller has exported stays as it is.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    BenchUtils::keepLogInRunFolder();
    // The rounds open and close windows in turn, and by default Qt would quit the application when
    // the last one closes.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setOrganizationName(u"QuilleryBench"_s);
    QApplication::setApplicationName(u"benchFirstRun"_s);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Times the first-run wizard's import, sign-in and reference-manager search."_s);
    parser.addHelpOption();
    const QCommandLineOption limitOption(
        u"limit"_s, u"At most this many PDFs."_s, u"N"_s, u"200"_s);
    const QCommandLineOption roundsOption(
        u"rounds"_s, u"Rounds of the sign-in and the search; the best counts."_s, u"N"_s, u"10"_s);
    const QCommandLineOption importRoundsOption(u"import-rounds"_s,
        u"Rounds of the two imports, taking turns; the best of each counts."_s, u"N"_s, u"3"_s);
    const QCommandLineOption delayOption(
        u"lookup-delay"_s, u"The service's time for one lookup, in ms."_s, u"MS"_s, u"20"_s);
    parser.addOption(limitOption);
    parser.addOption(roundsOption);
    parser.addOption(importRoundsOption);
    parser.addOption(delayOption);
    parser.addPositionalArgument(
        u"folder"_s, u"Folder of PDF files (default the corpus's test folder)."_s);
    parser.process(app);
    const QString source
        = parser.positionalArguments().value(0, BenchUtils::corpusFolder() + u"/test"_s);
    // toInt() gives 0 for text that is not a number, so "--limit abc" becomes 1 and a delay of
    // "-5" becomes 0. At least one round is required, since the median and the ratios need a
    // measured value.
    const int limit = std::max(1, parser.value(limitOption).toInt());
    const int rounds = std::max(1, parser.value(roundsOption).toInt());
    const int importRounds = std::max(1, parser.value(importRoundsOption).toInt());
    const int delayMs = std::max(0, parser.value(delayOption).toInt());

    BenchUtils::registerLibraryTypes();
    PdfEngine::initialize();
    initOnBoardingResources();
    if (!LoopbackTls::trustAuthority()) {
        BenchUtils::printLine(u"the loopback test authority could not be read"_s);
        return 1;
    }
    // A baseline to read the later standstills against: the loop runs for a second with a
    // condition that never holds, so any pause comes from outside the code being measured.
    BenchUtils::StillnessMeter idle;
    idle.start();
    runUntil([] { return false; }, 1000);
    BenchUtils::printLine(
        u"idle event loop still at most %1 ms over 1 s (the machine's load)"_s.arg(idle.stop()));

    // Each call returns 0 or 1, and the later ones run even if an earlier one failed. The sum is
    // between 0 and 3, and the exit code is 1 for anything but 0.
    int failures = timeImports(home.path(), source, limit, delayMs, importRounds);
    failures += timeSignIn(home.path(), rounds);
    failures += timeDetector(home.path(), rounds);
    return failures == 0 ? 0 : 1;
}
