/*
 * Drives a real main window and checks what it shows, selects and stores for its sidebar entries,
 * its join link, its document selection and its preferences dialog. Tests get their window from
 * openWindow(), which swaps links, modal dialogs, file choosers and notices for hooks, so nothing
 * blocks on a user or leaves the program. Links land in m_opened, and a test that needs a dialog
 * to run puts its own function in m_exec. init() clears both before a test, and cleanup() closes
 * the window through the guarded pointer. Functions ending in _data supply the rows for the test
 * of the same name.
 */
#include "MainWindowTestSupport.h"
#include "RecordTestSupport.h"

#include <data/models/DocumentsModel.h>
#include <data/models/FiltersModel.h>
#include <data/models/FolderDocumentsFilter.h>
#include <data/records/Document.h>
#include <data/sidebar/NoOpFilter.h>
#include <data/sidebar/QuickstartFilter.h>
#include <data/sidebar/RecommendationsFilter.h>
#include <data/sidebar/ServicesFilter.h>
#include <data/store/DataStore.h>

#include <shared/GlobalSettings.h>
#include <shared/Locations.h>
#include <shared/Settings.h>

#include <ui/preferences/PreferencesDialog.h>
#include <ui/library/FiltersView.h>
#include <ui/mainwindow/MainWindow.h>
#include <ui/mainwindow/MainWindowForm.h>
#include <ui/mainwindow/WidgetFactory.h>

#include <common/SandboxedTestMain.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QPointer>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTcpServer>
#include <QTest>
#include <QUrlQuery>
#include <QWebEngineView>

#include <algorithm>

using namespace Qt::StringLiterals;

// Lets a list of types travel in a QVariant, which addColumn() and QFETCH need for the "selected"
// column of the documents type test.
Q_DECLARE_METATYPE(QList<Document::Type>)

class TestMainWindowPages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void quickstartFollowsTheFirstRun_data();
    void quickstartFollowsTheFirstRun();
    void noWebViewOutlivesTheWindow();
    void hidingCurrentRecommendationsSelectsTheLibraryFirst();
    void joinFormKeepsTheReferrerOneValue_data();
    void joinFormKeepsTheReferrerOneValue();
    void documentsTypeIsTheSharedType_data();
    void documentsTypeIsTheSharedType();
    void preferencesOpenAtTheRequestedPage();
    void pageAskedFromTheOpenPreferencesKeepsItsEdits();

private:
    MainWindow *openWindow();

    // Turns null by itself once the window is deleted, so cleanup() holds no dangling pointer
    // after a test that closed the window itself.
    QPointer<MainWindow> m_window;
    // One entry for each link the window asked to open: the URL and the number passed along with
    // it, in the order of the calls.
    QList<QPair<QUrl, int>> m_opened;
    // Plays the part of a dialog's modal run and gives its result. The tests' functions capture
    // their locals by reference, so one must not outlive its test.
    std::function<int(QDialog *)> m_exec;
};

void TestMainWindowPages::initTestCase()
{
    registerRecordTypes();
    // With Qt's test mode off, QStandardPaths resolves the ordinary locations instead of its
    // separate test ones.
    QStandardPaths::setTestModeEnabled(false);
    QVERIFY(MainWindowTestSupport::reserveHttpServerPort());
}

void TestMainWindowPages::init()
{
    MainWindowTestSupport::emptyDataLocation();
    m_opened.clear();
    // Drops a function left by the previous test, whose captured locals no longer exist.
    m_exec = nullptr;
}

void TestMainWindowPages::cleanup()
{
    MainWindowTestSupport::closeWindow(m_window);
}

// The hooks go in after the window has been opened, so they cover what a test asks of it from then
// on. They capture this object, whose lists and functions they read at the time of the call.
MainWindow *TestMainWindowPages::openWindow()
{
    MainWindow *window = MainWindowTestSupport::openWindow();
    m_window = window;
    MainWindow::DialogHooks hooks;
    hooks.openUrl = [this](const QUrl &url, int via) { m_opened.append({ url, via }); };
    // Looks m_exec up on each run, so a test may set it after opening the window. Without one the
    // result is 0, the value of QDialog::Rejected, as if the user had dismissed the dialog.
    hooks.exec = [this](QDialog *dialog) { return m_exec ? m_exec(dialog) : 0; };
    // A null name is what Qt's own file dialogs give when the user cancels.
    hooks.chooseFile
        = [](const QString &, const QString &, const QString &, bool) { return QString(); };
    hooks.notify = [](QMessageBox::Icon, const QString &, const QString &) {};
    window->setDialogHooks(hooks);
    return window;
}

