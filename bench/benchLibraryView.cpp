// Times the library view of the main window over a library database: painting the document
// table page by page while scrolling, in the table and citation layouts, switching the
// sidebar from All Documents to the largest folder and back, and searches typed into the
// search box.

#include "BenchUtils.h"
#include "BenchWindow.h"

#include <data/models/DocumentsModel.h>
#include <data/models/FieldsModel.h>
#include <data/models/FiltersModel.h>
#include <data/models/FolderDocumentsFilter.h>
#include <data/models/SearchFilter.h>
#include <data/records/Folder.h>
#include <data/search/DocumentSearchParser.h>
#include <data/search/DocumentSearchUtils.h>
#include <data/search/SqliteSearchEngine.h>
#include <data/sidebar/DeletedFilter.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/sidebar/NoOpFilter.h>
#include <data/sidebar/QuickstartFilter.h>
#include <data/store/DocumentBatchWriter.h>
#include <importExport/ExportJob.h>
#include <importExport/ImportExportManager.h>
#include <importExport/WebMetadataFetcher.h>
#include <shared/GlobalSettings.h>
#include <shared/Locations.h>
#include <shared/NameParser.h>
#include <shared/Settings.h>
#include <shared/SqliteDatabase.h>
#include <shared/SqliteQuery.h>
#include <shared/widgets/JobTracker.h>
#include <shared/widgets/SearchField.h>
#include <sync/RemoteDataStore.h>
#include <textExtraction/SqliteSearchIndex.h>
#include <ui/details/DetailsNotesPane.h>
#include <ui/details/DocumentEditor.h>
#include <ui/details/PeopleTextEdit.h>
#include <ui/dialogs/PropertiesContextMapper.h>
#include <ui/library/DocumentsView.h>
#include <ui/library/FieldsTreeView.h>
#include <ui/mainwindow/ImportExportDialogProvider.h>
#include <ui/mainwindow/MainWindow.h>
#include <ui/mainwindow/MainWindowForm.h>
#include <ui/mainwindow/WidgetFactory.h>

#include <QApplication>
#include <QComboBox>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QPixmap>
#include <QPointer>
#include <QScrollBar>
#include <QStatusBar>
#include <QStringListModel>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

constexpr int pagesToScroll = 60;

// Times each event the window's thread handles at the top of the loop; with --costly-events,
// those that use more than CostlyEventMs of processor time are listed while the list goes back
// to the whole library and while a search fills in.
class TimingApplication final : public QApplication
{
public:
    using QApplication::QApplication;
    static constexpr double CostlyEventMs = 8;
    bool listing = false;
    // While set, the costliest event is kept in mostCpu and mostName.
    bool watching = false;
    double mostCpu = 0;
    QString mostName;

    bool notify(QObject *receiver, QEvent *event) override
    {
        // The window's thread alone: the workers' events (a lookup's payload) hold no turn.
        if ((!listing && !watching) || m_depth > 0 || QThread::currentThread() != thread())
            return QApplication::notify(receiver, event);
        ++m_depth;
        const int type = int(event->type());
        // The receiver may be gone after a deferred delete.
        const QString name = type == QEvent::DeferredDelete
            ? u"(deleted)"_s
            : QString::fromLatin1(receiver->metaObject()->className())
                + (receiver->parent() ? u" in "_s
                            + QString::fromLatin1(receiver->parent()->metaObject()->className())
                                      : QString());
        const double cpu = BenchUtils::threadCpuMs();
        const bool result = QApplication::notify(receiver, event);
        const double used = BenchUtils::threadCpuMs() - cpu;
        --m_depth;
        if (listing && used >= CostlyEventMs) {
            BenchUtils::printLine(u"  costly event: %1 ms processor time, event type %2, %3"_s
                                      .arg(used, 0, 'f', 1)
                                      .arg(type)
                                      .arg(name));
        }
        if (watching && used > mostCpu) {
            mostCpu = used;
            mostName = u"event type %1, %2"_s.arg(type).arg(name);
        }
        return result;
    }

private:
    int m_depth = 0;
};

struct Figures
{
    double average = 0;
    double median = 0;
    double worst = 0;
};

// Paints the viewport into a pixmap once per page, from the top down; milliseconds per page.
Figures paintPages(DocumentsView *view)
{
    QScrollBar *scrollBar = view->verticalScrollBar();
    QPixmap pixmap(view->viewport()->size());
    QElapsedTimer timer;
    QList<double> times;
    scrollBar->setValue(0);
    for (int page = 0; page < pagesToScroll; ++page) {
        QCoreApplication::processEvents();
        timer.start();
        view->viewport()->render(&pixmap);
        times.append(double(timer.nsecsElapsed()) / 1e6);
        if (scrollBar->value() >= scrollBar->maximum())
            break;
        scrollBar->setValue(scrollBar->value() + scrollBar->pageStep());
    }
    if (times.isEmpty())
        return {};
    double total = 0;
    for (double time : std::as_const(times))
        total += time;
    std::sort(times.begin(), times.end());
    return { total / times.size(), times.at(times.size() / 2), times.last() };
}

// Selects the entry as the sidebar does and waits until the table shows it painted.
qint64 switchTo(MainWindow *window, Filter *filter)
{
    DocumentsView *view = window->form()->documentsView;
    QPixmap pixmap(view->viewport()->size());
    QElapsedTimer timer;
    timer.start();
    window->selectFilter(filter);
    QCoreApplication::processEvents();
    view->viewport()->render(&pixmap);
    return timer.elapsed();
}

// The same words as a bare MATCH on the documents index, every row read: milliseconds and rows.
std::pair<double, int> timeDirectMatch(SqliteSearchEngine *engine, const QString &word)
{
    SqliteDatabase direct;
    if (!direct.open(engine->documentIndex()->filePath(), SqliteDatabase::ReadOnly))
        return { -1, 0 };
    DocumentSearchParser queryParser;
    engine->setupQueryParser(&queryParser);
    const QString match = SqliteSearchIndex::ftsSearchQuery(
        DocumentSearchUtils::toSqliteSearchQuery(queryParser.parse(word)));
    QElapsedTimer timer;
    timer.start();
    SqliteQuery query(&direct);
    query.prepare(u"SELECT docid FROM DocumentFullText WHERE DocumentFullText MATCH ?"_s);
    query.bindValue(0, match);
    query.exec();
    int rows = 0;
    while (query.next())
        ++rows;
    return { double(timer.nsecsElapsed()) / 1e6, rows };
}

// Watches the turns of the window's event loop from its construction: the longest time the loop
// stood still, the processor time the window's thread used in that turn, and the most processor
// time of any one turn (on a loaded machine a turn's wall time holds waits for a processor).
class TurnWatch
{
public:
    TurnWatch()
        : m_lastCpu(BenchUtils::threadCpuMs())
        , m_startCpu(m_lastCpu)
    {
        m_clock.start();
    }

    // Runs one turn of the event loop and takes it in.
    void turn()
    {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        takeTurn();
    }

    // Takes the time since the last turn in as one turn: for work done outside the loop.
    void takeTurn()
    {
        const qint64 now = m_clock.elapsed();
        const double cpu = BenchUtils::threadCpuMs();
        if (now - m_lastTurn > m_longestStill) {
            m_longestStill = now - m_lastTurn;
            m_longestStillCpu = cpu - m_lastCpu;
        }
        m_mostCpu = std::max(m_mostCpu, cpu - m_lastCpu);
        if (m_firstCpu < 0)
            m_firstCpu = cpu - m_lastCpu;
        m_lastTurn = now;
        m_lastCpu = cpu;
    }

    qint64 elapsed() const { return m_clock.elapsed(); }
    double elapsedCpu() const { return BenchUtils::threadCpuMs() - m_startCpu; }
    qint64 longestStill() const { return m_longestStill; }
    double longestStillCpu() const { return m_longestStillCpu; }
    double mostCpu() const { return m_mostCpu; }
    // The processor time of the first turn taken in.
    double firstCpu() const { return std::max(m_firstCpu, 0.0); }

private:
    QElapsedTimer m_clock;
    qint64 m_lastTurn = 0;
    double m_lastCpu = 0;
    double m_startCpu = 0;
    qint64 m_longestStill = 0;
    double m_longestStillCpu = 0;
    double m_mostCpu = 0;
    double m_firstCpu = -1;
};

// Turns the event loop until the filter's search has ended and 20 turns more: the rows' order
// and the view's layout may come in turns after the end. The time to the end, and the processor
// time until then.
std::pair<qint64, double> settle(TurnWatch *watch, const SearchFilter *filter)
{
    qint64 ended = -1;
    double endedCpu = 0;
    for (int settling = 0; settling < 20;) {
        watch->turn();
        if (ended < 0 && !filter->searchInProgress()) {
            ended = watch->elapsed();
            endedCpu = watch->elapsedCpu();
        }
        if (ended >= 0)
            ++settling;
    }
    return { ended, endedCpu };
}

// The tool bar's search box and what it drives; all null when the window has none.
struct SearchBox
{
    SqliteSearchEngine *engine = nullptr;
    SearchFilter *filter = nullptr;
    SearchField *field = nullptr;
};

