#include "JourneySupport.h"

#include <citationFormat/CslStyles.h>
#include <common/HttpTestServer.h>
#include <localData/AbbreviationsStore.h>
#include <ui/dialogs/CitationStyleDialog.h>
#include <ui/dialogs/NotificationBar.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace Journey;

// View › Citation Style › More Styles...: the user looks at every tab of the citation style
// dialog, chooses the journal abbreviation list that citations use, makes a list of its own,
// installs a style from an address, and finds it checked in the recently used styles of the menu.
class TestStyleDialogJourneys : public Journey::Test
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void tabsListsAndAStyleFromAnAddress();

private:
    QTemporaryDir m_home;
    HttpTestServer m_server;
};

namespace {

const QString addressStyleId = u"https://styles.example/styles/journal-of-addresses"_s;

QByteArray addressStyleFile()
{
    return u"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<style xmlns=\"http://purl.org/net/xbiblio/csl\" version=\"1.0\" class=\"in-text\">"
           "<info><title>Journal of Addresses &amp; Places</title><id>%1</id>"
           "<updated>2024-01-01T00:00:00+00:00</updated></info>"
           "<citation><layout><text variable=\"title\"/></layout></citation>"
           "<bibliography><layout><text variable=\"title\"/></layout></bibliography></style>\n"_s
               .arg(addressStyleId)
               .toUtf8();
}

bool saveScreenshot(QWidget *widget, const QString &name)
{
    return widget->grab().save(QCoreApplication::applicationDirPath() + u'/' + name);
}

QAction *menuEntry(QMenu *menu, const QString &text)
{
    const QList<QAction *> entries = menu->actions();
    for (QAction *entry : entries) {
        if (entry->text() == text || entry->objectName() == text)
            return entry;
    }
    return nullptr;
}

} // namespace

void TestStyleDialogJourneys::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(prepareProgram());
    QVERIFY(m_server.isListening());
    m_server.setResponse(u"/styles/journal-of-addresses.csl"_s,
        { addressStyleFile(), "application/vnd.citationstyles.style+xml", {} });
}

