// Opens a library database through the store, which loads every document, and prints the
// wall time from the start of opening to the loaded library, and the peak memory, beside the
// sqlite3 command line reading the tables the store loads.

#include "BenchUtils.h"

#include <data/records/Document.h>
#include <data/records/Folder.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/store/DocumentMapper.h>
#include <data/store/LocalDataStore.h>
#include <shared/SqliteDatabase.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QStandardPaths>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Times the document mapper's readers one by one on a connection of their own, to show where
// the loading time goes.
void printReaderStages(const QString &filePath)
{
    SqliteDatabase database;
    if (!database.open(filePath, SqliteDatabase::ReadOnly)) {
        BenchUtils::printLine(u"could not open %1 for the reader stages"_s.arg(filePath));
        return;
    }
    DocumentMapper mapper(&database, nullptr);
    QElapsedTimer timer;
    const auto stage = [&timer](const QString &name, qsizetype rows) {
        BenchUtils::printLine(
            u"  %1: %2 ms (%3 entries)"_s.arg(name).arg(timer.restart()).arg(rows));
    };
    BenchUtils::printLine(u"reader stages:"_s);
    timer.start();
    stage(u"documents"_s, mapper.readDocuments().size());
    stage(u"keywords"_s, mapper.readDocumentKeywords(u"DocumentKeywords"_s, u"keyword"_s).size());
    stage(u"tags"_s, mapper.readDocumentKeywords(u"DocumentTags"_s, u"tag"_s).size());
    stage(u"people"_s, mapper.readDocumentContributors().size());
    stage(u"urls"_s, mapper.readDocumentUrls().size());
    stage(u"files"_s, mapper.readDocumentFiles().size());
    stage(u"all documents with their lists, in slices"_s, mapper.fetchAllDocuments().size());
}

} // namespace

int main(int argc, char *argv[])
{
    BenchUtils::keepHomeInRunFolder();
    QCoreApplication app(argc, argv);
    BenchUtils::keepLogInRunFolder();
    // Settings read by the store come from the test locations, never the user's.
    QStandardPaths::setTestModeEnabled(true);

    QCommandLineParser parser;
    parser.setApplicationDescription(u"Times opening a library database."_s);
    parser.addHelpOption();
    parser.addPositionalArgument(u"file"_s, u"The library file (….sqlite)."_s);
    const QCommandLineOption stagesOption(
        u"stages"_s, u"Also time the document readers one by one, after the store is closed."_s);
    parser.addOption(stagesOption);
    parser.process(app);
    QString dataDirectory;
    QString key;
    if (!BenchUtils::libraryFileArgument(parser, u"benchOpenLibrary"_s, &dataDirectory, &key))
        return 2;
    // The run's copy, which the store and the baseline read alike.
    const QString libraryFile = QDir(dataDirectory).filePath(key + u".sqlite"_s);

    BenchUtils::registerLibraryTypes();

    QElapsedTimer timer;
    timer.start();
    qint64 longestPause = 0;
    auto store = BenchUtils::openLibrary(dataDirectory, key, &longestPause);
    const qint64 elapsed = timer.elapsed();
    if (!store)
        return 1;
    BenchUtils::printLine(u"documents: %1"_s.arg(store->libraryGroup()->documents().size()));
    BenchUtils::printLine(u"folders: %1"_s.arg(store->libraryGroup()->allFolders().size()));
    BenchUtils::printLine(u"open to loaded: %1 ms"_s.arg(elapsed));
    BenchUtils::printLine(u"longest pause of the event loop meanwhile: %1 ms"_s.arg(longestPause));
    BenchUtils::printLine(u"peak RSS: %1 MiB"_s.arg(BenchUtils::peakResidentMiB(), 0, 'f', 1));
    const double heap = BenchUtils::heapInUseMiB();
    const qsizetype count = store->libraryGroup()->documents().size();
    if (heap >= 0 && count > 0)
        BenchUtils::printLine(u"heap in use when loaded: %1 MiB (%2 bytes a document)"_s
                                  .arg(heap, 0, 'f', 1)
                                  .arg(heap * 1024 * 1024 / double(count), 0, 'f', 0));
    timer.restart();
    store.reset();
    BenchUtils::printLine(u"closing: %1 ms"_s.arg(timer.elapsed()));
    const double commandLineMs = BenchUtils::timeCommandLineRead(libraryFile);
    if (commandLineMs >= 0) {
        BenchUtils::printLine(u"sqlite3 -readonly reading the nine tables the store loads: %1 ms "
                              "(open to loaded %2 times that)"_s.arg(commandLineMs, 0, 'f', 0)
                                  .arg(double(elapsed) / commandLineMs, 0, 'f', 2));
    }

    if (parser.isSet(stagesOption))
        printReaderStages(libraryFile);
    return 0;
}
