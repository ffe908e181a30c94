// Times synchronisation against the stateful web-service stand-in, seeded with the documents
// generateLibrary writes: generateLibrary's own time for the library in the same run, then the
// first full run of an account of as many documents into an empty library, with the longest
// time the event loop stood still meanwhile, an unchanged full run, and how long after a push
// run starts a local edit reaches the server.

#include "BenchUtils.h"

#include <common/webservice/LoopbackTls.h>
#include <common/webservice/SyncServiceStandIn.h>
#include <common/webservice/WebServiceStandIn.h>
#include <data/records/Document.h>
#include <data/records/Group.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/store/LocalDataStore.h>
#include <sync/RemoteDataStore.h>
#include <shared/Account.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// With BENCH_DEBUG set, prints every event of the GUI thread whose handling took over 50 ms
// (nested ones first), with its receiver and kind: what held the event loop still.
class TracingApplication final : public QApplication
{
public:
    // BENCH_DEBUG is read once here, so setting it later in the run changes nothing.
    TracingApplication(int &argc, char **argv)
        : QApplication(argc, argv)
        , m_trace(qEnvironmentVariableIsSet("BENCH_DEBUG"))
    {
        m_sinceStart.start();
    }

    bool notify(QObject *receiver, QEvent *event) override
    {
        // Qt calls notify in whichever thread delivers the event. Worker threads leave here, so
        // m_depth is touched by the GUI thread alone and needs no lock.
        if (!m_trace || QThread::currentThread() != thread())
            return QApplication::notify(receiver, event);
        QElapsedTimer timer;
        timer.start();
        const qint64 startedAt = timer.msecsSinceReference();
        // Processor time is kept beside wall time: a turn of 200 ms with 5 ms of processor time
        // was mostly waiting, not computing.
        const double cpuBefore = BenchUtils::threadCpuMs();
        const int type = event->type();
        ++m_depth;
        const bool result = QApplication::notify(receiver, event);
        // Lowered before the report, so an event delivered straight from the loop prints depth 0
        // and one sent while handling it prints depth 1. The outer event's time includes the inner
        // one's.
        --m_depth;
        const qint64 ms = timer.elapsed();
        if (ms > 50) {
            QString what = QString::fromLatin1(receiver->metaObject()->className());
            if (!receiver->objectName().isEmpty())
                what += u" \""_s + receiver->objectName() + u'"';
            // The arguments fill the markers by number, not by place in the text: the sixth, the
            // processor time, lands in the first brackets.
            BenchUtils::printLine(
                u"  slow turn: %1 ms (processor %6 ms) ending at %2 ms, depth %3, event %4 to %5, "
                "from %7 ms of the monotonic clock"_s.arg(ms)
                    .arg(m_sinceStart.elapsed())
                    .arg(m_depth)
                    .arg(type)
                    .arg(what)
                    .arg(BenchUtils::threadCpuMs() - cpuBefore, 0, 'f', 0)
                    .arg(startedAt));
        }
        return result;
    }

private:
    bool m_trace;
    int m_depth = 0;
    QElapsedTimer m_sinceStart;
};

const QString Email = u"bench@example.org"_s;
const QString PasswordHash = u"0123456789abcdef0123456789abcdef01234567"_s;

QJsonObject entryOf(const Document::Pointer &document)
{
    QJsonObject fields { { u"UuidField"_s, document->uuid() },
        { u"TitleField"_s, document->fieldValue<QString>(Document::TitleField) } };
    const QString publication = document->fieldValue<QString>(Document::PublicationField);
    if (!publication.isEmpty())
        fields.insert(u"PublicationField"_s, publication);
    if (document->year() > 0)
        fields.insert(u"YearField"_s, QString::number(document->year()));
    const QString abstract = document->fieldValue<QString>(Document::AbstractField);
    if (!abstract.isEmpty())
        fields.insert(u"AbstractField"_s, abstract);
    if (!document->tags().isEmpty())
        fields.insert(u"TagsField"_s, QJsonArray::fromStringList(document->tags()));
    if (!document->keywords().isEmpty())
        fields.insert(u"KeywordsField"_s, QJsonArray::fromStringList(document->keywords()));
    return { { u"type"_s, u"JournalArticle"_s }, { u"fields"_s, fields } };
}

