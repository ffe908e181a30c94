/*
 * Drives a CitationStyleDialog over real CslStyles objects built from small style files in
 * temporary directories, and checks it through its signals, its named child widgets and the
 * notification bars. Remote searches and downloads never reach a service here: signal spies record
 * what the dialog asks for, and the tests hand back made-up result pages, failures or
 * cancellations through the dialog's own methods. The dialog, the styles and the abbreviations
 * store are rebuilt before each test, while the temporary directories behind them are shared by
 * the whole run. Some tests replace the styles and the dialog with their own set, and must drop
 * the dialog before the styles it points to.
 */
#include <citationFormat/CslEngine.h>
#include <citationFormat/CslStyles.h>
#include <localData/AbbreviationsStore.h>
#include <shared/Notification.h>
#include <shared/widgets/SearchField_qt.h>
#include <shared/widgets/SearchLineEdit.h>
#include <shared/widgets/Throbber.h>
#include <shared/widgets/ThrobberWidget.h>
#include <ui/dialogs/CitationStyleDialog.h>
#include <ui/dialogs/FetchStyleFromUrlWidget.h>
#include <ui/dialogs/ListViewState.h>
#include <ui/dialogs/NotificationBar.h>
#include <ui/dialogs/PublicationAbbreviationsWidget.h>

#include <shared/GlobalSettings.h>
#include <shared/Locations.h>
#include <shared/Settings.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Matches the id written into alpha.csl by initTestCase(), so this style can be selected in any
// test that keeps the styles built by init().
const QString alphaId = u"http://styles.example/alpha"_s;

// The ways of leaving the dialog that have to end alike, used as a test table column.
enum class Closing { Done, Escape, CloseWindow };

// How a remote search ends, or that it was never sent.
enum class SearchEnd { Answered, Failed, Canceled, NotSent, StillRunning };

// Height in pixels of a list row without an editor. Scroll positions are computed from it: row 30
// begins at 30 * 36 = 1080.
constexpr int rowHeight = 36;

// A page of hits numbered from start on.
RemoteStylesProxy::SearchResults page(const QString &query, int start, int count, int total)
{
    // The total is independent of the number of hits filled in, so a page can be part of a longer
    // result. For example, start 25, count 22 and total 100 give "Hit 25" to "Hit 46" out of 100.
    RemoteStylesProxy::SearchResults results;
    results.query = query;
    results.offset = start;
    results.total = total;
    for (int i = start; i < start + count; ++i) {
        // Title and id carry the absolute hit number, not the position within the page, so a test
        // can tell whether a page landed on the right rows.
        results.csls.append({ u"http://styles.example/hit-%1"_s.arg(i), u"Hit %1"_s.arg(i),
            u"A. Author"_s, {}, {} });
    }
    return results;
}

// Returns the text now shown by the bar with the given object name. The result is empty both when
// the bar shows nothing and when no bar has that name.
QString shownText(const QObject *dialog, const QString &bar)
{
    const auto *notifications = dialog->findChild<NotificationBar *>(bar);
    const Notification::Pointer shown
        = notifications ? notifications->currentNotification() : Notification::Pointer();
    return shown ? shown->text() : QString();
}

} // namespace

// Makes the enums usable as columns of the test tables, whose values travel as metatypes. The
// macro specializes a Qt template and therefore has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Closing)
Q_DECLARE_METATYPE(SearchEnd)

class TestCitationStyleDialog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test finds the slots by name: initTestCase() runs once, init() before every test function
    // and again before each of its data rows, and a slot ending in _data fills the table for the
    // test it is named after.
    void initTestCase();
    void init();
    void showOpensTheTab_data();
    void showOpensTheTab();
    void closingConfirmsTheSelectedStyle_data();
    void closingConfirmsTheSelectedStyle();
    void accessChoiceIsSentUnconfirmed();
    void searchingAsYouTypeAndInstalling();
    void pagingWhileScrolling_data();
    void pagingWhileScrolling();
    void droppedStyleAddresses_data();
    void droppedStyleAddresses();
    void removingTheSelectedStyleSelectsAnother_data();
    void removingTheSelectedStyleSelectsAnother();
    void installedStylesSortAsTheLanguageDoes();
    void editorRowUsesTheStyle();
    void choosingADamagedStyleTellsWhy();
    void busyIndicatorEndsWithTheSearches_data();
    void busyIndicatorEndsWithTheSearches();
    void messagesShowOnBothStyleTabs();
    void styleFromAnAddress();
    void abbreviationsPageIsSavedOnClosing();
    void arrowKeysInTheSearchFieldsMoveTheList_data();
    void arrowKeysInTheSearchFieldsMoveTheList();
    void restingOnARowBuildsItsStyleAhead();
    void typingASearchKeepsTheStyle();
    void typingASearchShowsTheFirstHits_data();
    void typingASearchShowsTheFirstHits();

private:
    // The "Get More Styles" tab with a list of 11 rows, showing a first page of filled hits of
    // the query "nature" out of total.
    void showFirstPage(int filled, int total);
    // Looks the widget up on each call instead of keeping a pointer, because the dialog is
    // replaced between tests.
    SearchField_qt *remoteField() const
    {
        return m_dialog->findChild<SearchField_qt *>(u"remoteStyleSearchField"_s);
    }
    QListView *moreList() const
    {
        return m_dialog->findChild<QListView *>(u"more_styleNameList"_s);
    }

    // Holds alpha.csl for the whole run; init() reads it anew for every test.
    QTemporaryDir m_directory;
    // Parent of the "user" and "bundled" directories given to the abbreviations store. It outlives
    // the single tests, so lists saved by one test are still on disk for the next.
    QTemporaryDir m_abbreviationLists;
    // The order of these three matters. The styles are given a raw pointer to the store and the
    // dialog a raw pointer to the styles, and members are destroyed from the last to the first, so
    // each user goes before what it uses.
    std::unique_ptr<AbbreviationsStore> m_abbreviations;
    std::unique_ptr<CslStyles> m_styles;
    std::unique_ptr<CitationStyleDialog> m_dialog;
};

