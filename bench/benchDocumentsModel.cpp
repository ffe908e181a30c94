// Times the document list's models over a library database: building the table model, making
// sort keys and sorting through the folder filter proxy, sorting through the proxies the
// document list stands on, and switching the folder filter between All Documents and the largest
// folder.

#include "BenchUtils.h"

#include <data/models/DocumentsModel.h>
#include <data/models/FolderDocumentsFilter.h>
#include <data/models/SearchFilter.h>
#include <data/records/Document.h>
#include <data/records/Folder.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/sidebar/NoOpFilter.h>
#include <data/store/LocalDataStore.h>
#include <shared/ColumnFilter.h>

#include <QCommandLineParser>
#include <QCoreApplication>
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

    const auto sortTheList = [&] {
        // As the window stacks them: both searches over the folder filter, the text search
        // sorting locale-aware, and the table's column filter ordering its rows from the ranks
        // the proxies keep. A table of its own: the keys are made afresh.
        DocumentsModel table(&store, nullptr);
        FolderDocumentsFilter folders;
        folders.setSourceModel(&table);
        folders.setFilterObject(allDocuments);
        folders.ensureUpToDate();
        SearchFilter fieldSearch;
        fieldSearch.setSourceModel(&folders);
        SearchFilter textSearch;
        textSearch.setSortRole(DocumentsModel::SortRole);
        textSearch.setSortLocaleAware(true);
        textSearch.setDynamicSortFilter(true);
        textSearch.setSourceModel(&fieldSearch);
        ColumnFilter columns;
        columns.setOrdersRowsFromRanks(true);
        columns.setSourceModel(&textSearch);
        const int authors = table.columnForField(Document::AuthorsField);
        const int title = table.columnForField(Document::TitleField);
        const int publication = table.columnForField(Document::PublicationField);
        {
            // As at the library's opening: the list is shown once its sort column's keys are in.
            QEventLoop loop;
            QObject::connect(
                &table, &DocumentsModel::sortKeysReady, &loop, [&loop, authors](int ready) {
                    if (ready == authors)
                        loop.quit();
                });
            table.prepareSortKeys(authors);
            loop.exec();
        }
        columns.setColumns({ authors, title, publication });
        QCoreApplication::processEvents();
        const struct
        {
            QString name;
            int shown;
            Qt::SortOrder order;
        } listSorts[] = {
            { u"the list by title"_s, 1, Qt::AscendingOrder },
            { u"the list by title, descending"_s, 1, Qt::DescendingOrder },
            { u"the list by publication"_s, 2, Qt::AscendingOrder },
            { u"the list by author again"_s, 0, Qt::AscendingOrder },
        };
        for (const auto &sort : listSorts) {
            // As a click on the header asks, with no keys made beforehand: the time until the
            // rows are in the new order, and the longest stand-still meanwhile.
            QEventLoop loop;
            bool ordered = false;
            const QMetaObject::Connection connection = QObject::connect(
                &columns, &QAbstractItemModel::layoutChanged, &loop, [&loop, &ordered] {
                    ordered = true;
                    loop.quit();
                });
            BenchUtils::StillnessMeter meter;
            timer.restart();
            meter.start();
            columns.sort(sort.shown, sort.order);
            if (!ordered) {
                QTimer::singleShot(60000, &loop, &QEventLoop::quit);
                loop.exec();
            }
            const qint64 still = meter.stop();
            QObject::disconnect(connection);
            printTime(u"%1: %2, event loop paused %3 ms at most"_s.arg(sort.name,
                          ordered ? u"ordered"_s : u"NOT ORDERED"_s)
                          .arg(still),
                timer, columns.rowCount());
        }
    };

    if (!folder) {
        BenchUtils::printLine(u"the library has no folders: no folder switching timed"_s);
        sortTheList();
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
    // After the folder switches: the heap it leaves would change their figures.
    sortTheList();
    BenchUtils::printLine(u"peak RSS: %1 MiB"_s.arg(BenchUtils::peakResidentMiB(), 0, 'f', 1));
    return 0;
}