void TestMainWindowPages::quickstartFollowsTheFirstRun_data()
{
    QTest::addColumn<bool>("firstRun");

    QTest::newRow("first run") << true;
    QTest::newRow("later run") << false;
}

void TestMainWindowPages::quickstartFollowsTheFirstRun()
{
    QFETCH(bool, firstRun);

    MainWindow *window = openWindow();
    QuickstartFilter *quickstart = window->filtersModel()->servicesFilter()->quickstartFilter();
    // Start from the opposite state, so that the call must change it.
    window->changeQuickstartVisibility(!firstRun);
    // Omitted is the reverse of visible: on the first run the entry was just hidden, so it must be
    // omitted here and shown after the next step.
    QCOMPARE(quickstart->isOmitted(), firstRun);

    // Has to be stored before showQuickstartIfNeeded(), whose outcome is expected to follow it.
    Settings::global()->setValue(Settings::General_FirstRun, firstRun);
    window->showQuickstartIfNeeded();
    QCOMPARE(quickstart->isOmitted(), !firstRun);
    QCOMPARE(Settings::global()->value(Settings::General_ShowQuickstart).toBool(), firstRun);
    // selectFilter() reports whether the entry could be made current, so on a later run the
    // omitted quick start must be refused.
    QCOMPARE(window->selectFilter(quickstart), firstRun);

    // The heading stays for the Literature Search entry beneath it, whatever the quick start.
    const QAbstractItemModel *sidebar = window->form()->foldersView->model();
    bool headingShown = false;
    for (int row = 0; row < sidebar->rowCount(); ++row) {
        // A row that carries no filter yields a null pointer, which the cast below passes through
        // as no match. Without a parent index the loop sees top-level rows, where the heading is
        // expected.
        const auto *entry = sidebar->index(row, 0).data(FiltersModel::FilterRole).value<Filter *>();
        headingShown = headingShown || qobject_cast<const ServicesFilter *>(entry);
    }
    QVERIFY(headingShown);
}

void TestMainWindowPages::noWebViewOutlivesTheWindow()
{
    // Counts over the whole application, not the window's children, so a view that has lost its
    // parent is still found.
    const auto webViews = [] {
        const QList<QWidget *> widgets = QApplication::allWidgets();
        return std::count_if(widgets.cbegin(), widgets.cend(),
            [](QWidget *widget) { return qobject_cast<QWebEngineView *>(widget); });
    };
    MainWindow *window = openWindow();
    window->showQuickstart();
    QTRY_VERIFY(webViews() > 0);
    // The welcome page's view leaves its frame while the documents are shown.
    QVERIFY(window->selectFilter(window->filtersModel()->allDocumentsFilter()));

    // Closes ahead of cleanup(), because the count is wanted while the test is still running.
    MainWindowTestSupport::closeWindow(m_window);
    // Pages left behind would still be there when their web profile goes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(webViews(), 0);
}

