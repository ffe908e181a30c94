// Writes a library database of realistic documents through the store, for the benchmarks.
// Deterministic: the same count gives the same documents, folders and links; only the row ids
// may differ, since the store takes each batch in the order of a hash of record addresses.

#include "BenchUtils.h"
#include "LibraryGenerator.h"

#include <data/records/Document.h>
#include <data/records/Folder.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/store/DataStore.h>
#include <data/store/LocalDataStore.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

// Refuses unusable arguments before anything is written, then opens a new store, puts generated
// folders into it and adds generated documents batch by batch, each batch in a transaction of its
// own. One generator makes both, and the folders come first because each document is filed among
// them under its running number. The exit status is 2 for refused arguments, 1 when the store or
// the generator cannot be had, and 0 at the end.
int main(int argc, char *argv[])
{
    BenchUtils::keepHomeInRunFolder();
    QCoreApplication app(argc, argv);
    BenchUtils::keepLogInRunFolder();
    // Settings read by the store come from the test locations, never the user's.
    QStandardPaths::setTestModeEnabled(true);

    QCommandLineParser parser;
    parser.setApplicationDescription(u"Writes a library database of generated documents."_s);
    parser.addHelpOption();
    parser.addOption(
        { u"count"_s, u"Number of documents (default 100000)."_s, u"N"_s, u"100000"_s });
    parser.addOption({ u"out"_s, u"Library file to write; must end in .sqlite and not exist."_s,
        u"FILE"_s, u"library.sqlite"_s });
    parser.process(app);

    bool countOk = false;
    // Text that is no number, or one too large for an int, gives 0 with countOk false; without the
    // flag it would pass for a count of 0, which is allowed and writes the folders alone.
    const int count = parser.value(u"count"_s).toInt(&countOk);
    QString dataDirectory;
    QString key;
    if (!countOk || count < 0) {
        BenchUtils::printLine(u"--count needs a whole number of at least 0"_s);
        return 2;
    }
    if (!BenchUtils::splitLibraryPath(parser.value(u"out"_s), &dataDirectory, &key)) {
        BenchUtils::printLine(u"--out must name a file ending in .sqlite"_s);
        return 2;
    }
    // Has to come before openLibrary(), so that no run adds its documents to a library already
    // there.
    if (QFileInfo::exists(parser.value(u"out"_s))) {
        BenchUtils::printLine(u"%1 exists; remove it first"_s.arg(parser.value(u"out"_s)));
        return 2;
    }

    BenchUtils::registerLibraryTypes();

    QElapsedTimer timer;
    timer.start();
    const std::unique_ptr<LocalDataStore> opened = BenchUtils::openLibrary(dataDirectory, key);
    if (!opened)
        return 1;
    LocalDataStore &store = *opened;
    store.disableFsync();

    const std::unique_ptr<LibraryGenerator> generator
        = LibraryGenerator::create(LibraryGenerator::LibrarySeed);
    if (!generator)
        return 1;
    const QList<Folder *> folders = generator->makeFolders(&store, &store);
    store.libraryGroup()->addFolders(folders);
    constexpr int BatchSize = 2000;
    for (int done = 0; done < count;) {
        QList<Document::Pointer> batch;
        // The last batch takes what is left: a count of 4500 gives batches of 2000, 2000 and 500.
        const int size = qMin(BatchSize, count - done);
        batch.reserve(size);
        for (int i = 0; i < size; ++i)
            batch.append(generator->nextDocument());
        store.startTransaction();
        store.startModificationBatch();
        store.libraryGroup()->addDocuments(batch);
        // The number goes on across batches: the sixth document of the second batch is filed as
        // 2005.
        for (int i = 0; i < size; ++i)
            generator->fileDocument(done + i, batch.at(i), folders);
        store.endModificationBatch();
        store.endTransaction();
        done += size;
        // True at each tenth batch and at the end; a count of 0 never enters the loop and prints
        // no progress.
        if (done % 20'000 == 0 || done == count)
            BenchUtils::printLine(u"%1 documents written"_s.arg(done));
    }

    BenchUtils::printLine(u"wrote %1 documents in %2 folders to %3/%4.sqlite in %5 ms"_s.arg(count)
                              .arg(store.allFolders().size())
                              .arg(dataDirectory, key)
                              .arg(timer.elapsed()));
    return 0;
}
