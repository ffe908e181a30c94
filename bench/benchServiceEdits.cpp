// Times a store service that edits every document of a library, as the BibTeX sync gives each
// document its citation key the first time it runs: the edits sent from the service's thread,
// each answered by the scheduler on the GUI thread, and then the coalesced edits written, a
// slice in each of the update timer's turns.

#include "BenchUtils.h"

#include <data/records/Document.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/store/DataStoreService.h>
#include <data/store/LocalDataStore.h>
#include <data/store/ServiceScheduler.h>
#include <shared/UpdateTimer.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStandardPaths>

#include <algorithm>
#include <atomic>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

class EditingService final : public DataStoreService
{
public:
    void readSettings() override
    {
        setEnabled(true);
        setIdle(true);
    }
    void storeDocumentsChanged(const QStringList &) override { }
    void storeDocumentsRemoved(const QStringList &) override { }
    void storeFolderChanged(Quillery::Uuid) override { }
};

} // namespace

int main(int argc, char *argv[])
{
    BenchUtils::keepHomeInRunFolder();
    QCoreApplication app(argc, argv);
    BenchUtils::keepLogInRunFolder();
    QStandardPaths::setTestModeEnabled(true);

    QCommandLineParser parser;
    parser.setApplicationDescription(u"Times a service's edits of every document."_s);
    parser.addHelpOption();
    parser.addPositionalArgument(u"file"_s, u"The library file (….sqlite)."_s);
    parser.process(app);
    QString dataDirectory;
    QString key;
    if (!BenchUtils::libraryFileArgument(parser, u"benchServiceEdits"_s, &dataDirectory, &key))
        return 2;

    BenchUtils::registerLibraryTypes();
    const std::unique_ptr<LocalDataStore> store = BenchUtils::openLibrary(dataDirectory, key);
    if (!store)
        return 1;
    QStringList uuids;
    for (const Document::Pointer &document : store->libraryGroup()->documents())
        uuids.append(document->uuid());

    auto *timer = new UpdateTimer(nullptr); // owned by the scheduler
    ServiceScheduler scheduler(timer, nullptr);
    // The run decides when the burst ends.
    timer->setMinimumDelay(3600 * 1000);
    timer->setMaximumDelay(3600 * 1000);
    scheduler.setDataStore(store.get());
    auto *service = new EditingService; // owned by the scheduler from the next line
    scheduler.addService(service);
    service->readSettings();

    // Each edit waits for the GUI thread's answer, as the scheduler connects them.
    std::atomic<bool> sent = false;
    QElapsedTimer sending;
    sending.start();
    QMetaObject::invokeMethod(
        service,
        [service, &uuids, &sent] {
            for (qsizetype i = 0; i < uuids.size(); ++i)
                Q_EMIT service->updateDocument(
                    uuids.at(i), Document::CitationKeyField, u"Key%1"_s.arg(i));
            sent = true;
        },
        Qt::QueuedConnection);
    while (!sent)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const qint64 sentMs = sending.elapsed();

    // The timer's turns, one after another, until none is due.
    QElapsedTimer writing;
    writing.start();
    qint64 longestTurn = 0;
    int turns = 0;
    do {
        QElapsedTimer turn;
        turn.start();
        timer->emitPendingUpdate();
        longestTurn = std::max(longestTurn, turn.elapsed());
        ++turns;
    } while (timer->isUpdatePending());
    BenchUtils::printLine(
        u"%1 citation keys: sent in %2 ms (%3 µs an edit); written in %4 ms, "
        "%5 turns of the GUI thread, the longest %6 ms (goal 100 ms)"_s.arg(uuids.size())
            .arg(sentMs)
            .arg(double(sentMs) * 1000.0 / double(std::max<qsizetype>(1, uuids.size())), 0, 'f', 1)
            .arg(writing.elapsed())
            .arg(turns)
            .arg(longestTurn));
    return 0;
}