SearchBox findSearchBox(MainWindow *window)
{
    SearchBox box;
    box.engine = qobject_cast<SqliteSearchEngine *>(window->searchEngine());
    box.filter = window->findChild<SearchFilter *>(u"textSearchFilter"_s);
    const QList<SearchField *> fields = window->findChildren<SearchField *>();
    for (SearchField *candidate : fields) {
        if (!window->form()->centralSearchFieldFrame->isAncestorOf(candidate))
            box.field = candidate;
    }
    if (!box.engine || !box.filter || !box.field)
        return {};
    return box;
}

// Searches the library from the tool bar's search box, as typing there does, once the index has
// been filled from scratch: the time to the first rows shown and to the whole result, how often
// the list changed on the way, and the longest time the event loop stood still.
void timeSearches(MainWindow *window, TimingApplication *app, bool listCostlyEvents,
    const QStringList &words)
{
    const SearchBox box = findSearchBox(window);
    SqliteSearchEngine *engine = box.engine;
    SearchFilter *filter = box.filter;
    SearchField *field = box.field;
    if (!engine) {
        BenchUtils::printLine(u"the window has no search box: no searches timed"_s);
        return;
    }
    // The first search starts the pass that fills the index.
    QElapsedTimer indexing;
    indexing.start();
    Q_EMIT field->searchUpdated(u"zzzzqq"_s);
    while (engine->isIndexing() || filter->searchInProgress())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    BenchUtils::printLine(
        u"search index filled from scratch (not a goal here): %1 ms"_s.arg(indexing.elapsed()));

    for (const QString &word : words) {
        // Back to the whole list first, timed apart: its end comes from the engine's thread
        // and must not fall into the search timed next. Its turns are watched until the list
        // has settled: the rows' order and the view's layout may come in turns after the end.
        TurnWatch clearing;
        app->listing = listCostlyEvents;
        Q_EMIT field->searchUpdated(QString());
        clearing.takeTurn();
        const auto [cleared, clearedCpu] = settle(&clearing, filter);
        app->listing = false;
        BenchUtils::printLine(
            u"back to the whole list: %1 ms (%2 ms processor time; not a goal here), %3 rows; "
            "event loop still for %4 ms at most (%5 ms processor time), one turn's processor "
            "time %6 ms at most"_s.arg(cleared)
                .arg(clearedCpu, 0, 'f', 0)
                .arg(filter->rowCount())
                .arg(clearing.longestStill())
                .arg(clearing.longestStillCpu(), 0, 'f', 0)
                .arg(clearing.mostCpu(), 0, 'f', 0));
        int updates = 0;
        qint64 firstRows = -1;
        TurnWatch searching;
        const QMetaObject::Connection counting
            = QObject::connect(filter, &SearchFilter::updated, [&] {
                  ++updates;
                  if (firstRows < 0 && filter->rowCount() > 0)
                      firstRows = searching.elapsed();
              });
        app->listing = listCostlyEvents;
        Q_EMIT field->searchUpdated(word);
        // The loop turns 50 ms at least, for the stand-still after a quick search's end; the
        // whole result is timed to the search's end.
        qint64 whole = -1;
        double wholeCpu = 0;
        while (filter->searchInProgress() || searching.elapsed() < 50) {
            searching.turn();
            if (whole < 0 && !filter->searchInProgress()) {
                whole = searching.elapsed();
                wholeCpu = searching.elapsedCpu();
            }
        }
        app->listing = false;
        QObject::disconnect(counting);
        const auto [directMs, directRows] = timeDirectMatch(engine, word);
        BenchUtils::printLine(
            u"search \"%1\": first rows %2 ms, whole result %3 ms (%11 ms of the window's "
            "processor time; %4 rows, "
            "%5 changes of the list), event loop still for %6 ms at most (goal 100 ms; "
            "%7 ms processor time), one turn's processor time %8 ms at most; "
            "the bare MATCH on the index %9 ms (%10 rows)"_s.arg(word)
                .arg(firstRows)
                .arg(whole)
                .arg(filter->rowCount())
                .arg(updates)
                .arg(searching.longestStill())
                .arg(searching.longestStillCpu(), 0, 'f', 0)
                .arg(searching.mostCpu(), 0, 'f', 0)
                .arg(directMs, 0, 'f', 1)
                .arg(directRows)
                .arg(wholeCpu, 0, 'f', 0));
    }
    Q_EMIT field->searchUpdated(QString());
}

// A search typed as soon as the window shows its library, as a user who types at once does: the
// time from the key to the first rows shown and to the whole result, and the longest stand-still
// of the event loop meanwhile, with the look-ups the start still makes beside it. The index is
// the one the home keeps: in a new home the search waits for its first pass instead.
void timeFirstSearch(MainWindow *window, TimingApplication *app, const QString &word)
{
    const SearchBox box = findSearchBox(window);
    if (!box.engine) {
        BenchUtils::printLine(u"the window has no search box: no first search timed"_s);
        return;
    }
    const bool indexing = box.engine->isIndexing();
    int updates = 0;
    qint64 firstRows = -1;
    TurnWatch searching;
    const QMetaObject::Connection counting
        = QObject::connect(box.filter, &SearchFilter::updated, [&] {
              ++updates;
              if (firstRows < 0 && box.filter->rowCount() > 0)
                  firstRows = searching.elapsed();
          });
    app->mostCpu = 0;
    app->mostName.clear();
    app->watching = true;
    Q_EMIT box.field->searchUpdated(word);
    searching.takeTurn();
    qint64 whole = -1;
    while ((box.filter->searchInProgress() || searching.elapsed() < 300)
        && searching.elapsed() < 60000) {
        searching.turn();
        if (whole < 0 && !box.filter->searchInProgress())
            whole = searching.elapsed();
    }
    app->watching = false;
    QObject::disconnect(counting);
    BenchUtils::printLine(
        u"first search \"%1\" as the library shows%2: first rows %3 ms, whole result %4 ms "
        "(%5 rows, %6 changes of the list), event loop still for %7 ms at most (goal 100 ms; "
        "%8 ms processor time), one turn's processor time %9 ms at most (%10)"_s.arg(word)
            .arg(indexing ? u" (the index being filled)"_s : QString())
            .arg(firstRows)
            .arg(whole)
            .arg(box.filter->rowCount())
            .arg(updates)
            .arg(searching.longestStill())
            .arg(searching.longestStillCpu(), 0, 'f', 0)
            .arg(searching.mostCpu(), 0, 'f', 0)
            .arg(app->mostName));
    Q_EMIT box.field->searchUpdated(QString());
}

// A selection made in a search result that matches most of the library, and the search then
// cleared: all of the result selected as soon as its first rows show, so that the later parts
// split it, and every other row of the first 20,000 selected, as Ctrl+clicks make it. The
// longest turn of the event loop and the whole time from the clearing to the settled list.
void timeSelectionThroughClearedSearch(
    MainWindow *window, TimingApplication *app, bool listCostlyEvents, const QString &word)
{
    const SearchBox box = findSearchBox(window);
    if (!box.engine) {
        BenchUtils::printLine(u"the window has no search box: no selection timed"_s);
        return;
    }
    // The index is brought up to date (filled, the first time in a home) before anything is
    // timed.
    Q_EMIT box.field->searchUpdated(u"zzzzqq"_s);
    while (box.engine->isIndexing() || box.filter->searchInProgress())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    DocumentsView *view = window->form()->documentsView;
    const auto selectedRows = [view] { return view->selectionModel()->selectedRows().size(); };
    const struct
    {
        QString name;
        bool whileFilling;
    } cases[] = {
        { u"all of the result, selected while it fills in"_s, true },
        { u"every other row of the first 20,000, selected at once"_s, false },
    };
    for (const auto &selecting : cases) {
        Q_EMIT box.field->searchUpdated(QString());
        TurnWatch back;
        settle(&back, box.filter);
        view->clearSelection();

        // The rows of the whole list stay until the search's first rows take their place; the
        // few rows found ahead of the engine come first, and the selection waits for a part of
        // the engine's result, which later parts split.
        const int wholeList = box.filter->rowCount();
        TurnWatch filling;
        Q_EMIT box.field->searchUpdated(word);
        bool selected = false;
        while (box.filter->searchInProgress() || filling.elapsed() < 50) {
            filling.turn();
            const int shown = box.filter->rowCount();
            if (selecting.whileFilling && !selected && shown > 1000 && shown != wholeList) {
                view->selectAll();
                selected = true;
                BenchUtils::printLine(
                    u"  selected all %1 rows shown after %2 ms"_s.arg(box.filter->rowCount())
                        .arg(filling.elapsed()));
            }
        }
        if (!selecting.whileFilling) {
            const QAbstractItemModel *rows = view->model();
            const int lastColumn = rows->columnCount() - 1;
            QItemSelection everyOther;
            for (int row = 0; row < std::min(rows->rowCount(), 20000); row += 2)
                everyOther.append(
                    QItemSelectionRange(rows->index(row, 0), rows->index(row, lastColumn)));
            view->selectionModel()->select(everyOther, QItemSelectionModel::ClearAndSelect);
        }
        const qsizetype chosen = selectedRows();
        const int shown = box.filter->rowCount();

        TurnWatch clearing;
        app->listing = listCostlyEvents;
        Q_EMIT box.field->searchUpdated(QString());
        clearing.takeTurn();
        const auto [cleared, clearedCpu] = settle(&clearing, box.filter);
        app->listing = false;
        BenchUtils::printLine(
            u"selection through a cleared search, %1: %2 of %3 rows selected, the search "
            "filling in with it took one turn of %4 ms processor time at most (still for %5 ms); "
            "clearing: %6 of %7 rows selected, the list back in %8 ms (%9 ms processor time), "
            "event loop still for %10 ms at most (%11 ms processor time), one turn's processor "
            "time %12 ms at most (the first, the switch to the table's layout, %13 ms), %14 ms in "
            "all"_s.arg(selecting.name)
                .arg(chosen)
                .arg(shown)
                .arg(filling.mostCpu(), 0, 'f', 0)
                .arg(filling.longestStill())
                .arg(selectedRows())
                .arg(box.filter->rowCount())
                .arg(cleared)
                .arg(clearedCpu, 0, 'f', 0)
                .arg(clearing.longestStill())
                .arg(clearing.longestStillCpu(), 0, 'f', 0)
                .arg(clearing.mostCpu(), 0, 'f', 0)
                .arg(clearing.firstCpu(), 0, 'f', 0)
                .arg(clearing.elapsed()));
    }
    view->clearSelection();
}

} // namespace