void TestMainWindowPages::hidingCurrentRecommendationsSelectsTheLibraryFirst()
{
    // Starts without a stored choice. The entry and its menu action then stay hidden until
    // recommendations are enabled, and a stored "false" would keep the entry hidden even then.
    Settings::global()->remove(Settings::View_Recommendations);
    MainWindow *window = openWindow();
    RecommendationsFilter *entry
        = window->filtersModel()->servicesFilter()->recommendationsFilter();
    QAction *toggle = window->form()->actionToggleRecommendationsVisibility;
    QVERIFY(entry->isOmitted());
    QVERIFY(!toggle->isVisible());

    window->enableRecommendations();
    QVERIFY(!entry->isOmitted());
    QVERIFY(toggle->isVisible());
    QVERIFY(toggle->isChecked());
    QVERIFY(window->selectFilter(entry));
    QCOMPARE(window->documentsFilter()->filterObject(), entry);

    // Hides the entry while it is the current one. The documents list must move to some other
    // filter, not to null, and the omitted entry can no longer be selected.
    window->toggleRecommendationsVisibility();
    QVERIFY(window->documentsFilter()->filterObject() != entry);
    QVERIFY(window->documentsFilter()->filterObject());
    QVERIFY(entry->isOmitted());
    QVERIFY(!toggle->isChecked());
    QVERIFY(!window->selectFilter(entry));
    QCOMPARE(Settings::global()->value(Settings::View_Recommendations).toBool(), false);

    // The server enabling them again leaves the user's choice.
    window->enableRecommendations();
    QVERIFY(entry->isOmitted());
    QVERIFY(!toggle->isChecked());

    // Showing the entry again also makes it current, unlike enableRecommendations(), after which
    // the test has to select it itself.
    window->toggleRecommendationsVisibility();
    QVERIFY(!entry->isOmitted());
    QVERIFY(toggle->isChecked());
    QCOMPARE(window->documentsFilter()->filterObject(), entry);
    QCOMPARE(Settings::global()->value(Settings::View_Recommendations).toBool(), true);
}

void TestMainWindowPages::joinFormKeepsTheReferrerOneValue_data()
{
    QTest::addColumn<QString>("referrer");

    QTest::newRow("empty") << QString();
    // Put into the query unescaped, this would split into an empty value and a second item named
    // x.
    QTest::newRow("query delimiters") << u"&x=y"_s;
    // The "%26" must survive as three characters, not be decoded to "&", and an unescaped "#"
    // would cut the rest off as a fragment.
    QTest::newRow("escape and fragment") << u"a%26b#c+d"_s;
}

void TestMainWindowPages::joinFormKeepsTheReferrerOneValue()
{
    QFETCH(QString, referrer);

    Settings::global()->setValue(Settings::QuilleryWeb_Server, u"join.example.org"_s);
    MainWindow *window = openWindow();
    window->showJoinQuilleryForm(referrer);

    QCOMPARE(m_opened.size(), 1);
    const QUrl url = m_opened.first().first;
    QCOMPARE(m_opened.first().second, -1);
    QCOMPARE(url.scheme(), u"https"_s);
    QCOMPARE(url.host(), u"join.example.org"_s);
    QCOMPARE(url.path(), u"/join/"_s);
    QVERIFY(url.fragment().isEmpty());
    const QUrlQuery query(url);
    // Holds for the empty referrer too: the key stays in the query with an empty value.
    QCOMPARE(query.queryItems().size(), 1);
    QVERIFY(query.hasQueryItem(u"trackingUrl"_s));
    // Fully decoded, since the default form may leave some characters percent-encoded and would
    // then differ from the raw text.
    QCOMPARE(query.queryItemValue(u"trackingUrl"_s, QUrl::FullyDecoded), referrer);
    Settings::global()->remove(Settings::QuilleryWeb_Server);
}

void TestMainWindowPages::documentsTypeIsTheSharedType_data()
{
    QTest::addColumn<QList<Document::Type>>("selected");
    QTest::addColumn<int>("expected");

    QTest::newRow("none selected") << QList<Document::Type> {} << int(Document::Generic);
    QTest::newRow("one book") << QList<Document::Type> { Document::Book } << int(Document::Book);
    QTest::newRow("equal") << QList<Document::Type> { Document::Thesis, Document::Thesis }
                           << int(Document::Thesis);
    QTest::newRow("mixed") << QList<Document::Type> { Document::Book, Document::Thesis }
                           << int(Document::Generic);
    // The first two agree, so a comparison that stopped early would answer Book instead of
    // Generic.
    QTest::newRow("differs last") << QList<Document::Type> { Document::Book, Document::Book,
        Document::Thesis } << int(Document::Generic);
}