// Runs the event loop until the store's run ends; returns its wall time, and the longest time
// the loop stood still meanwhile, and when that ended (ms from the start), through the pointers.
qint64 timeRun(RemoteDataStore *store, const std::function<void()> &start, qint64 *longestPause,
    qint64 *longestPauseAt = nullptr)
{
    QEventLoop loop;
    // An end counts only after a start was seen; otherwise a "not running" signal from before this
    // run would quit the loop at once.
    bool started = false;
    const auto connection = QObject::connect(store, &RemoteDataStore::synchronising, &loop,
        [&](bool running, SynchronizeJob *) {
            if (running)
                started = true;
            else if (started)
                loop.quit();
        });
    BenchUtils::StillnessMeter stillness;
    QElapsedTimer timer;
    timer.start();
    stillness.start();
    // Queued rather than called directly, so that start runs inside the loop. A run that ended
    // within the call would otherwise quit a loop not yet entered, which has no effect, and exec
    // would then wait on.
    QTimer::singleShot(0, &loop, start);
    loop.exec();
    // The lambda refers to locals of this function, so it must not outlive the call.
    QObject::disconnect(connection);
    if (longestPause)
        *longestPause = stillness.stop();
    if (longestPauseAt)
        *longestPauseAt = stillness.longestAt();
    return timer.elapsed();
}

} // namespace