// Turns the event loop, watching every turn, until done() or the limit (20 s); milliseconds
// taken.
template <typename Done>
qint64 watchUntil(TimingApplication *app, Done done, qint64 limitMs = 20000)
{
    QElapsedTimer timer;
    timer.start();
    app->mostCpu = 0;
    app->mostName.clear();
    app->watching = true;
    while (!done() && timer.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    app->watching = false;
    return timer.elapsed();
}

// Turns the event loop for ms more, keeping the costliest turn watchUntil() found: a view lays
// new rows out in a turn after they come, which counts too.
void watchFurther(TimingApplication *app, qint64 ms)
{
    const double most = app->mostCpu;
    const QString name = app->mostName;
    watchUntil(
        app, [] { return false; }, ms);
    if (most >= app->mostCpu) {
        app->mostCpu = most;
        app->mostName = name;
    }
}

// The values of a document for the sidebar's value list of the field, as the list shows them.
QStringList listedValues(const Document &document, Document::Field field)
{
    switch (field) {
    case Document::AuthorsField: {
        QStringList names;
        for (const QStringList &person : document.authors())
            names.append(NameParser::formatName(person, NameParser::LastNameFirstOutput));
        return names;
    }
    case Document::PublicationField: {
        const QString publication = document.fieldValue<QString>(Document::PublicationField);
        return publication.isEmpty() ? QStringList() : QStringList { publication };
    }
    default:
        return document.tags();
    }
}

// The first filter by a value after the opening, as a click in the sidebar's value list of the
// field (tags, authors or publications) makes it: the value the most documents hold chosen,
// timed until the table shows exactly the rows the search index's answer shows in the end (and
// keeps showing them), with the most rows shown meanwhile that the answer lacks (a table under
// the value's banner that it does not describe), the longest stand-still and the costliest
// turn; then the list back to "All" and to the field it showed.
void timeFirstValueFilter(MainWindow *window, TimingApplication *app, Document::Field field)
{
    auto *list = window->fieldsView();
    const QAbstractItemModel *rows = window->form()->documentsView->model();
    QComboBox *fields = window->fieldsComboBox();
    const int fieldAtStart = fields->currentIndex();
    fields->setCurrentIndex(fields->findData(int(field)));
    const auto *values = qobject_cast<const FieldsModel *>(list->model());
    if (!values)
        return;
    // The user picks a value the list shows, in the whole library.
    watchUntil(app, [&] { return rows->rowCount() > 0 && !values->needsUpdate(); });
    const int allRows = rows->rowCount();
    QHash<QString, int> holders;
    for (int row = 0; row < allRows; ++row) {
        if (const Document::Pointer document = DocumentsModel::document(rows->index(row, 0))) {
            for (const QString &value : listedValues(*document, field))
                ++holders[value];
        }
    }
    QString value;
    for (auto it = holders.cbegin(); it != holders.cend(); ++it) {
        if (it.value() > holders.value(value))
            value = it.key();
    }
    QModelIndex valueRow;
    for (int row = 0; row < values->rowCount() && !valueRow.isValid(); ++row) {
        if (values->index(row, 0).data(Qt::DisplayRole).toString() == value)
            valueRow = values->index(row, 0);
    }
    const QString fieldName = field == Document::AuthorsField ? u"an author"_s
        : field == Document::PublicationField                 ? u"a publication"_s
                                                              : u"a tag"_s;
    if (!valueRow.isValid()) {
        BenchUtils::printLine(u"the first filter by %1: no value in the list"_s.arg(fieldName));
        return;
    }
    // The rows shown after each change, with what the watch had seen by then.
    struct Shown
    {
        qint64 at = 0;
        QSet<const Document *> rows;
        double mostCpu = 0;
        QString mostName;
        qint64 still = 0;
    };
    QList<Shown> shown;
    bool changed = true;
    const auto change = [&changed] { changed = true; };
    const QList<QMetaObject::Connection> watched {
        QObject::connect(rows, &QAbstractItemModel::rowsInserted, change),
        QObject::connect(rows, &QAbstractItemModel::rowsRemoved, change),
        QObject::connect(rows, &QAbstractItemModel::layoutChanged, change),
        QObject::connect(rows, &QAbstractItemModel::modelReset, change),
    };
    const auto *fieldFilter = window->findChild<const SearchFilter *>(u"fieldSearchFilter"_s);
    BenchUtils::StillnessMeter still;
    QElapsedTimer clock;
    still.start();
    clock.start();
    list->selectionModel()->setCurrentIndex(valueRow, QItemSelectionModel::ClearAndSelect);
    const auto takeRows = [&] {
        if (!std::exchange(changed, false))
            return;
        Shown now { clock.elapsed(), {}, app->mostCpu, app->mostName, still.longest() };
        now.rows.reserve(rows->rowCount());
        for (int row = 0; row < rows->rowCount(); ++row)
            now.rows.insert(DocumentsModel::document(rows->index(row, 0)).data());
        shown.append(now);
    };
    // The search index's answer, which on a first start follows its pass over the library.
    const qint64 answered = watchUntil(
        app,
        [&] {
            takeRows();
            return !fieldFilter || !fieldFilter->searchInProgress();
        },
        60000);
    watchFurther(app, 300);
    takeRows();
    for (const QMetaObject::Connection &connection : watched)
        QObject::disconnect(connection);
    const QSet<const Document *> &answer = shown.last().rows;
    qsizetype settled = shown.size() - 1;
    while (settled > 0 && shown.at(settled - 1).rows == answer)
        --settled;
    qsizetype wrongRows = 0;
    for (const Shown &rowsShown : std::as_const(shown))
        wrongRows
            = std::max(wrongRows, QSet<const Document *>(rowsShown.rows).subtract(answer).size());
    const Shown &first = shown.at(settled);
    BenchUtils::printLine(
        u"the first filter by %1 (\"%2\", %3 documents hold it) after the opening: the table "
        "showed the index's rows (%4) after %5 ms, %6 rows the index's answer lacks at most "
        "meanwhile; still for %7 ms at most, the costliest turn %8 ms of processor time (%9)"_s
            .arg(fieldName, value)
            .arg(holders.value(value))
            .arg(answer.size())
            .arg(first.at)
            .arg(wrongRows)
            .arg(first.still)
            .arg(first.mostCpu, 0, 'f', 0)
            .arg(first.mostName));
    BenchUtils::printLine(
        u"  the index's answer %1 ms after the choice, the rows changed %2 times after they "
        "were shown; still for %3 ms at most from the choice on, the costliest turn %4 ms of "
        "processor time (%5)"_s.arg(answered)
            .arg(shown.size() - 1 - settled)
            .arg(still.stop())
            .arg(app->mostCpu, 0, 'f', 0)
            .arg(app->mostName));
    list->selectionModel()->setCurrentIndex(
        values->index(0, 0), QItemSelectionModel::ClearAndSelect);
    watchUntil(app, [&] { return rows->rowCount() == allRows; });
    fields->setCurrentIndex(fieldAtStart);
    watchUntil(app, [&] {
        const auto *shownValues = qobject_cast<const FieldsModel *>(list->model());
        return !shownValues || !shownValues->needsUpdate();
    });
}

// The first filter by a value of the field after the opening; then the sidebar's value list after
// a tag added to one document, then after a switch to the authors' list (read then, at once or
// over the next turns).
void timeFieldLists(MainWindow *window, TimingApplication *app, Document::Field firstFilter)
{
    timeFirstValueFilter(window, app, firstFilter);
    auto *list = window->fieldsView();
    const auto shownList = [list] { return qobject_cast<const FieldsModel *>(list->model()); };
    DocumentsView *view = window->form()->documentsView;
    const Document::Pointer document = DocumentsModel::document(view->model()->index(0, 0));
    if (!document || !shownList())
        return;
    const QString tag = u"bench-field-lists"_s;
    document->setFieldValue(Document::TagsField, document->tags() << tag);
    const qint64 tagged = watchUntil(app, [&] {
        return shownList()->displayedStrings().contains(tag) && !shownList()->needsUpdate();
    });
    BenchUtils::printLine(
        u"a tag added to one document: in the list after %1 ms; the costliest turn took %2 ms "
        "of processor time (%3)"_s.arg(tagged)
            .arg(app->mostCpu, 0, 'f', 0)
            .arg(app->mostName));

    QComboBox *fields = window->fieldsComboBox();
    const double cpu = BenchUtils::threadCpuMs();
    fields->setCurrentIndex(fields->findData(int(Document::AuthorsField)));
    const double switchCpu = BenchUtils::threadCpuMs() - cpu;
    const qint64 read = watchUntil(app, [&] { return !shownList()->needsUpdate(); });
    watchFurther(app, 300);
    BenchUtils::printLine(
        u"switching the list to the authors (%1 rows): the switch took %2 ms of processor time, "
        "the list was read after %3 ms more, the costliest turn meanwhile and in the 300 ms after "
        "%4 ms (%5)"_s
            .arg(shownList()->rowCount())
            .arg(switchCpu, 0, 'f', 0)
            .arg(read)
            .arg(app->mostCpu, 0, 'f', 0)
            .arg(app->mostName));
}

// The details pane's author editor, completing from the window's authors' list over the whole
// library, after an author was added to one document: the focus, "smi" typed one key a turn on a
// new line, the list read, then "thb" typed (the list shows the best hundred names, and more
// than a hundred in the library are Smith).
void timeAuthorTyping(MainWindow *window, TimingApplication *app)
{
    auto *authors = window->findChild<FieldsModel *>(u"peopleCompletionModel"_s);
    DocumentsView *view = window->form()->documentsView;
    if (view->model()->rowCount() == 0)
        switchTo(window, window->dataStore()->libraryGroup()->allDocumentsFilter());
    watchUntil(app, [&] { return view->model()->rowCount() > 0; });
    const Document::Pointer document = DocumentsModel::document(view->model()->index(0, 0));
    if (!authors || !document)
        return;
    // Nothing has read the list since the window opened: it costs nothing until an editor of
    // authors takes the focus.
    const bool unreadAtStart = authors->needsUpdate() && authors->rowCount() == 0;
    const auto addAuthor = [&](const QString &given, const QString &last) {
        QList<QStringList> people
            = document->fieldValue<QList<QStringList>>(Document::AuthorsField);
        people.append({ given, last });
        document->setFieldValue(Document::AuthorsField, QVariant::fromValue(people));
        for (int turn = 0; turn < 5 && !authors->needsUpdate(); ++turn)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    };
    // What reading the list whole in one turn costs (what the first keystroke did before the
    // list was read over several turns); then one change the list has not read.
    authors->update();
    addAuthor(u"Lee"_s, u"Smithearlier"_s);
    const double wholeStart = BenchUtils::threadCpuMs();
    authors->update();
    const double wholeCpu = BenchUtils::threadCpuMs() - wholeStart;
    BenchUtils::printLine(
        u"the authors' list (%1 at start) read whole in one turn: %2 ms of processor time"_s
            .arg(unreadAtStart ? u"unread"_s : u"read"_s)
            .arg(wholeCpu, 0, 'f', 0));
    addAuthor(u"Kim"_s, u"Smithbench"_s);
    const bool stale = authors->needsUpdate();

    // The document in the details pane, its author editor at the end of its text.
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window, 10000))
        BenchUtils::printLine(u"the window did not become active: the editor may not take keys"_s);
    view->selectRow(0);
    DocumentEditor *editor = window->detailsPane()->documentEditor();
    watchUntil(app, [&] { return editor->document() == document; });
    auto *edit = qobject_cast<PeopleTextEdit *>(editor->fieldEditor(Document::AuthorsField));
    if (!edit || !edit->isVisible()) {
        BenchUtils::printLine(u"the details pane shows no author editor"_s);
        return;
    }

    app->mostCpu = 0;
    app->mostName.clear();
    app->watching = true;
    const auto typeKeys = [&](const QString &keys) {
        for (const QChar key : keys) {
            QTest::keyClick(edit, key.toLatin1());
            for (int turn = 0; turn < 3; ++turn)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
    };
    edit->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(edit, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Return);
    typeKeys(u"smi"_s);
    const int rowsBefore = int(edit->completionModel()->rowCount());
    app->watching = false;
    // watchUntil() starts its own count: the typing's costliest turn so far is kept apart.
    const double typingCpu = app->mostCpu;
    const QString typingName = app->mostName;
    // A loaded machine reads the whole library's authors for well over 20 s.
    const qint64 read = watchUntil(
        app, [&] { return !authors->needsUpdate(); }, 90000);
    const double readCpu = app->mostCpu;
    app->mostCpu = typingCpu;
    app->mostName = typingName;
    app->watching = true;
    typeKeys(u"thb"_s);
    app->watching = false;
    const bool offered = edit->completionModel()->stringList().contains(u"Smithbench, Kim"_s);
    BenchUtils::printLine(
        u"author typed in the details pane (list %1, %2 rows): the costliest turn from the "
        "focus to the last key took %3 ms of processor time (goal 50 ms; %4); the list was "
        "read after %5 ms with turns of at most %6 ms; %7 completions after \"smi\", the new "
        "name %8 after \"smithb\""_s.arg(stale ? u"changed"_s : u"unchanged"_s)
            .arg(authors->rowCount())
            .arg(std::max(app->mostCpu, readCpu), 0, 'f', 0)
            .arg(app->mostName)
            .arg(read)
            .arg(readCpu, 0, 'f', 0)
            .arg(rowsBefore)
            .arg(offered ? u"offered"_s : u"missing"_s));
}

