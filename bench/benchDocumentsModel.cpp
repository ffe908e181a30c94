// Times the document list's models over a library database: building the table model, making
// sort keys and sorting through the folder filter proxy, and switching that proxy between All
// Documents and the largest folder.

#include "BenchUtils.h"

#include <data/models/DocumentsModel.h>
#include <data/models/FolderDocumentsFilter.h>
#include <data/records/Document.h>
#include <data/records/Folder.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/sidebar/NoOpFilter.h>
#include <data/store/LocalDataStore.h>

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

void printTime(const QString &what, const QElapsedTimer &timer, int rows)
{
    BenchUtils::printLine(u"%1: %2 ms (%3 rows)"_s.arg(what).arg(timer.elapsed()).arg(rows));
}

} // namespace

int main(int argc, char *argv[])
{
    BenchUtils::keepHomeInRunFolder();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    BenchUtils::keepLogInRunFolder();
    // Settings read by the store come from the test locations, never the user's.
    QStandardPaths::setTestModeEnabled(true);

    QCommandLineParser parser;
    parser.setApplicationDescription(u"Times the document list models over a library."_s);
    parser.addHelpOption();
    parser.addPositionalArgument(u"file"_s, u"The library file (….sqlite)."_s);
    parser.process(app);
    QString dataDirectory;
    QString key;
    if (!BenchUtils::libraryFileArgument(parser, u"benchDocumentsModel"_s, &dataDirectory, &key))
        return 2;

    BenchUtils::registerLibraryTypes();

    QElapsedTimer timer;
    timer.start();
    const std::unique_ptr<LocalDataStore> opened = BenchUtils::openLibrary(dataDirectory, key);
    if (!opened)
        return 1;
    LocalDataStore &store = *opened;
    printTime(u"opening the library (not a goal here)"_s, timer,
        int(store.libraryGroup()->documents().size()));
    Filter *allDocuments = store.libraryGroup()->allDocumentsFilter();
    Folder *folder = BenchUtils::largestFolder(store);

    timer.restart();
    auto model = std::make_unique<DocumentsModel>(&store, nullptr);
    printTime(u"building the document table model"_s, timer, model->rowCount());

    // As the document list sets it up: the folder filter over the table model, sorting by
    // the model's sort keys.
    FolderDocumentsFilter proxy;
    proxy.setSortRole(DocumentsModel::SortRole);
    timer.restart();
    proxy.setSourceModel(model.get());
    proxy.setFilterObject(allDocuments);
    proxy.ensureUpToDate();
    printTime(u"filtering All Documents"_s, timer, proxy.rowCount());

    const struct
    {
        QString name;
        Document::Field field;
        Qt::SortOrder order;
    } sorts[] = {
        { u"sorting by title"_s, Document::TitleField, Qt::AscendingOrder },
        { u"sorting by title, descending"_s, Document::TitleField, Qt::DescendingOrder },
        { u"sorting by author"_s, Document::AuthorsField, Qt::AscendingOrder },
        { u"sorting by author again, descending"_s, Document::AuthorsField, Qt::DescendingOrder },
    };
    for (const auto &sort : sorts) {
        // The keys are made on worker threads while the event loop turns; the longest pause
        // between two of its turns shows what the window would feel. The sort itself runs on
        // the GUI thread: Qt's proxy sorts synchronously.
        const int column = model->columnForField(sort.field);
        QEventLoop loop;
        QObject::connect(
            model.get(), &DocumentsModel::sortKeysReady, &loop, [&loop, column](int ready) {
                if (ready == column)
                    loop.quit();
            });
        QElapsedTimer sinceTurn;
        qint64 longestPause = 0;
        QTimer turns;
        QObject::connect(&turns, &QTimer::timeout, &turns, [&sinceTurn, &longestPause] {
            longestPause = std::max(longestPause, sinceTurn.restart());
        });
        timer.restart();
        sinceTurn.start();
        turns.start(0);
        model->prepareSortKeys(column);
        loop.exec();
        turns.stop();
        printTime(u"%1: sort keys made, event loop paused %2 ms at most"_s.arg(sort.name).arg(
                      longestPause),
            timer, proxy.rowCount());
        timer.restart();
        proxy.sort(column, sort.order);
        printTime(u"%1: sorted on the GUI thread"_s.arg(sort.name), timer, proxy.rowCount());
    }

    if (!folder) {
        BenchUtils::printLine(u"the library has no folders: no folder switching timed"_s);
        return 0;
    }
    for (int round = 0; round < 2; ++round) {
        timer.restart();
        proxy.setFilterObject(folder);
        proxy.ensureUpToDate();
        printTime(u"switching to folder \"%1\""_s.arg(folder->name()), timer, proxy.rowCount());
        timer.restart();
        proxy.setFilterObject(allDocuments);
        proxy.ensureUpToDate();
        printTime(u"switching back to All Documents"_s, timer, proxy.rowCount());
    }
    BenchUtils::printLine(u"peak RSS: %1 MiB"_s.arg(BenchUtils::peakResidentMiB(), 0, 'f', 1));
    return 0;
}