void TestStyleDialogJourneys::tabsListsAndAStyleFromAnAddress()
{
    const QString data = m_home.filePath(u"library"_s);
    useDataDirectory(data);
    // A list of the user's own, made on an earlier day.
    QVERIFY(QDir().mkpath(data + u"/publicationAbbreviations"_s));
    QFile list(data + u"/publicationAbbreviations/Zoology.txt"_s);
    QVERIFY(list.open(QIODevice::WriteOnly));
    list.write("Journal of Zoology\tJ. Zool.\n");
    list.close();
    Settings::global()->setValue(Settings::View_PublicationAbbreviationsList, QString());

    Program program;
    QVERIFY(program.start());
    MainWindow *window = program.window();
    QMenu *styleMenu = program.form()->menuCitationStyle;
    QVERIFY(chooseSubmenuEntry(window, program.form()->menuView, styleMenu,
        menuEntry(styleMenu, u"moreCitationStylesAction"_s)));
    CitationStyleDialog *dialog = nullptr;
    QTRY_VERIFY((dialog = window->findChild<CitationStyleDialog *>()) && dialog->isVisible());
    auto *tabs = dialog->findChild<QTabWidget *>(u"tabWidget"_s);
    QVERIFY(tabs);
    QCOMPARE(tabs->currentIndex(), int(CitationStyleDialog::InstalledTab));

    // A style looked for by name, typed as the keyboard finds the field: the rows narrow down,
    // every letter stays in the field, and the style in use stays until a row is chosen.
    auto *search = dialog->findChild<QLineEdit *>(u"installedSearchField"_s);
    QVERIFY(search);
    QTRY_COMPARE(QApplication::focusWidget(), search);
    const QString styleInUse = CslStyles::instance()->selectedStyleId();
    // First the long list paged down to its end, on its scroll bar's track.
    auto *styles = dialog->findChild<QListView *>(u"styleNameList"_s);
    QVERIFY(styles);
    QTRY_VERIFY(styles->model()->rowCount() > 20);
    QScrollBar *scroll = styles->verticalScrollBar();
    QTRY_VERIFY(scroll->isVisible() && scroll->maximum() > 0);
    QStyleOptionSlider option;
    option.initFrom(scroll);
    option.orientation = Qt::Vertical;
    option.minimum = scroll->minimum();
    option.maximum = scroll->maximum();
    option.sliderPosition = option.sliderValue = scroll->value();
    option.pageStep = scroll->pageStep();
    option.subControls = QStyle::SC_All;
    const QPoint handle
        = scroll->style()
              ->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, scroll)
              .center();
    const QPoint end(handle.x(), scroll->height() + 50);
    QTest::mousePress(scroll, Qt::LeftButton, {}, handle);
    for (int step = 1; step <= 8; ++step)
        QTest::mouseMove(scroll, handle + (end - handle) * step / 8);
    QTest::mouseRelease(scroll, Qt::LeftButton, {}, end);
    QCOMPARE(scroll->value(), scroll->maximum());
    QTest::mouseClick(search, Qt::LeftButton);
    QTRY_COMPARE(QApplication::focusWidget(), search);
    for (const QChar letter : u"nature"_s) {
        QTest::keyClick(QApplication::focusWidget(), letter.toLatin1());
        QTest::qWait(20);
    }
    QCOMPARE(search->text(), u"nature"_s);
    QCOMPARE(CslStyles::instance()->selectedStyleId(), styleInUse);
    // The hits are shown from the first, not from where the whole list was scrolled to.
    QTRY_VERIFY(styles->model()->rowCount() > 0);
    QTRY_VERIFY(styles->visualRect(styles->model()->index(0, 0)).top() >= 0);
    QVERIFY(saveScreenshot(dialog, u"style-dialog-search.png"_s));
    QTest::keyClick(search, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(search, Qt::Key_Delete);
    QVERIFY(search->text().isEmpty());

    // Every tab, clicked in turn.
    const QStringList pages { u"citationStylesInstalled"_s, u"citationStylesGetMoreStyles"_s,
        u"citationStylesAbbreviations"_s, u"citationStylesAbout"_s };
    for (int i = pages.size() - 1; i >= 0; --i) {
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(i).center());
        QTRY_COMPARE(tabs->currentWidget()->objectName(), pages.at(i));
        QTest::qWait(200);
        QVERIFY(saveScreenshot(dialog, u"style-dialog-%1.png"_s.arg(pages.at(i))));
    }

    // "Cite using" the user's list.
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {},
        tabs->tabBar()->tabRect(CitationStyleDialog::AbbreviationsTab).center());
    auto *citeUsing = dialog->findChild<QComboBox *>(u"citeUsingCombo"_s);
    QVERIFY(citeUsing);
    QTRY_VERIFY(citeUsing->isVisible());
    QCOMPARE(citeUsing->currentText(), u"Full Journal Name"_s);
    const int zoology = citeUsing->findText(u"Zoology"_s);
    QVERIFY(zoology > 0);
    QTest::mouseClick(citeUsing, Qt::LeftButton);
    QAbstractItemView *choices = citeUsing->view();
    QTRY_VERIFY(choices->isVisible());
    // A fresh popup ignores a release as quick as a double click.
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    const QRect entry = choices->visualRect(choices->model()->index(zoology, 0));
    QTest::mouseClick(choices->viewport(), Qt::LeftButton, {}, entry.center());
    QTRY_COMPARE(citeUsing->currentText(), u"Zoology"_s);
    QCOMPARE(Settings::global()->value(Settings::View_PublicationAbbreviationsList).toString(),
        u"Zoology"_s);
    QCOMPARE(CslStyles::instance()->abbreviationsStore()->currentList(), u"Zoology"_s);
    QVERIFY(saveScreenshot(dialog, u"style-dialog-abbreviation-list-chosen.png"_s));

    // A new list of its own, named in words: it is made and used at once. A name refused would
    // be asked for again; that prompt is cancelled.
    int prompts = 0;
    QTimer answer;
    answer.setInterval(300);
    connect(&answer, &QTimer::timeout, dialog, [&prompts] {
        auto *name = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
        if (!name)
            return;
        if (++prompts > 1) {
            name->reject();
            return;
        }
        QTest::keyClicks(name->findChild<QLineEdit *>(), u"Field Notes"_s);
        QTest::keyClick(name->findChild<QLineEdit *>(), Qt::Key_Return);
    });
    answer.start();
    citeUsing->setCurrentIndex(citeUsing->count() - 1);
    answer.stop();
    QCOMPARE(prompts, 1);
    QCOMPARE(citeUsing->currentText(), u"Field Notes"_s);
    QVERIFY(QFile::exists(data + u"/publicationAbbreviations/Field Notes.txt"_s));
    QCOMPARE(CslStyles::instance()->abbreviationsStore()->currentList(), u"Field Notes"_s);

    // A style from an address.
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {},
        tabs->tabBar()->tabRect(CitationStyleDialog::GetMoreStylesTab).center());
    auto *address = dialog->findChild<QLineEdit *>(u"styleUrl"_s);
    auto *download = dialog->findChild<QPushButton *>(u"download"_s);
    QVERIFY(address && download);
    QTRY_VERIFY(address->isVisible());
    QTest::mouseClick(address, Qt::LeftButton);
    // A mistyped address first: the failure shows above the list until the address changes.
    QTest::keyClicks(address, m_server.url(u"/styles/missing.csl"_s).toString());
    QTest::keyClick(address, Qt::Key_Return);
    auto *bar = dialog->findChild<NotificationBar *>(u"moreStyles_notificationBar"_s);
    QVERIFY(bar);
    QTRY_VERIFY(bar->currentNotification());
    QCOMPARE(bar->currentNotification()->text(), u"Page not found."_s);
    QTest::qWait(500);
    QVERIFY(saveScreenshot(dialog, u"style-dialog-address-not-found.png"_s));
    QTest::keyClick(address, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(address, m_server.url(u"/styles/journal-of-addresses.csl"_s).toString());
    QVERIFY(!bar->currentNotification());
    QTest::mouseClick(download, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(tabs->currentIndex(), int(CitationStyleDialog::InstalledTab), 20000);
    QTRY_COMPARE(CslStyles::instance()->selectedStyleId(), addressStyleId);
    QTest::qWait(200);
    QVERIFY(saveScreenshot(dialog, u"style-dialog-installed-from-address.png"_s));
    QTest::mouseClick(dialog->findChild<QPushButton *>(u"doneButton"_s), Qt::LeftButton);
    QTRY_VERIFY(!dialog->isVisible());
    QVERIFY(program.warnings.isEmpty());

    // The menu lists it among the recent styles, checked, its title read as it is: the
    // ampersand shown, not taken for a mnemonic.
    QVERIFY(openMenu(window, program.form()->menuView));
    QMenu *view = program.form()->menuView;
    QTest::mouseMove(view, view->actionGeometry(styleMenu->menuAction()).center());
    QTRY_VERIFY(styleMenu->isVisible());
    QAction *installed = nullptr;
    for (QAction *entry : styleMenu->actions()) {
        if (entry->data().toString() == addressStyleId)
            installed = entry;
    }
    QVERIFY(installed);
    QCOMPARE(installed->iconText(), u"Journal of Addresses & Places"_s);
    QVERIFY(installed->isChecked());
    QTest::qWait(200);
    QVERIFY(saveScreenshot(styleMenu, u"style-menu-recent-styles.png"_s));
    QTest::keyClick(styleMenu, Qt::Key_Escape);
    QTest::keyClick(view, Qt::Key_Escape);
    QTRY_VERIFY(!view->isVisible());
    QCOMPARE(Settings::global()->value(Settings::View_CitationStyle).toString(), addressStyleId);

    // "Journal Abbreviations..." opens the dialog on its abbreviations; Escape closes it and
    // keeps the style and the list. The pointer leaves the menu's place first, so that resting
    // it there again opens the submenu.
    QTest::mouseMove(window->centralWidget(), window->centralWidget()->rect().center());
    QVERIFY(chooseSubmenuEntry(window, program.form()->menuView, styleMenu,
        menuEntry(styleMenu, u"journalAbbreviationsAction"_s)));
    QTRY_VERIFY(dialog->isVisible());
    QCOMPARE(tabs->currentWidget()->objectName(), u"citationStylesAbbreviations"_s);
    QTRY_VERIFY(citeUsing->isVisible());
    QCOMPARE(citeUsing->currentText(), u"Field Notes"_s);
    QTest::keyClick(
        QApplication::focusWidget() ? QApplication::focusWidget() : dialog, Qt::Key_Escape);
    QTRY_VERIFY(!dialog->isVisible());
    QCOMPARE(CslStyles::instance()->selectedStyleId(), addressStyleId);
    QCOMPARE(Settings::global()->value(Settings::View_PublicationAbbreviationsList).toString(),
        u"Field Notes"_s);
    QVERIFY(program.warnings.isEmpty());
}

QTEST_MAIN(TestStyleDialogJourneys)
#include "tst_StyleDialogJourneys.moc"