// Renames, in the sidebar's value list of the field, the value the most documents of the
// library hold, as the list's Rename does: the costliest turn from the rename to the list
// showing the new name, and the time it took.
void timeRename(MainWindow *window, TimingApplication *app, Document::Field field)
{
    auto *model = window->findChild<FieldsModel *>(u"fieldsModel%1"_s.arg(int(field)));
    DocumentsView *view = window->form()->documentsView;
    if (view->model()->rowCount() == 0)
        switchTo(window, window->dataStore()->libraryGroup()->allDocumentsFilter());
    watchUntil(app, [&] { return view->model()->rowCount() > 0; });
    if (!model)
        return;
    QComboBox *fields = window->fieldsComboBox();
    fields->setCurrentIndex(fields->findData(int(field)));
    watchUntil(app, [&] { return !model->needsUpdate() && !model->isUpdating(); });
    // The list view lays a long list out in a turn after it is read.
    watchUntil(
        app, [] { return false; }, 1000);
    // The value held most, as the list shows it.
    QHash<QString, int> counts;
    const QAbstractItemModel *documents = view->model();
    for (int row = 0; row < documents->rowCount(); ++row) {
        const Document::Pointer document = DocumentsModel::document(documents->index(row, 0));
        if (!document)
            continue;
        if (field == Document::TagsField) {
            for (const QString &tag : document->tags())
                ++counts[tag];
        } else {
            for (const QStringList &person :
                document->fieldValue<QList<QStringList>>(Document::AuthorsField))
                ++counts[NameParser::formatName(person, NameParser::LastNameFirstOutput)];
        }
    }
    QString oldValue;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (oldValue.isEmpty() || it.value() > counts.value(oldValue))
            oldValue = it.key();
    }
    if (oldValue.isEmpty())
        return;
    const QString newValue = oldValue + u" renamed"_s;
    // The documents read, the writer takes them; the list's source changing its rows
    // meanwhile makes the reading start again.
    auto *writer = window->findChild<DocumentBatchWriter *>();
    qint64 read = -1;
    int sourceChanges = 0;
    QElapsedTimer clock;
    const QMetaObject::Connection writing
        = QObject::connect(writer, &DocumentBatchWriter::writingChanged, [&](bool on) {
              if (on && read < 0)
                  read = clock.elapsed();
          });
    const auto countChange = [&] { sourceChanges += read < 0 ? 1 : 0; };
    const QList<QMetaObject::Connection> watched {
        QObject::connect(model->sourceModel(), &QAbstractItemModel::layoutChanged, countChange),
        QObject::connect(model->sourceModel(), &QAbstractItemModel::modelReset, countChange),
    };
    clock.start();
    qint64 called = -1;
    double callCpu = 0;
    const double startCpu = BenchUtils::threadCpuMs();
    QTimer::singleShot(0, model, [&] {
        const double cpu = BenchUtils::threadCpuMs();
        model->doMerge(field, { QVariant(oldValue) }, QVariant(newValue));
        callCpu = BenchUtils::threadCpuMs() - cpu;
        called = clock.elapsed();
    });
    const qint64 written = watchUntil(
        app, [&] { return called >= 0 && !model->isMerging(); }, 300000);
    const double allCpu = BenchUtils::threadCpuMs() - startCpu;
    const double writtenCpu = app->mostCpu;
    const QString writtenName = app->mostName;
    QObject::disconnect(writing);
    for (const QMetaObject::Connection &connection : std::as_const(watched))
        QObject::disconnect(connection);
    const qint64 listed = watchUntil(
        app,
        [&] {
            return !model->needsUpdate() && !model->isUpdating()
                && model->displayedStrings().contains(newValue);
        },
        300000);
    watchFurther(app, 300);
    BenchUtils::printLine(
        u"renaming the %1 \"%2\" of %3 documents: the call took %4 ms of processor time, the "
        "documents were read after %5 ms (the list's source changed its rows %6 times meanwhile) "
        "and written after %7 ms, %8 ms of the window's processor time in all, the costliest "
        "turn %9 ms (%10); the list showed the new name %11 ms later (costliest turn then and "
        "in the 300 ms after %12 ms, %13)"_s
            .arg(field == Document::TagsField ? u"tag"_s : u"author"_s)
            .arg(oldValue)
            .arg(counts.value(oldValue))
            .arg(callCpu, 0, 'f', 0)
            .arg(read)
            .arg(sourceChanges)
            .arg(written)
            .arg(allCpu, 0, 'f', 0)
            .arg(std::max(writtenCpu, callCpu), 0, 'f', 0)
            .arg(writtenName)
            .arg(listed)
            .arg(app->mostCpu, 0, 'f', 0)
            .arg(app->mostName));
}