void TestCitationStyleDialog::initTestCase()
{
    // Comes before any settings or standard paths are used, so that the run works on test
    // locations instead of the user's own data.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(u"Quillery Tests"_s);
    QCoreApplication::setApplicationName(u"tst_CitationStyleDialog"_s);
    // The file is closed, and with that fully written, when this function returns, which is before
    // the first init() lets CslStyles read the directory.
    QFile file(m_directory.path() + u"/alpha.csl"_s);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(
        u"<style><info><title>Alpha</title><id>%1</id></info></style>"_s.arg(alphaId).toUtf8());
}

void TestCitationStyleDialog::init()
{
    // Written before the dialog is built, so that every test starts from the same access choice,
    // even after one that changed it.
    Settings::global()->setValue(Settings::View_CitationStyleShowAccess, true);
    // The old dialog goes first, as it still points to the old styles. The old styles are then
    // replaced while their store is alive, and the store comes last.
    m_dialog.reset();
    m_styles = std::make_unique<CslStyles>(QStringList { m_directory.path() });
    m_abbreviations = std::make_unique<AbbreviationsStore>();
    // The store knows its directories before the styles get to use it.
    m_abbreviations->setListsDirectories(
        m_abbreviationLists.filePath(u"user"_s), m_abbreviationLists.filePath(u"bundled"_s));
    m_styles->setAbbreviationsStore(m_abbreviations.get());
    m_dialog
        = std::make_unique<CitationStyleDialog>(m_styles.get(), nullptr, nullptr, nullptr, nullptr);
}

void TestCitationStyleDialog::showOpensTheTab_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("page");
    QTest::newRow("installed") << 0 << u"citationStylesInstalled"_s;
    QTest::newRow("about") << 3 << u"citationStylesAbout"_s;
    // A number that belongs to no tab falls back to the installed styles.
    QTest::newRow("out of range") << 7 << u"citationStylesInstalled"_s;
}

void TestCitationStyleDialog::showOpensTheTab()
{
    QFETCH(int, tab);
    QFETCH(QString, page);
    // The cast lets the table hand over a number outside the enum. The page is then compared by
    // object name rather than by index, so the fallback for 7 can be told from a tab that merely
    // kept its number.
    m_dialog->show(CitationStyleDialog::Tab(tab));
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(
        m_dialog->findChild<QTabWidget *>(u"tabWidget"_s)->currentWidget()->objectName(), page);
}

void TestCitationStyleDialog::closingConfirmsTheSelectedStyle_data()
{
    QTest::addColumn<Closing>("closing");
    QTest::addColumn<bool>("selected");
    QTest::newRow("done") << Closing::Done << true;
    QTest::newRow("escape") << Closing::Escape << true;
    QTest::newRow("window closed") << Closing::CloseWindow << true;
    // Closing is still reported when no style is selected, with an empty style id.
    QTest::newRow("done without a selected style") << Closing::Done << false;
}

void TestCitationStyleDialog::closingConfirmsTheSelectedStyle()
{
    QFETCH(Closing, closing);
    QFETCH(bool, selected);
    if (selected)
        QVERIFY(m_styles->setSelectedStyleId(alphaId, true));
    m_dialog->show(CitationStyleDialog::InstalledTab);
    // The spies start after show(), so whatever opening the dialog emits is not counted and the
    // single signal expected below must come from closing.
    QSignalSpy changed(m_dialog.get(), &CitationStyleDialog::styleChanged);
    QSignalSpy accepted(m_dialog.get(), &QDialog::accepted);

    // A plain QDialog rejects on Escape and on closing its window. Here all three ways must accept
    // and send the same signal.
    switch (closing) {
    case Closing::Done:
        m_dialog->findChild<QPushButton *>(u"doneButton"_s)->click();
        break;
    case Closing::Escape:
        QTest::keyClick(m_dialog.get(), Qt::Key_Escape);
        break;
    case Closing::CloseWindow:
        m_dialog->close();
        break;
    }
    QCOMPARE(changed.size(), 1);
    // Compares all the arguments at once. Both flags are true on closing, in contrast to a mere
    // change of the access choice, which ends with false.
    QCOMPARE(changed.first(), QVariantList({ selected ? alphaId : QString(), true, true }));
    QCOMPARE(accepted.size(), 1);
    QVERIFY(!m_dialog->isVisible());
}

void TestCitationStyleDialog::accessChoiceIsSentUnconfirmed()
{
    QVERIFY(m_styles->setSelectedStyleId(alphaId, true));
    auto *access = m_dialog->findChild<QComboBox *>(u"includeAccess"_s);
    QSignalSpy changed(m_dialog.get(), &CitationStyleDialog::styleChanged);
    // With no current row and the dialog not shown yet, changing the box has nothing to report,
    // hence the count of 0.
    m_dialog->findChild<QListView *>(u"styleNameList"_s)->setCurrentIndex({});
    access->setCurrentIndex(1);
    QCOMPARE(changed.size(), 0);

    m_dialog->show(CitationStyleDialog::InstalledTab);
    // The box already stands at index 1 and a QComboBox signals only real changes, so it has to go
    // to 0 and back to 1 to give two signals.
    access->setCurrentIndex(0);
    access->setCurrentIndex(1);
    QCOMPARE(changed.size(), 2);
    // The dialog stays open, so the choice goes out without confirmation. It carries the id of the
    // selected style although the list's current row was cleared before showing.
    QCOMPARE(changed.last(), QVariantList({ alphaId, false, false }));
}

void TestCitationStyleDialog::showFirstPage(int filled, int total)
{
    m_dialog->resize(644, 900);
    m_dialog->show(CitationStyleDialog::GetMoreStylesTab);
    QListView *list = moreList();
    // 11 * 36 + 4 = 400 pixels: room for 11 full rows with 4 pixels to spare, too little for a
    // twelfth. The page size follows from this, being twice the visible rows, thus 22.
    list->setFixedHeight(11 * rowHeight + 4);
    // The new height takes effect through the event loop, so this waits. Searching earlier would
    // ask for a page of another size.
    QTRY_COMPARE(m_dialog->moreStylesVisibleItems(), 11);
    QSignalSpy searches(m_dialog.get(), &CitationStyleDialog::searchRemoteCsls);
    // Text set by the program is reported at once, unlike typed text, which waits for a pause. The
    // search can therefore be checked on the next line without waiting.
    remoteField()->setText(u"nature"_s);
    QCOMPARE(searches.size(), 1);
    m_dialog->gotSearchRemoteCsls(page(u"nature"_s, 0, filled, total));
    // The model has a row for every hit of the total from the first answer on; rows beyond the
    // filled ones stay empty until their page comes.
    QCOMPARE(list->model()->rowCount(), total);
    // The callers scroll right after this, and a scroll bar clamps values to its range, so the
    // range has to be laid out first. Up to 11 rows fit in the view and give no range to wait for.
    QTRY_VERIFY(list->verticalScrollBar()->maximum() > 0 || total <= 11);
}

