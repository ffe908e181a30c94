// Times a Zotero library (made by makeZoteroLibrary.py, or the one given): reading it into
// documents through the plug-in, importing it into a library through the manager, a first
// synchronisation run into an empty library and a second one over the unchanged database,
// and the peak memory. It runs in a home of its own, removed at the end with the attachments the
// reads copy into the data folder.

#include "BenchImport.h"
#include "BenchUtils.h"

#include <data/records/DocumentCopyMovePolicy.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/store/LocalDataStore.h>
#include <importExport/ImportExportManager.h>
#include <importExport/ImportJob.h>
#include <importExport/ImportJobCollection.h>
#include <importExport/zotero/ZoteroImportPlugin.h>
#include <importExport/zotero/ZoteroSync.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

qint64 timeSyncRun(ZoteroSync *sync, int *documents)
{
    QEventLoop loop;
    QObject::connect(sync, &ZoteroSync::syncFinished, &loop, [&loop, documents](int count) {
        *documents = count;
        loop.quit();
    });
    QElapsedTimer timer;
    timer.start();
    sync->startSync();
    loop.exec();
    return timer.elapsed();
}

} // namespace

int main(int argc, char *argv[])
{
    BenchUtils::keepHomeInRunFolder();
    QTemporaryDir home(BenchUtils::runFolder() + u"/home-XXXXXX"_s);
    if (!home.isValid())
        return 1;
    qputenv("HOME", QFile::encodeName(home.path()));
    QCoreApplication app(argc, argv);
    BenchUtils::keepLogInRunFolder();
    QStandardPaths::setTestModeEnabled(true);

    QCommandLineParser parser;
    parser.setApplicationDescription(u"Times importing and following a Zotero library."_s);
    parser.addHelpOption();
    parser.addPositionalArgument(u"zotero.sqlite"_s, u"The library to time."_s);
    parser.process(app);
    if (parser.positionalArguments().isEmpty()) {
        parser.showHelp(1);
    }
    const QString path = parser.positionalArguments().first();
    BenchUtils::registerLibraryTypes();

    QElapsedTimer timer;
    {
        ZoteroImportPlugin plugin;
        QFile file(path);
        timer.start();
        const QList<Document::Pointer> documents
            = plugin.openAndImportDocuments(nullptr, &file, true);
        BenchUtils::printLine(
            u"read into %1 documents: %2 ms, peak %3 MiB so far"_s.arg(documents.size())
                .arg(timer.elapsed())
                .arg(BenchUtils::peakResidentMiB(), 0, 'f', 0));
    }

    QTemporaryDir folder(BenchUtils::runFolder() + u"/folder-XXXXXX"_s);
    {
        const std::unique_ptr<LocalDataStore> store
            = BenchUtils::openLibrary(folder.path(), u"library"_s);
        if (!store)
            return 1;
        if (BenchUtils::importThroughManager(store.get(), path) < 0)
            return 1;
    }
    {
        const std::unique_ptr<LocalDataStore> store
            = BenchUtils::openLibrary(folder.path(), u"synchronised"_s);
        if (!store)
            return 1;
        store->disableFsync();
        ZoteroSync sync(store->libraryGroup(), store.get(), nullptr);
        sync.setSqlitePath(path);
        int documents = 0;
        qint64 elapsed = timeSyncRun(&sync, &documents);
        BenchUtils::printLine(
            u"first synchronisation run: %1 documents filed in %2 ms"_s.arg(documents).arg(
                elapsed));
        elapsed = timeSyncRun(&sync, &documents);
        BenchUtils::printLine(
            u"run over the unchanged database: %1 new, %2 ms"_s.arg(documents).arg(elapsed));
    }
    BenchUtils::printLine(
        u"peak resident memory: %1 MiB"_s.arg(BenchUtils::peakResidentMiB(), 0, 'f', 0));
    return 0;
}