// Runs the command in a turn of its own and the loop until done() or the limit (two minutes),
// and further for the given time, then prints the call, the time until done, the longest
// stand-still and the costliest turn.
void timeCommand(MainWindow *window, TimingApplication *app, const QString &name,
    const std::function<void()> &command, const std::function<bool()> &done,
    qint64 limitMs = 120000, int furtherMs = 300)
{
    DocumentsView *view = window->form()->documentsView;
    const int rows = view->model()->rowCount();
    BenchUtils::StillnessMeter meter;
    double callCpu = 0;
    qint64 callMs = -1;
    QElapsedTimer clock;
    meter.start();
    clock.start();
    QTimer::singleShot(0, window, [&] {
        const double cpu = BenchUtils::threadCpuMs();
        command();
        callCpu = BenchUtils::threadCpuMs() - cpu;
        callMs = clock.elapsed();
    });
    const qint64 doneMs = watchUntil(
        app, [&] { return callMs >= 0 && done(); }, limitMs);
    watchFurther(app, furtherMs);
    const qint64 still = meter.stop();
    BenchUtils::printLine(
        u"%1, %2 rows: the call %3 ms (%4 ms of processor time), done and shown after %5 ms; "
        "event loop still for %6 ms at most (%7 ms of processor time; goal 100 ms), the "
        "costliest turn %8 ms of processor time (%9)"_s.arg(name)
            .arg(rows)
            .arg(callMs)
            .arg(callCpu, 0, 'f', 0)
            .arg(doneMs)
            .arg(still)
            .arg(meter.longestCpuMs(), 0, 'f', 0)
            .arg(app->mostCpu, 0, 'f', 0)
            .arg(app->mostName));
}

// The commands that change every document of the list at once, all of All Documents selected:
// a tag added and removed in the details pane, the tag's addition undone and redone, read and
// unread from the document menu, the list filed into a folder through Add to Folder, then taken
// out of it with Remove from Folder. For each, the call itself, the time until its documents are
// written and the sidebar shows the change, the longest stand-still and the costliest turn.
void timeBatchCommands(MainWindow *window, TimingApplication *app)
{
    DocumentsView *view = window->form()->documentsView;
    LibraryGroup *library = window->dataStore()->libraryGroup();
    switchTo(window, library->allDocumentsFilter());
    watchUntil(app, [&] { return view->model()->rowCount() > 0; });
    auto *writer = window->findChild<DocumentBatchWriter *>();
    PropertiesContextMapper *mapper = window->propertiesContextMapper();
    DocumentEditor *editor = window->detailsPane()->documentEditor();
    auto *tags = window->findChild<FieldsModel *>(u"fieldsModel%1"_s.arg(int(Document::TagsField)));
    if (!writer || !mapper || !tags) {
        BenchUtils::printLine(u"the window lacks a writer, details or tag list: no batch timed"_s);
        return;
    }
    QComboBox *fields = window->fieldsComboBox();
    fields->setCurrentIndex(fields->findData(int(Document::TagsField)));
    const auto tagListed = [tags](const QString &tag) {
        return !tags->needsUpdate() && !tags->isUpdating()
            && tags->displayedStrings().contains(tag);
    };
    const auto tagGone = [tags](const QString &tag) {
        return !tags->needsUpdate() && !tags->isUpdating()
            && !tags->displayedStrings().contains(tag);
    };
    const auto written = [writer] { return !writer->isWriting(); };
    const auto selectAll = [&] {
        view->selectAll();
        const int rows = view->model()->rowCount();
        watchUntil(
            app, [&] { return mapper->documents(0).size() == rows && !mapper->isCombining(); },
            120000);
        watchUntil(
            app, [] { return false; }, 300);
    };
    const QString tag = u"bench-batch"_s;
    const auto setTags = [&](bool withTag) {
        QStringList shown = editor->document() ? editor->document()->tags() : QStringList();
        shown.removeAll(tag);
        if (withTag)
            shown.append(tag);
        editor->setEditorFieldValue(
            Document::TagsField, QVariant(shown), DocumentEditor::ManualReason);
        mapper->saveChanges();
    };
    const auto time = [&](const QString &name, const std::function<void()> &command,
                          const std::function<bool()> &done) {
        timeCommand(window, app, name, command, done);
    };

    selectAll();
    time(
        u"a tag added in the details pane"_s, [&] { setTags(true); },
        [&] { return written() && tagListed(tag); });
    // As the Edit menu's Undo and Redo do, the details pane showing the documents again.
    time(
        u"the tag's addition undone"_s, [&] { window->undo(); },
        [&] { return written() && tagGone(tag) && !mapper->isCombining(); });
    time(
        u"the tag's addition redone"_s, [&] { window->redo(); },
        [&] { return written() && tagListed(tag) && !mapper->isCombining(); });
    selectAll();
    time(
        u"the tag removed in the details pane"_s, [&] { setTags(false); },
        [&] { return written() && tagGone(tag); });
    time(
        u"marked read from the document menu"_s, [&] { window->markContextDocumentsAsRead(); },
        written);
    time(
        u"marked unread from the document menu"_s, [&] { window->markContextDocumentsAsUnread(); },
        written);

    // The export dialog's route once the file is chosen. A generated library's documents have
    // no citation keys: the first BibTeX export makes one for each, and the library keeps them.
    ImportExportManager *manager = window->importExportDialogProvider()
        ? window->importExportDialogProvider()->importExportManager()
        : nullptr;
    if (manager) {
        const QList<Document::Pointer> exported = [&] {
            QList<Document::Pointer> documents;
            for (int row = 0; row < view->model()->rowCount(); ++row)
                documents.append(DocumentsModel::document(view->model()->index(row, 0)));
            return documents;
        }();
        const QString path = BenchUtils::runFolder() + u"/every-document.bib"_s;
        std::unique_ptr<ExportJob> job;
        bool exportedAll = false;
        const auto keyed = [&] {
            return std::all_of(exported.cbegin(), exported.cend(), [](const Document::Pointer &d) {
                return !d->fieldValue<QString>(Document::CitationKeyField).isEmpty()
                    || d->authors().isEmpty();
            });
        };
        time(
            u"every document exported to BibTeX, keys made for them"_s,
            [&] {
                job.reset(manager->exportToFile(path, exported));
                if (job)
                    QObject::connect(
                        job.get(), &WorkerJob::finished, window, [&] { exportedAll = true; });
            },
            [&] { return exportedAll && written() && keyed(); });
        job.reset();
        QFile::remove(path);
    }

    // A new folder, so that every document goes in.
    auto *store = qobject_cast<LocalDataStore *>(window->remoteDataStore());
    Folder *folder = store ? BenchUtils::largestFolder(*store) : nullptr;
    if (!folder) {
        BenchUtils::printLine(u"the library has no folders: no filing timed"_s);
        return;
    }
    const QList<Document::Pointer> everything = [&] {
        QList<Document::Pointer> documents;
        for (int row = 0; row < view->model()->rowCount(); ++row)
            documents.append(DocumentsModel::document(view->model()->index(row, 0)));
        return documents;
    }();
    const auto filed = [&] {
        return std::all_of(
            everything.cbegin(), everything.cend(), [folder](const Document::Pointer &document) {
                return document->folders().contains(folder);
            });
    };
    time(
        u"filed into \"%1\" through Add to Folder"_s.arg(folder->name()),
        [&] { window->fileDocuments(everything, folder); }, [&] { return written() && filed(); });
    switchTo(window, folder);
    watchUntil(app, [&] { return view->model()->rowCount() == everything.size(); });
    selectAll();
    time(
        u"taken out of \"%1\" with Remove from Folder"_s.arg(folder->name()),
        [&] { window->removeCurrentDocumentsFromFolder(); },
        [&] { return written() && view->model()->rowCount() == 0; });
    switchTo(window, library->allDocumentsFilter());
}