// Typing searches the style service once the typing pauses; the hits fill the list, and a hit's
// editor row installs it.
void TestCitationStyleDialog::searchingAsYouTypeAndInstalling()
{
    // An editor row closed by its button is gone: using another row does not close it again.
    QTest::failOnWarning(QRegularExpression(u"closeEditor called with an editor"_s));
    // Created before show(), unlike in showFirstPage(), because the search made by the first visit
    // is part of what is checked.
    QSignalSpy searches(m_dialog.get(), &CitationStyleDialog::searchRemoteCsls);
    QSignalSpy downloads(m_dialog.get(), &CitationStyleDialog::downloadFileId);
    m_dialog->show(CitationStyleDialog::GetMoreStylesTab);
    SearchField_qt *field = remoteField();
    QListView *list = moreList();
    QVERIFY(field && list);
    // The first visit asks for the hits of the empty field: nothing to send or to wait for.
    QTRY_COMPARE(searches.size(), 1);
    QCOMPARE(searches.at(0).at(0).toString(), QString());
    QCOMPARE(m_dialog->pendingSearches(), 0);

    QTest::keyClicks(field->lineEdit(), u"nature"_s);
    QTRY_COMPARE(searches.size(), 2);
    // Leaves time for further searches to show up. Without the wait, a second search sent late
    // would go unnoticed.
    QTest::qWait(600);
    QCOMPARE(searches.size(), 2); // one search for the word, not one per key
    // The arguments are the query, the offset of the first hit and the number of hits wanted,
    // which is two views' worth of rows.
    QCOMPARE(
        searches.at(1), QVariantList({ u"nature"_s, 0, 2 * m_dialog->moreStylesVisibleItems() }));
    QCOMPARE(m_dialog->pendingSearches(), 1);

    // Two hits of three: rows 0 and 1 get titles, and row 2 exists but is empty, which the
    // download check further down relies on.
    m_dialog->gotSearchRemoteCsls(page(u"nature"_s, 0, 2, 3));
    QCOMPARE(m_dialog->pendingSearches(), 0);
    QCOMPARE(list->model()->rowCount(), 3);
    QCOMPARE(list->model()->index(1, 0).data().toString(), u"Hit 1"_s);
    QCOMPARE(list->model()->index(2, 0).data().toString(), QString()); // not fetched yet

    // Making a row current opens its editor, which the view keeps as the index widget of that row.
    list->setCurrentIndex(list->model()->index(1, 0));
    QWidget *row = list->indexWidget(list->currentIndex());
    QVERIFY(row);
    auto *install = row->findChild<QPushButton *>(u"useThisStyle"_s);
    QVERIFY(install);
    QCOMPARE(install->text(), u"Install"_s);
    install->click();
    QCOMPARE(downloads.size(), 1);
    QCOMPARE(downloads.at(0).at(0).toString(), u"http://styles.example/hit-1"_s);
    // A style installed from the hits is also to be selected once it has arrived.
    QCOMPARE(downloads.at(0).at(1).value<CslStyles::ActionPostDownload>(),
        CslStyles::SelectAfterDownload);
    // A hit whose page has not come has nothing to download.
    m_dialog->findChild<ListViewState *>(u"more_styleNameList"_s)
        ->useStyle(list->model()->index(2, 0));
    // Still the one download from the button: using the empty row 2 added none.
    QCOMPARE(downloads.size(), 1);

    // The same text again, or another visit of the tab, asks nothing.
    field->setText(u"nature"_s);
    auto *tabs = m_dialog->findChild<QTabWidget *>(u"tabWidget"_s);
    tabs->setCurrentIndex(CitationStyleDialog::InstalledTab);
    tabs->setCurrentIndex(CitationStyleDialog::GetMoreStylesTab);
    // Gives a search started through the event loop by the tab change a chance to appear before
    // the count is compared.
    QTest::qWait(50);
    QCOMPARE(searches.size(), 2);

    // An emptied field shows no hits.
    field->setText(QString());
    // The signal is emitted for the empty text too, but nothing is counted as pending, so no
    // answer is waited for.
    QCOMPARE(searches.size(), 3);
    QCOMPARE(list->model()->rowCount(), 0);
    QCOMPARE(m_dialog->pendingSearches(), 0);

    // A page asked for directly: a blank text is not sent, another one is, and counted.
    QVERIFY(!m_dialog->beginStyleSearch(u"  "_s, 0));
    QCOMPARE(searches.size(), 3);
    // The return value tells whether the page was asked for. The offset is passed on as given,
    // here 22, the start of a second page.
    QVERIFY(m_dialog->beginStyleSearch(u"apa"_s, 22));
    QCOMPARE(
        searches.last(), QVariantList({ u"apa"_s, 22, 2 * m_dialog->moreStylesVisibleItems() }));
    QCOMPARE(m_dialog->pendingSearches(), 1);
}

void TestCitationStyleDialog::pagingWhileScrolling_data()
{
    QTest::addColumn<int>("filled");
    QTest::addColumn<int>("firstVisible");
    QTest::addColumn<int>("start");

    // Rows 30 to 40 are in view and row 35 is the first empty one. The page from 25 covers rows 25
    // to 46, so it fills the whole view with some rows to spare on both sides.
    QTest::newRow("a missing hit among the rows in view") << 35 << 30 << 25;
    // Row 45 lies below the last visible row, 40, and is not near enough to be asked for. A start
    // of -1 stands for no search.
    QTest::newRow("the first missing hit 15 rows below") << 45 << 30 << -1;
    QTest::newRow("every hit there") << 100 << 30 << -1;
    // Rows 0 to 10 are in view and row 5 is the first empty one; the page begins at the top of the
    // list instead of at a negative offset.
    QTest::newRow("near the top the page starts at 0") << 5 << 0 << 0;
}