int main(int argc, char *argv[])
{
    BenchUtils::keepHomeInRunFolder();
    // No window is shown: the program needs no display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt chooses its platform plugin while the application is constructed, so QT_QPA_PLATFORM has
    // to be set before this line. A value given by the caller is kept.
    TracingApplication app(argc, argv);
    BenchUtils::keepLogInRunFolder();
    // Standard paths now lead to Qt's test locations, away from the user's own settings and data.
    QStandardPaths::setTestModeEnabled(true);

    QCommandLineParser parser;
    parser.setApplicationDescription(u"Times synchronising a library with the stand-in."_s);
    parser.addHelpOption();
    parser.addOption({ u"count"_s, u"Number of documents (default 100000)."_s, u"N"_s,
        u"100000"_s });
    parser.addOption({ u"library"_s,
        u"Seeds the stand-in from this library instead of one generateLibrary writes now; "
        "the first run is then not compared with generateLibrary."_s,
        u"FILE.sqlite"_s });
    parser.process(app);
    // Text that is not a number gives 0, which the next check turns down along with negative
    // counts.
    const int count = parser.value(u"count"_s).toInt();
    if (count <= 0) {
        BenchUtils::printLine(u"--count must be a positive number"_s);
        return 1;
    }

    // Deleted with its contents on every return from main. It is declared before the client's
    // store, so it outlives it.
    QTemporaryDir work(BenchUtils::runFolder() + u"/work-XXXXXX"_s);
    if (!work.isValid())
        return 1;
    qputenv("HOME", work.filePath(u"home"_s).toUtf8());

    // generateLibrary writes the library in this run: the yardstick.
    QString generated = parser.value(u"library"_s);
    QElapsedTimer timer;
    // Stays 0 when a library was given, which later selects "not compared" instead of a ratio.
    qint64 generateMs = 0;
    if (generated.isEmpty()) {
        generated = work.filePath(u"generated.sqlite"_s);
        timer.start();
        // Blocks until the child ends, so the yardstick includes its process start. A child that
        // crashes or cannot start gives a negative code, caught by the same check.
        const int generateExit = QProcess::execute(
            QCoreApplication::applicationDirPath() + u"/generateLibrary"_s,
            { u"--count"_s, QString::number(count), u"--out"_s, generated });
        generateMs = timer.elapsed();
        if (generateExit != 0) {
            BenchUtils::printLine(u"generateLibrary failed (exit %1)"_s.arg(generateExit));
            return 1;
        }
        BenchUtils::printLine(
            u"generateLibrary, %1 documents: %2 ms"_s.arg(count).arg(generateMs));
    }

    BenchUtils::registerLibraryTypes();
    if (!LoopbackTls::trustAuthority())
        return 1;
    // Declared before the service that points to it and the store that connects to it, so it is
    // destroyed after both.
    WebServiceStandIn https(LoopbackTls::serverConfiguration());
    SyncServiceStandIn service(&https);
    service.addAccount(Email, PasswordHash);
    {
        timer.start();
        QString dataDirectory, key;
        BenchUtils::splitLibraryPath(generated, &dataDirectory, &key);
        auto library = BenchUtils::openLibrary(dataDirectory, key);
        if (!library)
            return 1;
        QList<Document::Pointer> documents;
        for (Group *group : library->groups())
            documents += group->documents();
        for (const Document::Pointer &document : documents)
            service.addDocument(Email, entryOf(document));
        BenchUtils::printLine(u"stand-in seeded with %1 documents in %2 ms (not timed below)"_s
                .arg(documents.size())
                .arg(timer.elapsed()));
    }

    const Account account(Email, PasswordHash, https.url());
    RemoteDataStore store(work.filePath(u"client"_s), account, nullptr, nullptr, nullptr);
    {
        // No event is processed between the store's constructor and this connection, so a signal
        // sent from the event loop is not missed.
        QEventLoop opened;
        QObject::connect(&store, &LocalDataStore::opened, &opened, &QEventLoop::quit);
        opened.exec();
    }

    qint64 longestPause = 0;
    qint64 longestPauseAt = 0;
    const qint64 firstMs
        = timeRun(&store, [&] { store.syncAll(); }, &longestPause, &longestPauseAt);
    // -1 tells a missing library group from one with 0 documents.
    const int received = store.libraryGroup() ? store.libraryGroup()->documents().size() : -1;
    // A first run of 3000 ms against 2000 ms of generating prints 1.50x.
    const QString ratio = generateMs > 0
        ? u"%1x generateLibrary (goal <= 1.5x)"_s.arg(double(firstMs) / double(generateMs), 0,
              'f', 2)
        : u"not compared with generateLibrary"_s;
    BenchUtils::printLine(u"first full run: %1 ms, %2 documents, %3; longest pause of the "
                          "event loop %4 ms (goal <= 100), ending %5 ms into the run"_s
            .arg(firstMs)
            .arg(received)
            .arg(ratio)
            .arg(longestPause)
            .arg(longestPauseAt));

    // The same store again, now holding what the first run brought. Both pause variables are
    // overwritten, so the first run's values had to be printed before.
    const qint64 unchangedMs
        = timeRun(&store, [&] { store.syncAll(); }, &longestPause, &longestPauseAt);
    // 300 ms after a first run of 6000 ms prints 5.0%. The qMax keeps a first run of 0 ms from
    // dividing by zero.
    BenchUtils::printLine(u"unchanged full run: %1 ms, %2% of the first (goal <= 10%); "
                          "longest pause %3 ms, ending %4 ms into the run"_s
            .arg(unchangedMs)
            .arg(100.0 * double(unchangedMs) / double(qMax<qint64>(1, firstMs)), 0, 'f', 1)
            .arg(longestPause)
            .arg(longestPauseAt));

    // One local edit, then a push run: the time until the server has the edit.
    const QList<Document::Pointer> documents = store.libraryGroup()->documents();
    if (documents.isEmpty())
        return 1;
    // Taken before the edit, so that update calls from the full runs are not mistaken for this
    // one.
    const int updatesBefore = service.callCount(u"documents/update"_s);
    qint64 reachedMs = -1;
    QElapsedTimer push;
    QTimer watch;
    // The server's call count is polled, so the time reported can be a few ms late.
    watch.setInterval(2);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // Only the first rise is recorded; later ticks leave reachedMs alone.
        if (reachedMs < 0 && service.callCount(u"documents/update"_s) > updatesBefore)
            reachedMs = push.elapsed();
    });
    documents.first()->setFieldValue(Document::TitleField, u"Edited for the push"_s);
    const qint64 pushMs = timeRun(
        &store,
        [&] {
            // Started inside the queued call, just before the push, so neither making the edit nor
            // setting up the loop counts towards reachedMs.
            push.start();
            watch.start();
            store.pushSync();
        },
        nullptr);
    BenchUtils::printLine(u"local edit on the server %1 ms after its push run started "
                          "(goal <= 1000); push run %2 ms"_s
            .arg(reachedMs)
            .arg(pushMs));
    // Goals are only printed: a missed one still exits with 0, while failed set-up exits with 1.
    return 0;
}