// The Trash: every stride-th listed document of All Documents (scattered rows, as picked by
// hand) moved there with the Delete key's command, restored from it, moved again, and the Trash
// emptied, its question answered yes: its documents leave the whole library's list.
void timeTrashCommands(MainWindow *window, TimingApplication *app, int stride)
{
    DocumentsView *view = window->form()->documentsView;
    LibraryGroup *library = window->dataStore()->libraryGroup();
    auto *writer = window->findChild<DocumentBatchWriter *>();
    PropertiesContextMapper *mapper = window->propertiesContextMapper();
    DeletedFilter *trash = window->filtersModel() ? window->filtersModel()->deletedFilter() : nullptr;
    if (!writer || !mapper || !trash) {
        BenchUtils::printLine(u"the window lacks a writer, details or Trash: no trash commands timed"_s);
        return;
    }
    const auto time = [&](const QString &name, const std::function<void()> &command,
                          const std::function<bool()> &done, int furtherMs = 300) {
        timeCommand(window, app, name, command, done, 120000, furtherMs);
    };
    const auto selectScattered = [&] {
        switchTo(window, library->allDocumentsFilter());
        watchUntil(app, [&] { return view->model()->rowCount() > 0; });
        QItemSelection picked;
        const int columns = view->model()->columnCount();
        for (int row = 0; row < view->model()->rowCount(); row += stride)
            picked.select(view->model()->index(row, 0), view->model()->index(row, columns - 1));
        view->selectionModel()->select(picked, QItemSelectionModel::ClearAndSelect);
        const int selected = int(picked.size());
        watchUntil(
            app,
            [&] { return mapper->documents(0).size() == selected && !mapper->isCombining(); },
            120000);
        watchFurther(app, 300);
        return selected;
    };
    const int allRows = [&] {
        switchTo(window, library->allDocumentsFilter());
        return view->model()->rowCount();
    }();
    const int modelRows = window->documentsModel()->rowCount();
    const int trashed = selectScattered();
    const auto inTrash = [&](int rows) {
        // The entry itself shows no count.
        return !writer->isWriting() && trash->Filter::count() == rows && !mapper->isCombining();
    };
    time(
        u"%1 scattered documents moved to the Trash"_s.arg(trashed),
        [&] { window->removeContextDocument(); },
        [&] { return inTrash(trashed) && view->model()->rowCount() == allRows - trashed; });
    switchTo(window, trash);
    watchUntil(app, [&] { return view->model()->rowCount() == trashed; });
    view->selectAll();
    watchUntil(
        app, [&] { return mapper->documents(0).size() == trashed && !mapper->isCombining(); },
        120000);
    time(
        u"restored from the Trash"_s, [&] { window->restoreCurrentDocuments(); },
        [&] { return inTrash(0) && view->model()->rowCount() == 0; });
    selectScattered();
    window->removeContextDocument();
    watchUntil(app, [&] { return inTrash(trashed); }, 120000);
    switchTo(window, trash);
    watchUntil(app, [&] { return view->model()->rowCount() == trashed; });
    window->setQuestionHandler([](const MainWindow::Question &) { return true; });
    // Watched on past the store's look-up for the files no document uses any longer, two
    // seconds after the documents leave.
    time(
        u"the Trash of %1 emptied"_s.arg(trashed), [&] { window->emptyTrash(); },
        [&] {
            return inTrash(0) && view->model()->rowCount() == 0
                && window->documentsModel()->rowCount() == modelRows - trashed;
        },
        2600);
    window->setQuestionHandler({});
    switchTo(window, library->allDocumentsFilter());
}

// Remove Folder in the sidebar, answered yes, on a folder holding 10,000 documents (the largest
// folder, filled up from every tenth listed document of All Documents first, untimed): timed
// until the folder has left the store and the sidebar, with All Documents listing every
// document still.
void timeFolderRemoval(MainWindow *window, TimingApplication *app)
{
    DocumentsView *view = window->form()->documentsView;
    LibraryGroup *library = window->dataStore()->libraryGroup();
    auto *store = qobject_cast<LocalDataStore *>(window->remoteDataStore());
    auto *writer = window->findChild<DocumentBatchWriter *>();
    Folder *folder = store ? BenchUtils::largestFolder(*store) : nullptr;
    QAction *remove = window->action(ActionFactory::RemoveCollection);
    if (!folder || !writer || !remove) {
        BenchUtils::printLine(
            u"the library has no folders or the window no writer: no removal timed"_s);
        return;
    }
    switchTo(window, library->allDocumentsFilter());
    watchUntil(app, [&] { return view->model()->rowCount() > 0; });
    const int allRows = view->model()->rowCount();
    QList<Document::Pointer> filing;
    for (int row = 0; row < allRows && folder->count() + filing.size() < 10000; row += 10) {
        const Document::Pointer document = DocumentsModel::document(view->model()->index(row, 0));
        if (document && !document->folders().contains(folder))
            filing.append(document);
    }
    if (!filing.isEmpty()) {
        window->fileDocuments(filing, folder);
        watchUntil(
            app, [&] { return !writer->isWriting(); }, 120000);
    }
    const int held = folder->count();
    const QString name = folder->name();
    switchTo(window, folder);
    watchUntil(app, [&] { return view->model()->rowCount() == held; });
    watchFurther(app, 300);
    window->setQuestionHandler([](const MainWindow::Question &) { return true; });
    const QPointer<Folder> watched(folder);
    timeCommand(
        window, app,
        u"folder \"%1\" of %2 documents removed with Remove Folder"_s.arg(name).arg(held),
        [&] { remove->trigger(); },
        [&] {
            return !watched && !writer->isWriting() && !store->allFolders().contains(folder)
                && window->documentsModel()->rowCount() == allRows;
        });
    window->setQuestionHandler({});
    switchTo(window, library->allDocumentsFilter());
}

// The Trash under a tag filter: the tag the most documents hold chosen in the sidebar's value
// list, all its rows selected and moved to the Trash with the Delete key's command, the move
// undone and redone from the Edit menu.
void timeTagTrash(MainWindow *window, TimingApplication *app)
{
    DocumentsView *view = window->form()->documentsView;
    LibraryGroup *library = window->dataStore()->libraryGroup();
    auto *writer = window->findChild<DocumentBatchWriter *>();
    PropertiesContextMapper *mapper = window->propertiesContextMapper();
    DeletedFilter *trash
        = window->filtersModel() ? window->filtersModel()->deletedFilter() : nullptr;
    auto *list = window->fieldsView();
    QComboBox *fields = window->fieldsComboBox();
    if (!writer || !mapper || !trash || !list || !fields) {
        BenchUtils::printLine(
            u"the window lacks a writer, details, Trash or value list: nothing timed"_s);
        return;
    }
    switchTo(window, library->allDocumentsFilter());
    fields->setCurrentIndex(fields->findData(int(Document::TagsField)));
    const auto *values = qobject_cast<const FieldsModel *>(list->model());
    const QAbstractItemModel *rows = view->model();
    watchUntil(app, [&] { return values && rows->rowCount() > 0 && !values->needsUpdate(); });
    if (!values)
        return;
    const int allRows = rows->rowCount();
    QHash<QString, int> holders;
    for (int row = 0; row < allRows; ++row) {
        if (const Document::Pointer document = DocumentsModel::document(rows->index(row, 0))) {
            for (const QString &value : document->tags())
                ++holders[value];
        }
    }
    QString tag;
    for (auto it = holders.cbegin(); it != holders.cend(); ++it) {
        if (it.value() > holders.value(tag))
            tag = it.key();
    }
    QModelIndex tagRow;
    for (int row = 0; row < values->rowCount() && !tagRow.isValid(); ++row) {
        if (values->index(row, 0).data(Qt::DisplayRole).toString() == tag)
            tagRow = values->index(row, 0);
    }
    if (!tagRow.isValid()) {
        BenchUtils::printLine(u"no tag in the value list: nothing timed"_s);
        return;
    }
    const auto *fieldFilter = window->findChild<const SearchFilter *>(u"fieldSearchFilter"_s);
    list->selectionModel()->setCurrentIndex(tagRow, QItemSelectionModel::ClearAndSelect);
    watchUntil(
        app, [&] { return !fieldFilter || !fieldFilter->searchInProgress(); }, 60000);
    watchFurther(app, 500);
    const int tagged = rows->rowCount();
    view->selectAll();
    watchUntil(
        app, [&] { return mapper->documents(0).size() == tagged && !mapper->isCombining(); },
        120000);
    watchFurther(app, 300);
    const auto inTrash = [&](int count) {
        return !writer->isWriting() && trash->Filter::count() == count && !mapper->isCombining();
    };
    timeCommand(
        window, app, u"the %1 documents tagged \"%2\" moved to the Trash"_s.arg(tagged).arg(tag),
        [&] { window->removeContextDocument(); }, [&] { return inTrash(tagged); });
    // The value list drops a tag no listed document holds any longer, and the table then
    // shows every document: the rows are told, not waited for.
    const auto shown = [&](const QString &when) {
        BenchUtils::printLine(u"  %1: the table shows %2 rows, %3 selected in the value list"_s
                .arg(when)
                .arg(rows->rowCount())
                .arg(list->selectionModel()->currentIndex().data(Qt::DisplayRole).toString()));
    };
    shown(u"moved"_s);
    timeCommand(
        window, app, u"the move undone"_s, [&] { window->undo(); }, [&] { return inTrash(0); });
    shown(u"undone"_s);
    timeCommand(
        window, app, u"the move redone"_s, [&] { window->redo(); },
        [&] { return inTrash(tagged); });
    shown(u"redone"_s);
    list->selectionModel()->setCurrentIndex(
        values->index(0, 0), QItemSelectionModel::ClearAndSelect);
    watchUntil(app, [&] { return rows->rowCount() == allRows - tagged; });
    window->undo();
    watchUntil(
        app, [&] { return inTrash(0); }, 600000);
}