// With 11 rows in view, scrolling asks for the 22 hits around the first missing one near the
// top of the list; the busy indicator runs until they come.
void TestCitationStyleDialog::pagingWhileScrolling()
{
    QFETCH(int, filled);
    QFETCH(int, firstVisible);
    QFETCH(int, start);

    showFirstPage(filled, 100);
    QListView *list = moreList();
    auto *busy = m_dialog->findChild<ThrobberWidget *>(u"more_throbberWidget"_s);
    // Created after the first page was asked for and answered, so only the searches caused by
    // scrolling are counted.
    QSignalSpy searches(m_dialog.get(), &CitationStyleDialog::searchRemoteCsls);
    // The extra pixel makes the value change even for row 0, where the bar already stands at 0;
    // without a change the bar would signal nothing. For row 30 the value is 1081, which still
    // leaves that row on top.
    list->verticalScrollBar()->setValue(firstVisible * rowHeight + 1);
    // Confirms that the view scrolls by pixels and that the expected row is on top, since the page
    // numbers in the table depend on it.
    QCOMPARE(list->indexAt(QPoint(10, rowHeight / 2)).row(), firstVisible);

    if (start < 0) {
        QVERIFY(searches.isEmpty());
        QVERIFY(!busy->throbber()->isActive());
        return;
    }
    QCOMPARE(searches.size(), 1);
    QCOMPARE(searches.last(), QVariantList({ u"nature"_s, start, 22 }));
    QVERIFY(busy->throbber()->isActive());
    // Dragging on through the empty rows asks for that page no more while it is on its way.
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->value() + 1);
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->value() + 1);
    QCOMPARE(searches.size(), 1);

    // The page fills its rows and leaves the list where it was.
    const int scrolled = list->verticalScrollBar()->value();
    // Gives one answer for each search sent, so that the pending count returns to 0 and the
    // indicator can stop.
    for (int i = 0; i < searches.size(); ++i)
        m_dialog->gotSearchRemoteCsls(page(u"nature"_s, start, 22, 100));
    QVERIFY(!busy->throbber()->isActive());
    // start + 21 is the last row of the page of 22: row 46 for a start of 25. The line after it
    // checks that the last row of the first page, for example row 34, keeps its hit.
    QCOMPARE(list->model()->index(start + 21, 0).data().toString(), u"Hit %1"_s.arg(start + 21));
    QCOMPARE(list->model()->index(filled - 1, 0).data().toString(), u"Hit %1"_s.arg(filled - 1));
    // Waits through the event loop, because a view lays out its rows later than the model changes
    // and could still move then.
    QTRY_COMPARE(list->verticalScrollBar()->value(), scrolled);
}

void TestCitationStyleDialog::droppedStyleAddresses_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<bool>("fetched");
    QTest::newRow("web address") << QUrl(u"https://styles.example/beta"_s) << true;
    QTest::newRow("local file") << QUrl::fromLocalFile(u"/tmp/beta.csl"_s) << false;
}

// A style address dropped on the installed styles is fetched and used; anything but a web
// address is refused with a message.
void TestCitationStyleDialog::droppedStyleAddresses()
{
    QFETCH(QUrl, url);
    QFETCH(bool, fetched);
    auto *list = m_dialog->findChild<QListView *>(u"styleNameList"_s);
    QVERIFY(list);
    QSignalSpy downloads(m_dialog.get(), &CitationStyleDialog::downloadFileId);
    QMimeData data;
    data.setUrls({ url });
    // The events go straight to the viewport, where an item view receives its drags. A drop is
    // only delivered where the entering drag was accepted, so the enter event comes first.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &enter);
    // Accepted for the local file as well: the refusal comes with the drop, where a message can
    // explain it.
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &drop);

    QCOMPARE(downloads.size(), fetched ? 1 : 0);
    if (fetched) {
        QCOMPARE(downloads.first().at(0).toString(), url.toString());
        QCOMPARE(downloads.first().at(1).value<CslStyles::ActionPostDownload>(),
            CslStyles::SelectAfterDownload);
    } else {
        // The message names the file, so the user can tell which of the dropped items was refused.
        const QString notice = shownText(m_dialog.get(), u"notificationBar"_s);
        QVERIFY2(notice.contains(u"beta.csl"_s), qPrintable(notice));
    }
}

void TestCitationStyleDialog::removingTheSelectedStyleSelectsAnother_data()
{
    QTest::addColumn<QString>("removed");
    QTest::addColumn<QString>("selected");
    QTest::newRow("a middle row gives the next") << u"beta"_s << u"gamma"_s;
    QTest::newRow("the last row gives the one before") << u"gamma"_s << u"beta"_s;
    QTest::newRow("the first row gives the next") << u"alpha"_s << u"beta"_s;
}