void TestMainWindowPages::documentsTypeIsTheSharedType()
{
    QFETCH(QList<Document::Type>, selected);
    QFETCH(int, expected);

    MainWindow *window = openWindow();
    QList<Document::Pointer> documents = titledDocuments(int(selected.size()) + 1);
    for (int i = 0; i < selected.size(); ++i)
        documents.at(i)->setType(selected.at(i));
    // One more of another type that stays unselected.
    documents.last()->setType(Document::Patent);
    {
        // The transaction ends with this block, before the test starts waiting for the rows.
        DataStore::Transaction transaction(window->dataStore());
        window->addDocumentsToAllDocuments(documents);
    }
    QTableView *table = window->form()->documentsView;
    QTRY_COMPARE(table->model()->rowCount(), documents.size());
    // Clears whatever the table selected on its own, so that the count below covers just the rows
    // chosen here.
    table->selectionModel()->clear();
    for (int row = 0; row < table->model()->rowCount(); ++row) {
        const QModelIndex index = table->model()->index(row, 0);
        // Rows are matched by the document they hold, as the table's order need not be that of the
        // list.
        const auto document = index.data(DocumentsModel::DocumentRole).value<Document::Pointer>();
        if (document && document != documents.last())
            table->selectionModel()->select(
                index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    QCOMPARE(window->selectedDocuments().size(), selected.size());
    QCOMPARE(int(window->documentsType()), expected);
}

void TestMainWindowPages::preferencesOpenAtTheRequestedPage()
{
    MainWindow *window = openWindow();
    QString page;
    int runs = 0;
    // The page name is read inside the run, while the dialog stands as the window set it up. The
    // counter proves that both requests ran the dialog.
    m_exec = [&](QDialog *dialog) {
        ++runs;
        auto *preferences = qobject_cast<PreferencesDialog *>(dialog);
        page = preferences->tabWidget()->tabText(preferences->tabWidget()->currentIndex());
        return int(QDialog::Accepted);
    };
    window->showPreferencesDialog(PreferencesDialog::FolderMonitoringTab);
    QCOMPARE(page, u"Watched Folders"_s);
    PreferencesDialog *first = window->preferencesDialog();
    window->showPreferencesDialog(PreferencesDialog::ProxySettingsTab);
    QCOMPARE(page, u"Connection"_s);
    // Kept and reused.
    QCOMPARE(window->preferencesDialog(), first);
    QCOMPARE(runs, 2);

    // The dialog signs up through the window.
    Q_EMIT first->showJoinQuilleryForm(u"preferences"_s);
    QCOMPARE(m_opened.size(), 1);
    QCOMPARE(QUrlQuery(m_opened.first().first).queryItemValue(u"trackingUrl"_s), u"preferences"_s);
}

// The account page's proxy link asks the window for the proxy settings while Options is open: the
// open dialog turns to that page, runs once, and keeps what was typed on its other pages.
void TestMainWindowPages::pageAskedFromTheOpenPreferencesKeepsItsEdits()
{
    MainWindow *window = openWindow();
    int runs = 0;
    QString page;
    bool edited = false;
    m_exec = [&](QDialog *dialog) {
        // As the dialog's own exec() answers a second run while it runs.
        if (++runs > 1)
            return -1;
        auto *preferences = qobject_cast<PreferencesDialog *>(dialog);
        // The hook replaces exec(), which would have shown the dialog, so it is shown by hand to
        // count as open.
        preferences->show();
        preferences->selectTab(PreferencesDialog::BibtexSettingsTab);
        auto *escape = preferences->findChild<QCheckBox *>(u"escapeSpecialCharsBox"_s);
        // Flipped rather than set to a fixed state, so it is a change whatever the stored
        // preference was.
        escape->setChecked(!escape->isChecked());
        // A nested request, made while the outer one below is still inside this function. Running
        // the dialog again would raise the counter to 2 and fail the check after the outer call.
        window->showPreferencesDialog(PreferencesDialog::ProxySettingsTab);
        page = preferences->tabWidget()->tabText(preferences->tabWidget()->currentIndex());
        edited = preferences->hasChanges();
        preferences->hide();
        return int(QDialog::Rejected);
    };
    window->showPreferencesDialog(PreferencesDialog::AccountDetailsTab);
    QCOMPARE(runs, 1);
    QCOMPARE(page, u"Connection"_s);
    QVERIFY(edited);
}

// Supplies the program's main(). The moc file is included after it because the Q_OBJECT class is
// declared in this source and not in a header.
QUILLERY_SANDBOXED_TEST_MAIN(TestMainWindowPages)
#include "tst_MainWindowPages.moc"