// Every listed document of All Documents written to the file (its format by its suffix) by the
// export dialog's route once the file is chosen: the input of --import. A BibTeX export makes
// citation keys, which the copy of the library keeps. False when nothing was written.
bool exportEveryDocument(MainWindow *window, TimingApplication *app, const QString &path)
{
    DocumentsView *view = window->form()->documentsView;
    switchTo(window, window->dataStore()->libraryGroup()->allDocumentsFilter());
    watchUntil(app, [&] { return view->model()->rowCount() > 0; });
    ImportExportManager *manager = window->importExportDialogProvider()
        ? window->importExportDialogProvider()->importExportManager()
        : nullptr;
    if (!manager)
        return false;
    QList<Document::Pointer> documents;
    documents.reserve(view->model()->rowCount());
    for (int row = 0; row < view->model()->rowCount(); ++row)
        documents.append(DocumentsModel::document(view->model()->index(row, 0)));
    QString error;
    const std::unique_ptr<ExportJob> job(manager->exportToFile(path, documents, &error));
    if (!job) {
        BenchUtils::printLine(u"could not export to %1: %2"_s.arg(path, error));
        return false;
    }
    bool finished = false;
    QObject::connect(job.get(), &WorkerJob::finished, window, [&] { finished = true; });
    auto *writer = window->findChild<DocumentBatchWriter *>();
    watchUntil(
        app, [&] { return finished && (!writer || !writer->isWriting()); }, 600000);
    BenchUtils::printLine(
        u"%1 documents written to %2 (not timed), %3 bytes"_s.arg(documents.size())
            .arg(path)
            .arg(QFileInfo(path).size()));
    return finished;
}

// The file imported into All Documents as Add Files does: the call, the time until the status
// bar tells the import's summary with every document listed and the catalogue look-up has
// given up or answered (no server is reached here), the longest stand-still and the costliest
// turn.
void timeImport(MainWindow *window, TimingApplication *app, const QString &path)
{
    DocumentsView *view = window->form()->documentsView;
    switchTo(window, window->dataStore()->libraryGroup()->allDocumentsFilter());
    const int before = window->documentsModel()->rowCount();
    const WebMetadataFetcher *fetcher = window->metadataFetcher();
    // The summary may be replaced by the list's count soon after it is shown.
    QString summary;
    const QMetaObject::Connection told = QObject::connect(window->statusBar(),
        &QStatusBar::messageChanged, window, [&summary](const QString &message) {
            if (message.contains(u"import"_s, Qt::CaseInsensitive))
                summary = message;
        });
    const auto done = [&] {
        return window->jobTracker() && window->jobTracker()->activeJobs() == 0 && !summary.isEmpty()
            && !window->documentsModel()->isTakingIn() && view->model()->rowCount() > before
            && (!fetcher
                || (fetcher->queriesInProgress() == 0 && fetcher->waitingDocumentCount() == 0));
    };
    timeCommand(
        window, app, u"\"%1\" imported as Add Files does"_s.arg(QFileInfo(path).fileName()),
        [&] { window->importFiles({ QFileInfo(path) }, u"bench"_s); }, done, 600000);
    QObject::disconnect(told);
    BenchUtils::printLine(
        u"the import's summary: \"%1\"; %2 rows listed, %3 in the library"_s.arg(summary)
            .arg(view->model()->rowCount())
            .arg(window->documentsModel()->rowCount()));
}

// The table sorted by the file column, as a click on its header asks, then the other way, back
// to the column it was sorted by, and by the file column again: each call, the time until the
// rows are in the new order, the longest stand-still and the costliest turn.
void timeFileColumnSorts(MainWindow *window, TimingApplication *app)
{
    DocumentsView *view = window->form()->documentsView;
    switchTo(window, window->dataStore()->libraryGroup()->allDocumentsFilter());
    watchUntil(app, [&] { return view->model()->rowCount() > 0; });
    QHeaderView *header = view->horizontalHeader();
    const int section = header->sortIndicatorSection();
    const Qt::SortOrder order = header->sortIndicatorOrder();
    bool ordered = false;
    const QMetaObject::Connection connection = QObject::connect(
        view->model(), &QAbstractItemModel::layoutChanged, view, [&ordered] { ordered = true; });
    const auto sortBy = [&](const QString &name, const std::function<void()> &sort) {
        ordered = false;
        timeCommand(window, app, name, sort, [&] { return ordered; });
    };
    sortBy(u"sorted by the file column"_s,
        [&] { view->setSortField(Document::AttachmentIconField, Qt::AscendingOrder); });
    sortBy(u"sorted by the file column, descending"_s,
        [&] { view->setSortField(Document::AttachmentIconField, Qt::DescendingOrder); });
    sortBy(
        u"sorted back by the column before"_s, [&] { header->setSortIndicator(section, order); });
    sortBy(u"sorted by the file column again"_s,
        [&] { view->setSortField(Document::AttachmentIconField, Qt::AscendingOrder); });
    QObject::disconnect(connection);
}