void TestCitationStyleDialog::removingTheSelectedStyleSelectsAnother()
{
    QFETCH(QString, removed);
    QFETCH(QString, selected);
    // Stays empty and is passed as the first directory; the three styles lie in the second one,
    // from which one is deleted.
    QTemporaryDir shipped;
    QTemporaryDir user;
    const QStringList names { u"alpha"_s, u"beta"_s, u"gamma"_s };
    for (const QString &name : names) {
        QFile file(user.filePath(name + u".csl"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // One call of arg() replaces every %1, so the name ends up in both the title and the id.
        file.write(u"<style><info><title>%1</title><id>http://styles.example/user/%1</id></info>"
                   "</style>"_s.arg(name)
                .toUtf8());
    }
    // The dialog has to go before the assignment below destroys the styles it was given.
    m_dialog.reset();
    m_styles = std::make_unique<CslStyles>(QStringList { shipped.path(), user.path() });
    m_dialog
        = std::make_unique<CitationStyleDialog>(m_styles.get(), nullptr, nullptr, nullptr, nullptr);
    const QString removedId = u"http://styles.example/user/"_s + removed;
    QVERIFY(m_styles->setSelectedStyleId(removedId, true));
    m_dialog->show(CitationStyleDialog::InstalledTab);

    QVERIFY(m_styles->deleteStyle(removedId, user.filePath(removed + u".csl"_s)));
    // The choice of the neighbour may come through the event loop, hence the wait. Afterwards the
    // list's current row must have followed the selection.
    QTRY_COMPARE(m_styles->selectedStyleId(), u"http://styles.example/user/"_s + selected);
    auto *list = m_dialog->findChild<QListView *>(u"styleNameList"_s);
    QCOMPARE(list->currentIndex().data(CslStyles::StyleIdRole).toString(),
        m_styles->selectedStyleId());
}

// Accented titles stand among their letters, not after "Z", in the user's language.
void TestCitationStyleDialog::installedStylesSortAsTheLanguageDoes()
{
    // A default-constructed QLocale is the current default, kept here to be put back. The guard
    // restores it even when a failing check leaves the function early, so the other tests do not
    // run in French.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    const auto restore = qScopeGuard([&before] { QLocale::setDefault(before); });
    QTemporaryDir user;
    // Given out of order, and the numbered file names follow this order, so reading the files by
    // name cannot give the expected result. Sorting by character codes would put "apa" and the
    // accented titles after "Zoologie".
    const QStringList titles { u"Zoologie"_s, u"Gynécologie"_s, u"Ärzteblatt"_s, u"Géographie"_s,
        u"apa"_s, u"Économie"_s };
    for (qsizetype i = 0; i < titles.size(); ++i) {
        QFile file(user.filePath(u"style-%1.csl"_s.arg(i)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(u"<style><info><title>%1</title><id>http://styles.example/user/%2</id></info>"
                   "</style>"_s.arg(titles.at(i))
                       .arg(i)
                       .toUtf8());
    }
    m_dialog.reset();
    m_styles = std::make_unique<CslStyles>(QStringList { user.path() });
    m_dialog
        = std::make_unique<CitationStyleDialog>(m_styles.get(), nullptr, nullptr, nullptr, nullptr);
    m_dialog->show(CitationStyleDialog::InstalledTab);
    const auto *list = m_dialog->findChild<QListView *>(u"styleNameList"_s);
    QVERIFY(list);
    QStringList shown;
    for (int row = 0; row < list->model()->rowCount(); ++row)
        shown << list->model()->index(row, 0).data(Qt::DisplayRole).toString();
    QCOMPARE(shown,
        (QStringList { u"apa"_s, u"Ärzteblatt"_s, u"Économie"_s, u"Géographie"_s, u"Gynécologie"_s,
            u"Zoologie"_s }));
}

// The current row of the installed list opens the editor row; its button makes the style the
// selected one.
void TestCitationStyleDialog::editorRowUsesTheStyle()
{
    m_dialog->show(CitationStyleDialog::InstalledTab);
    auto *list = m_dialog->findChild<QListView *>(u"styleNameList"_s);
    list->setCurrentIndex(list->model()->index(0, 0));
    // The editor row exists only as the index widget of the current row, so the button is looked
    // for inside it rather than in the whole dialog.
    QWidget *row = list->indexWidget(list->currentIndex());
    QVERIFY(row);
    auto *use = row->findChild<QPushButton *>(u"useThisStyle"_s);
    QVERIFY(use);
    QCOMPARE(use->text(), u"Use this Style"_s);
    use->click();
    QCOMPARE(m_styles->selectedStyleId(), alphaId);
    // After use the editor is taken away again although the row stays current; this may need a
    // turn of the event loop.
    QTRY_VERIFY(!list->indexWidget(list->currentIndex()));
}

// A damaged style chosen from the list is not taken up: the bars say why, and the list goes
// back to the style that stays selected.
void TestCitationStyleDialog::choosingADamagedStyleTellsWhy()
{
    QTemporaryDir styles;
    QVERIFY(QFile::copy(m_directory.filePath(u"alpha.csl"_s), styles.filePath(u"alpha.csl"_s)));
    QFile broken(styles.filePath(u"broken.csl"_s));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    // Title and id are complete, so the style can be listed, but the citation and layout elements
    // are never closed, so the file as a whole is not well-formed XML.
    broken.write("<style><info><title>Broken &amp; Co</title>"
                 "<id>http://styles.example/broken</id></info><citation><layout></style>");
    // Closed explicitly so that the whole text is on disk before the styles are read from the
    // directory.
    broken.close();
    m_dialog.reset();
    m_styles = std::make_unique<CslStyles>(QStringList { styles.path() });
    QVERIFY(m_styles->setSelectedStyleId(alphaId, true));
    m_dialog
        = std::make_unique<CitationStyleDialog>(m_styles.get(), nullptr, nullptr, nullptr, nullptr);
    m_dialog->show(CitationStyleDialog::InstalledTab);
    auto *list = m_dialog->findChild<QListView *>(u"styleNameList"_s);
    // The row is found by style id, so the test does not depend on where sorting puts the title.
    const QModelIndexList rows = list->model()->match(list->model()->index(0, 0),
        CslStyles::StyleIdRole, u"http://styles.example/broken"_s, 1, Qt::MatchExactly);
    QCOMPARE(rows.size(), 1);

    // Moving the current row is already the choice of the style; no button is needed for the
    // message to appear.
    list->setCurrentIndex(rows.first());
    QVERIFY(shownText(m_dialog.get(), u"notificationBar"_s)
                .startsWith(u"The CSL style broken.csl is damaged: "_s));
    QCOMPARE(m_styles->selectedStyleId(), alphaId);
    // The way back to the old row is waited for, whereas the message and the unchanged selection
    // are expected at once.
    QTRY_COMPARE(list->currentIndex().data(CslStyles::StyleIdRole).toString(), alphaId);
}

void TestCitationStyleDialog::busyIndicatorEndsWithTheSearches_data()
{
    QTest::addColumn<SearchEnd>("end");
    QTest::addColumn<bool>("running");
    QTest::newRow("answered") << SearchEnd::Answered << false;
    QTest::newRow("failed") << SearchEnd::Failed << false;
    QTest::newRow("canceled") << SearchEnd::Canceled << false;
    QTest::newRow("empty text, never sent") << SearchEnd::NotSent << false;
    QTest::newRow("not answered yet") << SearchEnd::StillRunning << true;
}

// The busy indicator runs while a page asked for has no answer; a failure ends the search as an
// answer does, and an empty search text, which is never sent, leaves nothing to wait for.
void TestCitationStyleDialog::busyIndicatorEndsWithTheSearches()
{
    QFETCH(SearchEnd, end);
    QFETCH(bool, running);
    // Hits 0 to 21 are there, so scrolling down to row 15 brings the empty rows from 22 on into
    // view.
    showFirstPage(22, 100);
    // Answers beyond what was asked never take the count below 0.
    m_dialog->gotSearchRemoteCsls(page(u"nature"_s, 0, 22, 100));
    QCOMPARE(m_dialog->pendingSearches(), 0);
    auto *busy = m_dialog->findChild<ThrobberWidget *>(u"more_throbberWidget"_s);
    QVERIFY(!busy->throbber()->isActive());
    QSignalSpy searches(m_dialog.get(), &CitationStyleDialog::searchRemoteCsls);

    // The hits of "nature" are still listed while the field is already empty, so scrolling wants
    // another page for a text that must not be sent.
    if (end == SearchEnd::NotSent)
        remoteField()->lineEdit()->clear(); // not reported yet: the typing has not paused
    // 15 * 36 = 540 pixels puts row 15 on top. With 11 rows in view, rows 15 to 25 show, and row
    // 22 is the first without a hit.
    moreList()->verticalScrollBar()->setValue(15 * rowHeight);
    QCOMPARE(searches.size(), end == SearchEnd::NotSent ? 0 : 1);
    QCOMPARE(busy->throbber()->isActive(), end != SearchEnd::NotSent);
    switch (end) {
    case SearchEnd::Answered:
        // Covers hits 15 to 36, so every row in view is filled and no further page is needed.
        m_dialog->gotSearchRemoteCsls(page(u"nature"_s, 15, 22, 100));
        break;
    case SearchEnd::Failed:
        m_dialog->searchCslsFailed(u"Server error when searching styles."_s);
        break;
    case SearchEnd::Canceled:
        m_dialog->searchCslsCanceled();
        break;
    // Nothing is done for these two: one has no search to end, and the other leaves its search
    // open, so that one stays pending.
    case SearchEnd::NotSent:
    case SearchEnd::StillRunning:
        break;
    }
    QCOMPARE(busy->throbber()->isActive(), running);
    QCOMPARE(m_dialog->pendingSearches(), running ? 1 : 0);
}

// A message shows on both style tabs; closing it on one removes it from the other. Service
// texts are shown as they are, never as markup.
void TestCitationStyleDialog::messagesShowOnBothStyleTabs()
{
    m_dialog->show(CitationStyleDialog::GetMoreStylesTab);
    m_dialog->checkUpdateFailed(u"Styles <b>could not</b> be checked."_s);
    // The stored text carries the angle brackets as entities, so the tags of the service's message
    // appear as characters and do not format it.
    const QString escaped = u"Styles &lt;b&gt;could not&lt;/b&gt; be checked."_s;
    QCOMPARE(shownText(m_dialog.get(), u"notificationBar"_s), escaped);
    QCOMPARE(shownText(m_dialog.get(), u"moreStyles_notificationBar"_s), escaped);
    // Only the bar of one tab is closed; both are then checked to be empty.
    m_dialog->findChild<NotificationBar *>(u"moreStyles_notificationBar"_s)->dismissNotification();
    QCOMPARE(shownText(m_dialog.get(), u"notificationBar"_s), QString());
    QCOMPARE(shownText(m_dialog.get(), u"moreStyles_notificationBar"_s), QString());
}

// The address strip's failure shows in the bars until the address is edited; an installed
// style brings the installed styles back.
void TestCitationStyleDialog::styleFromAnAddress()
{
    m_dialog->show(CitationStyleDialog::GetMoreStylesTab);
    auto *strip = m_dialog->findChild<FetchStyleFromUrlWidget *>(u"fetchStyleFromUrlWidget"_s);
    auto *tabs = m_dialog->findChild<QTabWidget *>(u"tabWidget"_s);
    QVERIFY(strip && tabs);
    // Signals are public in Qt, so the test emits the strip's result itself and needs no real
    // download.
    Q_EMIT strip->downloadFailed(u"Page not found."_s);
    QCOMPARE(shownText(m_dialog.get(), u"moreStyles_notificationBar"_s), u"Page not found."_s);
    QCOMPARE(shownText(m_dialog.get(), u"notificationBar"_s), u"Page not found."_s);
    // A single key is an edit of the address, which makes the old failure pointless; it must leave
    // both bars.
    QTest::keyClick(strip->findChild<QLineEdit *>(u"styleUrl"_s), Qt::Key_A);
    QCOMPARE(shownText(m_dialog.get(), u"moreStyles_notificationBar"_s), QString());
    QCOMPARE(shownText(m_dialog.get(), u"notificationBar"_s), QString());

    Q_EMIT strip->downloadFinished();
    QCOMPARE(tabs->currentIndex(), int(CitationStyleDialog::InstalledTab));
}

void TestCitationStyleDialog::abbreviationsPageIsSavedOnClosing()
{
    m_dialog->show(CitationStyleDialog::AbbreviationsTab);
    auto *page = m_dialog->findChild<QWidget *>(u"citationStylesAbbreviations"_s);
    QVERIFY(page);
    QVERIFY(page->findChild<PublicationAbbreviationsWidget *>());
    // The edit goes straight into the store that the dialog uses through the styles, not through
    // the page's widgets.
    QVERIFY(m_abbreviations->createNewList(u"Mine"_s));
    QVERIFY(m_abbreviations->setUserEdit(u"Journal of Tests"_s, u"J. Tests"_s, u"Mine"_s));
    // The test asks for no save itself; after closing, the edit must be found in the file named
    // after the list, in the user directory set by init().
    m_dialog->close();
    QFile file(m_abbreviationLists.filePath(u"user/Mine.txt"_s));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("J. Tests"));
}

void TestCitationStyleDialog::arrowKeysInTheSearchFieldsMoveTheList_data()
{
    // The row before and after the key, with -1 for no current row, as an invalid QModelIndex
    // reports it. The list has rows 0 to 2, and the keys stop at its ends instead of wrapping
    // around.
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("to");
    QTest::newRow("down without a current row") << -1 << int(Qt::Key_Down) << 0;
    QTest::newRow("down") << 0 << int(Qt::Key_Down) << 1;
    QTest::newRow("down on the last row") << 2 << int(Qt::Key_Down) << 2;
    QTest::newRow("up") << 2 << int(Qt::Key_Up) << 1;
    QTest::newRow("up on the first row") << 0 << int(Qt::Key_Up) << 0;
    QTest::newRow("up without a current row") << -1 << int(Qt::Key_Up) << -1;
    QTest::newRow("other key") << 1 << int(Qt::Key_X) << 1;
}

void TestCitationStyleDialog::arrowKeysInTheSearchFieldsMoveTheList()
{
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, to);
    showFirstPage(3, 3);
    QLineEdit *field = remoteField()->lineEdit();
    QListView *list = moreList();
    list->setCurrentIndex(from < 0 ? QModelIndex() : list->model()->index(from, 0));
    field->setText(u"ab"_s);
    // Places the cursor between the two letters, so that a typed x gives "axb" and shows that the
    // key reached the field at its cursor.
    field->setCursorPosition(1);
    QTest::keyClick(field, Qt::Key(key));
    QCOMPARE(list->currentIndex().row(), to);
    // The field had the key too: a letter is typed.
    QCOMPARE(field->text(), key == Qt::Key_X ? u"axb"_s : u"ab"_s);
}

// The pointer resting on a row has the style's engine built ahead, so that a click on the row
// finds it built; rows only passed over build nothing.
void TestCitationStyleDialog::restingOnARowBuildsItsStyleAhead()
{
    const QString shipped = u"/usr/share/citation-style-language/styles/"_s;
    // Needs files installed on the system; where they are missing the test is skipped, not failed.
    if (Locations::findDirectory(u"citeproc-js"_s).isEmpty() || !QFile::exists(shipped))
        QSKIP("the citeproc-js page or the shipped styles are not installed");
    // The web engine reads its environment when it starts, so this comes before anything that
    // loads the page.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    CslEngine::setLocalesDirectory(u"/usr/share/citation-style-language/locales"_s);
    QTemporaryDir styles;
    for (const QString &name : { u"apa"_s, u"ieee"_s, u"nature"_s, u"vancouver"_s })
        QVERIFY(QFile::copy(shipped + name + u".csl"_s, styles.filePath(name + u".csl"_s)));
    m_dialog.reset();
    m_styles = std::make_unique<CslStyles>(QStringList { styles.path() });
    const QString root = u"http://www.zotero.org/styles/"_s;
    QVERIFY(m_styles->setSelectedStyleId(root + u"ieee"_s, true));
    // The window's first screen starts the page.
    QSignalSpy ready(m_styles.get(), &CslStyles::citationsReady);
    Document::Pointer document = Document::create();
    document->setFieldValue(Document::TitleField, u"Walden"_s);
    m_styles->requestCitations({ document });
    // Starting the page and building the first style can take long, hence the limit of a minute. A
    // ready first citation means the engine is running.
    QVERIFY(ready.wait(60000));
    auto *engine = m_styles->findChild<CslEngine *>();
    QVERIFY(engine);
    // The registry's recently used style, IEEE, is answered as built a while after formatting.
    QStringList prepared;
    // Collects the names of the styles reported as built, in order. The list is compared as a
    // whole later, so an unwanted style makes the test fail as a missing one does.
    connect(engine, &CslEngine::stylePrepared, this, [&prepared](const QString &path) {
        if (!path.endsWith(u"ieee.csl"_s))
            prepared.append(QFileInfo(path).fileName());
    });

    m_dialog
        = std::make_unique<CitationStyleDialog>(m_styles.get(), nullptr, nullptr, nullptr, nullptr);
    m_dialog->show(CitationStyleDialog::InstalledTab);
    // Pointer moves reach the list only once the window is on screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
    auto *list = m_dialog->findChild<QListView *>(u"styleNameList"_s);
    // Finds a row by the start of its title and moves the pointer to the middle of it, without
    // clicking, so the current row does not change.
    const auto pointAt = [list](const QString &title) {
        const QModelIndexList rows = list->model()->match(
            list->model()->index(0, 0), Qt::DisplayRole, title, 1, Qt::MatchStartsWith);
        QTest::mouseMove(list->viewport(), list->visualRect(rows.value(0)).center());
    };
    // The pointer leaves this row for the next one at once, so the rest time does not pass here.
    // If merely touching a row were enough, apa.csl would turn up in the list.
    pointAt(u"American Psychological"_s);
    pointAt(u"Nature"_s);
    QTRY_COMPARE_WITH_TIMEOUT(prepared, QStringList({ u"nature.csl"_s }), 60000);
    // The selected style's row builds nothing more.
    pointAt(u"IEEE"_s);
    // Three times the rest time, so that a build started by resting here has time to be reported
    // before the list is compared again.
    QTest::qWait(CitationStyleDialog::RowRestMs * 3);
    QCOMPARE(prepared, QStringList({ u"nature.csl"_s }));
}

// Typing into the search field filters the list, and the current row moves off the rows filtered
// away: the user's style stays as it is, and the keys stay in the field rather than searching the
// list, where each letter would choose the style it lands on.
void TestCitationStyleDialog::typingASearchKeepsTheStyle()
{
    QTemporaryDir styles;
    // Several titles begin with letters of the word typed below. If the keys went to the list, its
    // keyboard search would jump to "Nature" for n, "Alpha" for a and "Taiwan Journal" for t.
    const QStringList titles = { u"Alpha"_s, u"Canadian Review"_s, u"Nature"_s, u"Taiwan Journal"_s,
        u"Turkish Journal"_s };
    for (const QString &title : titles) {
        QFile file(styles.filePath(title + u".csl"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(
            u"<style><info><title>%1</title><id>http://styles.example/%1</id></info></style>"_s
                .arg(title)
                .toUtf8());
    }
    m_dialog.reset();
    m_styles = std::make_unique<CslStyles>(QStringList { styles.path() });
    // Waits until all five styles are registered, so the selection below finds its style.
    QTRY_COMPARE(m_styles->installedCount(), titles.size());
    const QString alpha = u"http://styles.example/Alpha"_s;
    QVERIFY(m_styles->setSelectedStyleId(alpha, true));
    m_dialog
        = std::make_unique<CitationStyleDialog>(m_styles.get(), nullptr, nullptr, nullptr, nullptr);
    m_dialog->show(CitationStyleDialog::InstalledTab);
    // The application has a focus widget only while one of its windows is active, and the checks
    // below ask for it.
    QApplication::setActiveWindow(m_dialog.get());
    QVERIFY(QTest::qWaitForWindowActive(m_dialog.get()));
    auto *field = m_dialog->findChild<QLineEdit *>(u"installedSearchField"_s);
    QVERIFY(field);
    QTRY_COMPARE(QApplication::focusWidget(), field);

    for (const QChar letter : u"nature"_s) {
        // Sends each key to whatever holds the focus at that moment, not to the field by name. If
        // filtering moved the focus to the list, the next letters would go there and the field's
        // text would come out short.
        QTest::keyClick(QApplication::focusWidget(), letter.toLatin1());
        QCoreApplication::processEvents();
    }
    QCOMPARE(field->text(), u"nature"_s);
    QCOMPARE(QApplication::focusWidget(), field);
    QCOMPARE(m_styles->selectedStyleId(), alpha);
    // The editor row keeps its height on its own row as the filter takes rows away and gives
    // them back; no other row is left standing tall and empty.
    auto *list = m_dialog->findChild<QListView *>(u"styleNameList"_s);
    // Returns an empty string when all rows are as they should be and otherwise says what is
    // wrong, so a failing comparison prints the row and its heights.
    const auto checkRowHeights = [list] {
        int editors = 0;
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            const QModelIndex index = list->model()->index(row, 0);
            const QWidget *editor = list->indexWidget(index);
            editors += editor ? 1 : 0;
            // The row with the editor is as tall as the editor wants to be; every other row has
            // the plain height of 36.
            const int expected = editor ? editor->sizeHint().height() : rowHeight;
            if (list->visualRect(index).height() != expected)
                return u"row %1 is %2 high, not %3"_s.arg(row)
                    .arg(list->visualRect(index).height())
                    .arg(expected);
        }
        // Exactly one editor must be open, both while filtered and after the filter is gone.
        return editors == 1 ? QString() : u"%1 editor rows"_s.arg(editors);
    };
    QTRY_COMPARE(checkRowHeights(), QString());
    // Brings all rows back, and the editor's height must stay with its own row although the row
    // numbers shift.
    field->clear();
    QTRY_COMPARE(checkRowHeights(), QString());
    // The current row remains on the hit, while the selected style was found above to be still
    // "Alpha": the two are allowed to differ after a search.
    QCOMPARE(list->currentIndex().data().toString(), u"Nature"_s);
}

void TestCitationStyleDialog::typingASearchShowsTheFirstHits_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("firstHit");
    // Every third of the 60 styles is a journal, which makes 20 hits beginning with number 00.
    QTest::newRow("a few hits") << u"journal"_s << u"Journal of Styles 00"_s;
    // This hit is also the style selected beforehand, whereas the search for journals filters the
    // selected style away, so both cases are covered.
    QTest::newRow("one hit") << u"review of styles 58"_s << u"Review of Styles 58"_s;
}

// The list scrolled down to its end and a search typed: the hits are shown from the first one,
// not from where the long list was scrolled to.
void TestCitationStyleDialog::typingASearchShowsTheFirstHits()
{
    QFETCH(QString, typed);
    QFETCH(QString, firstHit);
    QTemporaryDir styles;
    for (int i = 0; i < 60; ++i) {
        // The number is padded to two digits, so sorting by title gives number order: 3 becomes
        // "03" and stands before "10".
        const QString title = (i % 3 == 0 ? u"Journal of Styles %1"_s : u"Review of Styles %1"_s)
                                  .arg(i, 2, 10, QChar(u'0'));
        QFile file(styles.filePath(u"style-%1.csl"_s.arg(i)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(
            u"<style><info><title>%1</title><id>http://styles.example/%2</id></info></style>"_s
                .arg(title)
                .arg(i)
                .toUtf8());
    }
    m_dialog.reset();
    m_styles = std::make_unique<CslStyles>(QStringList { styles.path() });
    QTRY_COMPARE(m_styles->installedCount(), 60);
    // 58 is not divisible by 3, so this is "Review of Styles 58", the last but one of the sorted
    // list; the selected row is far from the top from the start.
    QVERIFY(m_styles->setSelectedStyleId(u"http://styles.example/58"_s, true));
    m_dialog
        = std::make_unique<CitationStyleDialog>(m_styles.get(), nullptr, nullptr, nullptr, nullptr);
    m_dialog->show(CitationStyleDialog::InstalledTab);
    QApplication::setActiveWindow(m_dialog.get());
    QVERIFY(QTest::qWaitForWindowActive(m_dialog.get()));
    auto *list = m_dialog->findChild<QListView *>(u"styleNameList"_s);
    auto *field = m_dialog->findChild<QLineEdit *>(u"installedSearchField"_s);
    QVERIFY(list && field);
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    // Makes sure that the list is longer than its view; otherwise it could not show whether the
    // old scroll position is kept.
    QVERIFY(list->verticalScrollBar()->value() > 0);
    field->setFocus();
    QTest::keyClicks(field, typed);
    QCOMPARE(field->text(), typed);
    QTRY_VERIFY(list->model()->rowCount() > 0);
    // Lets the layout and scrolling set off by the filter finish before the position of the first
    // row is measured.
    QCoreApplication::processEvents();
    const QModelIndex first = list->model()->index(0, 0);
    QCOMPARE(first.data().toString(), firstHit);
    const QRect shown = list->visualRect(first);
    // visualRect() is relative to the viewport: a negative top means that the row begins above the
    // view, and a top at or past the height means that it lies below.
    QVERIFY2(shown.top() >= 0 && shown.top() < list->viewport()->height(),
        qPrintable(u"the first hit's row starts at %1"_s.arg(shown.top())));
    // Leaves a picture of the list beside the test program for a look by eye. It is overwritten by
    // each data row, and failing to write it fails the test.
    QVERIFY(list->grab().save(
        QDir(QCoreApplication::applicationDirPath()).filePath(u"style-dialog-search.png"_s)));
}

// Provides main() with a QApplication, which the widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestCitationStyleDialog)
#include "tst_CitationStyleDialog.moc"