int main(int argc, char *argv[])
{
    BenchUtils::keepHomeInRunFolder();
    // A home of its own: settings and the window's files stay out of the user's.
    // A home kept between runs keeps the search index made in it.
    QTemporaryDir temporaryHome(BenchUtils::runFolder() + u"/temporaryHome-XXXXXX"_s);
    const QString keptHome = qEnvironmentVariable("BENCH_LIBRARY_VIEW_HOME");
    const QString home = keptHome.isEmpty() ? temporaryHome.path() : keptHome;
    BenchWindow::useHome(home);
    TimingApplication app(argc, argv);
    BenchUtils::keepLogInRunFolder();
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setOrganizationName(u"QuilleryBench"_s);
    QApplication::setApplicationName(u"benchLibraryView"_s);

    QCommandLineParser parser;
    parser.setApplicationDescription(u"Times the main window's library view over a library."_s);
    parser.addHelpOption();
    parser.addPositionalArgument(u"file"_s, u"The library file (….sqlite)."_s);
    const QCommandLineOption searchesOnly(u"searches-only"_s,
        u"Times only the searches and the closing, not painting and the sidebar."_s);
    parser.addOption(searchesOnly);
    const QCommandLineOption selectionOnly(u"selection-only"_s,
        u"Times only the selection through a cleared search and the closing."_s);
    parser.addOption(selectionOnly);
    const QCommandLineOption costlyEvents(u"costly-events"_s,
        u"Lists the events that use more than 8 ms of processor time while the window opens its "
        "library, while the list goes back to the whole library, while a search fills in and "
        "while a selection goes through a cleared search."_s);
    parser.addOption(costlyEvents);
    const QCommandLineOption openingOnly(u"opening-only"_s,
        u"Times only the opening of the window with its library, then closes it."_s);
    parser.addOption(openingOnly);
    const QCommandLineOption fieldLists(u"field-lists"_s,
        u"After the opening, times the first filter by the commonest tag (or the value of "
        "--first-filter) chosen in the sidebar's value list, then the list following a tag added "
        "to one document and a switch to the authors' list, then closes the window."_s);
    parser.addOption(fieldLists);
    const QCommandLineOption firstFilter(u"first-filter"_s,
        u"With --field-lists, the field whose commonest value is chosen first: tag (default), "
        "author or publication."_s,
        u"field"_s, u"tag"_s);
    parser.addOption(firstFilter);
    const QCommandLineOption authorTyping(u"author-typing"_s,
        u"After the opening, times typing an author in the details pane's author editor, which "
        "completes from the whole library's authors, after one document's authors changed, then "
        "closes the window."_s);
    parser.addOption(authorTyping);
    const QCommandLineOption rename(u"rename"_s,
        u"After the opening, times renaming in the sidebar's value list the tag, then the "
        "author, that the most documents hold, then closes the window."_s);
    parser.addOption(rename);
    const QCommandLineOption batch(u"batch"_s,
        u"After the opening, times the commands that change every document of the list at once "
        "(a tag added, undone, redone and removed in the details pane, read and unread marks, a "
        "folder's Add and Remove, a BibTeX export making citation keys, scattered documents moved "
        "to the Trash, restored and the Trash emptied), then closes the window. "
        "Writes into the library: run it on a copy."_s);
    parser.addOption(batch);
    const QCommandLineOption trashOnly(u"trash-only"_s,
        u"After the opening, times only the Trash's commands of --batch, then closes the window "
        "(writes into the library)."_s);
    parser.addOption(trashOnly);
    const QCommandLineOption trashEvery(u"trash-every"_s,
        u"The Trash's commands of --batch and --trash-only take every Nth listed document "
        "(default 22)."_s,
        u"N"_s, u"22"_s);
    parser.addOption(trashEvery);
    const QCommandLineOption folderRemoval(u"folder-removal"_s,
        u"After the opening, times Remove Folder in the sidebar on a folder of 10,000 documents "
        "(filled up first), then closes the window (writes into the library)."_s);
    parser.addOption(folderRemoval);
    const QCommandLineOption tagTrash(u"tag-trash"_s,
        u"After the opening, times the rows of the commonest tag, chosen in the sidebar's value "
        "list, moved to the Trash, the move undone and redone, then closes the window (writes "
        "into the library)."_s);
    parser.addOption(tagTrash);
    const QCommandLineOption exportFile(u"export-file"_s,
        u"After the opening, writes every document of All Documents to the file, its format "
        "by its suffix (.bib, .ris), as the export dialog does once the file is chosen, then "
        "closes the window: the input of --import."_s,
        u"file"_s);
    parser.addOption(exportFile);
    const QCommandLineOption importFile(u"import"_s,
        u"After the opening, times importing the file into All Documents as Add Files does, "
        "until its summary is shown, then closes the window (writes into the library)."_s,
        u"file"_s);
    parser.addOption(importFile);
    const QCommandLineOption fileColumnSorts(u"file-column-sorts"_s,
        u"After the opening, times sorting the table by the file column as a click on its "
        "header does, the other way, back and again, then closes the window."_s);
    parser.addOption(fileColumnSorts);
    const QCommandLineOption firstSearch(u"first-search"_s,
        u"Types the word into the search box as soon as the window shows its library and times "
        "it to the first rows and the whole result, then closes the window. Use a kept home "
        "whose index is filled (BENCH_LIBRARY_VIEW_HOME)."_s,
        u"word"_s);
    parser.addOption(firstSearch);
    const QCommandLineOption searchWords(u"words"_s,
        u"The words searched, apart by commas (default r,m,the,plant,growth); with "
        "--searches-only and a word given more than once, a run to profile one search."_s,
        u"words"_s, u"r,m,the,plant,growth"_s);
    parser.addOption(searchWords);
    parser.process(app);
    if (parser.positionalArguments().size() != 1) {
        BenchUtils::printLine(u"usage: benchLibraryView FILE.sqlite"_s);
        return 2;
    }
    BenchUtils::registerLibraryTypes();
    const bool listOnly = parser.isSet(searchesOnly) || parser.isSet(selectionOnly);

    QElapsedTimer timer;
    timer.start();
    app.listing = parser.isSet(costlyEvents);
    app.watching = true;
    QPointer<MainWindow> window = BenchWindow::openWindow(parser.positionalArguments().first());
    if (!window)
        return 1;
    if (parser.isSet(firstSearch)) {
        app.listing = parser.isSet(costlyEvents);
        timeFirstSearch(window, &app, parser.value(firstSearch));
        app.listing = false;
        BenchWindow::closeWindow(window);
        return 0;
    }
    // The turns right after the library is shown belong to the opening too.
    for (int turn = 0; turn < 20; ++turn)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // So do those until the sidebar's value list has read the library.
    const qint64 shown = timer.elapsed();
    const auto *values = qobject_cast<const FieldsModel *>(window->fieldsView()->model());
    while (values && values->needsUpdate() && timer.elapsed() - shown < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    BenchUtils::printLine(u"the sidebar's value list (%1 rows) was read by %2 ms"_s
                              .arg(values ? values->rowCount() : 0)
                              .arg(timer.elapsed()));
    app.listing = false;
    app.watching = false;
    DocumentsView *view = window->form()->documentsView;
    BenchUtils::printLine(
        u"opening the window with its library (not a goal here): %1 ms, %2 rows; "
        "the costliest event took %3 ms of processor time (goal 100 ms; %4)"_s.arg(timer.elapsed())
            .arg(view->model()->rowCount())
            .arg(app.mostCpu, 0, 'f', 0)
            .arg(app.mostName));
    // Not part of the opening: a first start's window selects the quick start once ready, which
    // a small library is shown before, and the quick start lists no documents. What follows is
    // timed in the whole library.
    BenchWindow::waitUntilReady(window);
    if (qobject_cast<QuickstartFilter *>(window->documentsFilter()->filterObject()))
        switchTo(window, window->dataStore()->libraryGroup()->allDocumentsFilter());
    if (parser.isSet(fieldLists)) {
        app.listing = parser.isSet(costlyEvents);
        const QString first = parser.value(firstFilter);
        timeFieldLists(window, &app,
            first == u"author"_s            ? Document::AuthorsField
                : first == u"publication"_s ? Document::PublicationField
                                            : Document::TagsField);
        app.listing = false;
    }
    if (parser.isSet(authorTyping)) {
        app.listing = parser.isSet(costlyEvents);
        timeAuthorTyping(window, &app);
        app.listing = false;
    }
    if (parser.isSet(rename)) {
        app.listing = parser.isSet(costlyEvents);
        timeRename(window, &app, Document::TagsField);
        timeRename(window, &app, Document::AuthorsField);
        app.listing = false;
    }
    if (parser.isSet(batch)) {
        app.listing = parser.isSet(costlyEvents);
        timeBatchCommands(window, &app);
        app.listing = false;
    }
    if (parser.isSet(batch) || parser.isSet(trashOnly)) {
        app.listing = parser.isSet(costlyEvents);
        timeTrashCommands(window, &app, std::max(1, parser.value(trashEvery).toInt()));
        app.listing = false;
    }
    if (parser.isSet(folderRemoval)) {
        app.listing = parser.isSet(costlyEvents);
        timeFolderRemoval(window, &app);
        app.listing = false;
    }
    if (parser.isSet(tagTrash)) {
        app.listing = parser.isSet(costlyEvents);
        timeTagTrash(window, &app);
        app.listing = false;
    }
    if (parser.isSet(exportFile)) {
        const bool written = exportEveryDocument(window, &app, parser.value(exportFile));
        BenchWindow::closeWindow(window);
        return written ? 0 : 1;
    }
    if (parser.isSet(importFile)) {
        app.listing = parser.isSet(costlyEvents);
        timeImport(window, &app, parser.value(importFile));
        app.listing = false;
    }
    if (parser.isSet(fileColumnSorts)) {
        app.listing = parser.isSet(costlyEvents);
        timeFileColumnSorts(window, &app);
        app.listing = false;
    }
    if (parser.isSet(openingOnly) || parser.isSet(fieldLists) || parser.isSet(authorTyping)
        || parser.isSet(rename) || parser.isSet(batch) || parser.isSet(trashOnly)
        || parser.isSet(folderRemoval) || parser.isSet(tagTrash) || parser.isSet(importFile)
        || parser.isSet(fileColumnSorts)) {
        BenchWindow::closeWindow(window);
        return 0;
    }

    const struct
    {
        QString name;
        DocumentsView::ViewMode mode;
    } modes[] = {
        { u"table"_s, DocumentsView::TableView },
        { u"citations"_s, DocumentsView::CitationsView },
    };
    for (const auto &mode : modes) {
        if (listOnly)
            break;
        window->setDocumentsViewMode(mode.mode);
        // The first page after a change of layout pays for the caches; take it apart.
        paintPages(view);
        const Figures figures = paintPages(view);
        BenchUtils::printLine(
            u"painting the %1 layout page by page (%2 rows a page, %3 pages): %4 ms a page on "
            "average, median %5 ms, %6 ms at most (goal 16 ms)"_s.arg(mode.name)
                .arg(view->viewport()->height() / std::max(1, view->rowHeight(0)))
                .arg(pagesToScroll)
                .arg(figures.average, 0, 'f', 2)
                .arg(figures.median, 0, 'f', 2)
                .arg(figures.worst, 0, 'f', 2));
    }
    window->setDocumentsViewMode(DocumentsView::TableView);

    auto *store = qobject_cast<LocalDataStore *>(window->remoteDataStore());
    Folder *folder = store ? BenchUtils::largestFolder(*store) : nullptr;
    if (listOnly)
        folder = nullptr;
    Filter *allDocuments = window->dataStore()->libraryGroup()->allDocumentsFilter();
    if (!folder) {
        if (!listOnly)
            BenchUtils::printLine(u"the library has no folders: no switching timed"_s);
    } else {
        for (int round = 0; round < 3; ++round) {
            const qint64 toFolder = switchTo(window, folder);
            const int folderRows = view->model()->rowCount();
            const qint64 back = switchTo(window, allDocuments);
            BenchUtils::printLine(
                u"sidebar: All Documents -> \"%1\" (%2 rows) %3 ms, back (%4 rows) %5 ms "
                "(goal 300 ms each)"_s.arg(folder->name())
                    .arg(folderRows)
                    .arg(toFolder)
                    .arg(view->model()->rowCount())
                    .arg(back));
        }
    }
    if (listOnly)
        switchTo(window, allDocuments);
    if (!parser.isSet(selectionOnly))
        timeSearches(window, &app, parser.isSet(costlyEvents),
            parser.value(searchWords).split(u',', Qt::SkipEmptyParts));
    if (!parser.isSet(searchWords))
        timeSelectionThroughClearedSearch(window, &app, parser.isSet(costlyEvents), u"the"_s);
    BenchUtils::printLine(u"peak RSS: %1 MiB"_s.arg(BenchUtils::peakResidentMiB(), 0, 'f', 1));
    // The window deletes itself once closed; its store saves and closes with it.
    // The processor time beside the wall time: on a loaded machine the wall time holds waits
    // for a processor.
    QElapsedTimer closing;
    closing.start();
    const double closingCpuStart = BenchUtils::threadCpuMs();
    BenchWindow::closeWindow(window);
    BenchUtils::printLine(
        u"closing the window with its library: %1 ms, %2 ms processor time (goal 1000 ms)"_s
            .arg(closing.elapsed())
            .arg(BenchUtils::threadCpuMs() - closingCpuStart, 0, 'f', 0));
    return 0;
}
