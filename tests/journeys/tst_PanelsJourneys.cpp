#include "JourneySupport.h"

#include <common/SandboxedTestMain.h>
#include <ui/details/ExpandingTextEdit.h>
#include <ui/dialogs/SplitterHandleToggle.h>
#include <ui/dialogs/SplitterToggle.h>
#include <ui/dialogs/WidgetFilterQuickshare.h>
#include <ui/library/statusbar/StatusBar.h>

#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QSplitter>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace Journey;

// The arrow on the edge of the details pane hides the pane and brings it back at the width it
// had, also after a restart; the status bar keeps its filter button under the sidebar and shows
// the window's messages; that button folds the sidebar's value list away and brings it back. The
// list keeps the layout chosen in the View menu from one run to the next. The status bar's divider
// stands under the sidebar's edge, wherever the user left that edge.
class TestPanelsJourneys : public Journey::Test
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void detailsPaneArrow();
    void filterButton();
    void listLayoutAfterARestart();
    void movedColumnStaysAfterTheCitationsAndARestart();
    void columnsChosenInTheHeaderMenuStayAfterARestart();
    void statusBarDividerFollowsTheSidebar();
    void longWordsFillTheLinesOfTheirFields();

private:
    QTemporaryDir m_home;
};

namespace {

SplitterToggle *detailsSplitter(MainWindow *window)
{
    return window->findChild<SplitterToggle *>(u"rightPaneSplitter"_s);
}

// A click on the arrow in the middle of the handle before the details pane.
void clickArrow(SplitterToggle *splitter)
{
    auto *handle = qobject_cast<SplitterHandleToggle *>(splitter->handle(1));
    QVERIFY(handle);
    const QPoint arrow(handle->width() / 2, handle->height() / 2);
    QTest::mouseMove(handle, arrow);
    QTest::mouseClick(handle, Qt::LeftButton, {}, arrow);
    QTest::qWait(100);
}

} // namespace

void TestPanelsJourneys::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(prepareProgram());
}

void TestPanelsJourneys::detailsPaneArrow()
{
    useDataDirectory(m_home.filePath(u"library"_s));
    Settings::global()->remove(Settings::View_SplitterBeforeHide);
    Program program;
    QVERIFY(program.start());
    MainWindow *window = program.window();
    const Inputs inputs = copyInputs(QFINDTESTDATA("data"), m_home.filePath(u"inputs"_s));
    QVERIFY(importList(program, inputs.bibtex, int(bibtexTitles().size())));
    QVERIFY(clickTitle(program.table(), bibtexTitles().first()));

    // The status bar: the filter button under the sidebar, the window's messages beside it.
    auto *bar = qobject_cast<StatusBar *>(window->statusBar());
    QVERIFY(bar);
    QCOMPARE(bar->mode(), StatusBar::NormalMode);
    QTRY_VERIFY(bar->leftAlignedWidget() && bar->leftAlignedWidget()->isVisible());
    QVERIFY(window->findChild<QWidget *>(u"statusBarFiltersButton"_s)->isVisible());
    QVERIFY(bar->grab().save(
        QCoreApplication::applicationDirPath() + u"/panels-journey-status-bar.png"_s));

    SplitterToggle *splitter = detailsSplitter(window);
    QVERIFY(splitter);
    QVERIFY(splitter->isCollapsablePaneVisible());
    const int mainWidth = splitter->sizes().first();
    QVERIFY(screenshot(window, u"panels-journey-details-shown.png"_s));

    clickArrow(splitter);
    QVERIFY(!splitter->isCollapsablePaneVisible());
    QVERIFY(screenshot(window, u"panels-journey-details-hidden.png"_s));

    clickArrow(splitter);
    QVERIFY(splitter->isCollapsablePaneVisible());
    QCOMPARE(splitter->sizes().first(), mainWidth);

    // Hidden again and the program restarted: the arrow brings it back at the same width.
    clickArrow(splitter);
    QVERIFY(!splitter->isCollapsablePaneVisible());
    QVERIFY(program.restart());
    window = program.window();
    splitter = detailsSplitter(window);
    QVERIFY(splitter);
    QCOMPARE(splitter->rememberedWidth(), mainWidth);
    if (!splitter->isCollapsablePaneVisible())
        clickArrow(splitter);
    QVERIFY(splitter->isCollapsablePaneVisible());
    QVERIFY(screenshot(window, u"panels-journey-details-after-restart.png"_s));
}

void TestPanelsJourneys::filterButton()
{
    useDataDirectory(m_home.filePath(u"filter-library"_s));
    Program program;
    QVERIFY(program.start());
    MainWindow *window = program.window();
    WidgetFilterQuickshare *switcher = program.form()->filterOrQuickshare;
    auto *button = window->findChild<QPushButton *>(u"statusBarFiltersButton"_s);
    QVERIFY(switcher && button);
    QTRY_VERIFY(switcher->isVisible());
    QVERIFY(button->isChecked());

    // The button of the shown list folds it away, and brings it back.
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_VERIFY(!switcher->isVisible());
    QVERIFY(!button->isChecked());
    QVERIFY(screenshot(window, u"panels-journey-filters-folded.png"_s));
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_VERIFY(switcher->isVisible());
    QVERIFY(button->isChecked());
    QCOMPARE(switcher->visibleWidget(), WidgetFilterQuickshare::FilterWidget);

    // Without quick share the list is there after a restart, even when it was folded away.
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_VERIFY(!switcher->isVisible());
    QVERIFY(program.restart());
    switcher = program.form()->filterOrQuickshare;
    QTRY_VERIFY(switcher->isVisible());
    QVERIFY(program.window()->findChild<QPushButton *>(u"statusBarFiltersButton"_s)->isChecked());
}

void TestPanelsJourneys::listLayoutAfterARestart()
{
    useDataDirectory(m_home.filePath(u"layout-library"_s));
    Program program;
    QVERIFY(program.start());
    Ui_MainWindow *form = program.form();
    QCOMPARE(program.table()->viewMode(), DocumentsView::TableView);
    QVERIFY(chooseMenuEntry(program.window(), form->menuView, form->actionViewAsCitations));
    QCOMPARE(program.table()->viewMode(), DocumentsView::CitationsView);

    QVERIFY(program.restart());
    form = program.form();
    QCOMPARE(program.table()->viewMode(), DocumentsView::CitationsView);
    QVERIFY(form->actionViewAsCitations->isChecked());
    QVERIFY(!form->actionViewAsTable->isChecked());

    // And back to the table, which the next run shows too.
    QVERIFY(chooseMenuEntry(program.window(), form->menuView, form->actionViewAsTable));
    QVERIFY(program.restart());
    QCOMPARE(program.table()->viewMode(), DocumentsView::TableView);
    QVERIFY(program.form()->actionViewAsTable->isChecked());
}

// With the list's column menu switched on, the user drags the Year column's heading before the
// Title column; the columns stay so after a look at the citations and after a restart, and the
// list stays sorted by the column the user chose.
void TestPanelsJourneys::movedColumnStaysAfterTheCitationsAndARestart()
{
    useDataDirectory(m_home.filePath(u"columns-library"_s));
    Settings::global()->setValue(Settings::Feature_DocumentsViewHeaderMenu, true);
    Program program;
    QVERIFY(program.start());
    const Inputs inputs = copyInputs(QFINDTESTDATA("data"), m_home.filePath(u"column-inputs"_s));
    QVERIFY(importList(program, inputs.bibtex, int(bibtexTitles().size())));
    DocumentsView *table = program.table();
    QCOMPARE(table->viewMode(), DocumentsView::TableView);
    QHeaderView *header = table->horizontalHeader();
    const auto sectionCentre = [&](Document::Field field) {
        const int logical = table->fieldColumn(field);
        return QPoint(header->sectionViewportPosition(logical) + header->sectionSize(logical) / 2,
            header->height() / 2);
    };
    const auto shownBefore = [&](Document::Field first, Document::Field second) {
        const QList<Document::Field> shown = table->visualCurrentColumns();
        return shown.contains(first) && shown.indexOf(first) < shown.indexOf(second);
    };
    QVERIFY(shownBefore(Document::TitleField, Document::YearField));

    // A click on the Title heading sorts by title; then Year is dragged onto the Title heading.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, sectionCentre(Document::TitleField));
    QTRY_COMPARE(
        table->visualCurrentColumns().value(header->visualIndex(header->sortIndicatorSection())),
        Document::TitleField);
    const Qt::SortOrder order = header->sortIndicatorOrder();
    const QPoint from = sectionCentre(Document::YearField);
    const QPoint to = sectionCentre(Document::TitleField) - QPoint(10, 0);
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(header->viewport(), from - QPoint(20, 0));
    QTest::mouseMove(header->viewport(), to);
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, to);
    QTRY_VERIFY(shownBefore(Document::YearField, Document::TitleField));
    QTest::qWait(300);

    Ui_MainWindow *form = program.form();
    QVERIFY(chooseMenuEntry(program.window(), form->menuView, form->actionViewAsCitations));
    QVERIFY(chooseMenuEntry(program.window(), form->menuView, form->actionViewAsTable));
    QCOMPARE(table->viewMode(), DocumentsView::TableView);
    QVERIFY(shownBefore(Document::YearField, Document::TitleField));
    QCOMPARE(
        table->visualCurrentColumns().value(header->visualIndex(header->sortIndicatorSection())),
        Document::TitleField);
    QCOMPARE(header->sortIndicatorOrder(), order);
    QVERIFY(screenshot(program.window(), u"panels-journey-year-before-title.png"_s));

    QVERIFY(program.restart());
    table = program.table();
    QCOMPARE(table->viewMode(), DocumentsView::TableView);
    QVERIFY(shownBefore(Document::YearField, Document::TitleField));
    Settings::global()->remove(Settings::Feature_DocumentsViewHeaderMenu);
}

// With the list's column menu switched on, the user shows the Issue / Volume column and hides the
// Added column through the menu of the list's heading; the next run shows the columns chosen.
void TestPanelsJourneys::columnsChosenInTheHeaderMenuStayAfterARestart()
{
    useDataDirectory(m_home.filePath(u"column-menu-library"_s));
    Settings::global()->setValue(Settings::Feature_DocumentsViewHeaderMenu, true);
    Settings::global()->remove(Settings::View_DocumentsColumnsTableView);
    Settings::global()->remove(Settings::View_DocumentsMenu);
    Program program;
    QVERIFY(program.start());
    const Inputs inputs = copyInputs(QFINDTESTDATA("data"), m_home.filePath(u"menu-inputs"_s));
    QVERIFY(importList(program, inputs.bibtex, int(bibtexTitles().size())));
    DocumentsView *table = program.table();
    QCOMPARE(table->viewMode(), DocumentsView::TableView);
    const auto chooseInHeaderMenu = [&table](const QString &entry) {
        QHeaderView *header = table->horizontalHeader();
        const QPoint at(header->sectionViewportPosition(0) + 5, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::RightButton, {}, at);
        QContextMenuEvent event(
            QContextMenuEvent::Mouse, at, header->viewport()->mapToGlobal(at), Qt::NoModifier);
        QApplication::sendEvent(header->viewport(), &event);
        QMenu *menu = nullptr;
        if (!QTest::qWaitFor(
                [&menu] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())); },
                2000))
            return false;
        const QList<QAction *> actions = menu->actions();
        const auto found = std::find_if(actions.cbegin(), actions.cend(),
            [&entry](const QAction *action) { return action->text() == entry; });
        if (found == actions.cend()) {
            menu->close();
            return false;
        }
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(*found).center());
        return QTest::qWaitFor([menu] { return !menu->isVisible(); }, 2000);
    };
    QVERIFY(chooseInHeaderMenu(u"Issue / Volume"_s));
    QTRY_VERIFY(table->visualCurrentColumns().contains(Document::IssueField));
    QVERIFY(chooseInHeaderMenu(u"Added"_s));
    QTRY_VERIFY(!table->visualCurrentColumns().contains(Document::AddedField));
    const QList<Document::Field> chosen = table->visualCurrentColumns();
    QTest::qWait(300);
    QVERIFY(screenshot(program.window(), u"panels-journey-columns-chosen.png"_s));

    QVERIFY(program.restart());
    QCOMPARE(program.table()->visualCurrentColumns(), chosen);
    Settings::global()->remove(Settings::Feature_DocumentsViewHeaderMenu);
}

void TestPanelsJourneys::statusBarDividerFollowsTheSidebar()
{
    useDataDirectory(m_home.filePath(u"divider-library"_s));
    Program program;
    QVERIFY(program.start());
    auto *bar = qobject_cast<StatusBar *>(program.window()->statusBar());
    QSplitter *sidebar = program.form()->leftPaneSplitter;
    QVERIFY(bar && sidebar);
    QTRY_VERIFY(program.window()->isReady());
    QCOMPARE(bar->footerDividerPosition(), sidebar->sizes().first());

    // The sidebar's edge dragged 80 pixels to the right.
    QWidget *handle = sidebar->handle(1);
    const QPoint grip(handle->width() / 2, handle->height() / 2);
    QTest::mousePress(handle, Qt::LeftButton, {}, grip);
    QTest::mouseMove(handle, grip + QPoint(40, 0));
    QTest::mouseMove(handle, grip + QPoint(80, 0));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(80, 0));
    const int width = sidebar->sizes().first();
    QVERIFY(width > 200);
    QCOMPARE(bar->footerDividerPosition(), width);

    QVERIFY(program.restart());
    bar = qobject_cast<StatusBar *>(program.window()->statusBar());
    sidebar = program.form()->leftPaneSplitter;
    QTRY_VERIFY(program.window()->isReady());
    QCOMPARE(sidebar->sizes().first(), width);
    QCOMPARE(bar->footerDividerPosition(), width);
}

QUILLERY_SANDBOXED_TEST_MAIN(TestPanelsJourneys)
// A title and a journal each one word longer than the details pane is wide: shown broken over
// the lines the pane makes room for, not cut on the first line above empty ones.
void TestPanelsJourneys::longWordsFillTheLinesOfTheirFields()
{
    useDataDirectory(m_home.filePath(u"library-long-words"_s));
    const QString list = m_home.filePath(u"long-words.bib"_s);
    QFile file(list);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("@article{long, title = {" + QByteArray("Supercalifragilistic").repeated(15)
        + "}, journal = {" + QByteArray("Journalofunbrokenwords").repeated(10)
        + "}, author = {Ayers, Ruth}, year = {2021}}\n");
    file.close();
    Program program;
    QVERIFY(program.start());
    MainWindow *window = program.window();
    skipTips(window);
    QVERIFY(importList(program, list, 1));
    QVERIFY(clickRow(program.table(), 0));
    for (const QString &name :
        { u"documentEditorTitleEdit"_s, u"documentEditorPublicationEdit"_s }) {
        auto *field = window->findChild<ExpandingTextEdit *>(name);
        QVERIFY(field);
        QTRY_VERIFY(field->isVisible() && field->lineCount() > 1 && !field->hasFocus());
        QTest::qWait(100);
        const QImage shown = field->viewport()->grab().toImage();
        const QRgb background = shown.pixel(shown.width() - 1, shown.height() - 1);
        int lowestInk = -1;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                if (qGray(shown.pixel(x, y)) < qGray(background) - 80) {
                    lowestInk = y;
                    break;
                }
            }
        }
        const int lines = std::min(field->lineCount(), field->maximumExpandLines());
        QVERIFY2(lowestInk >= (lines - 1) * field->fontMetrics().lineSpacing(),
            qPrintable(u"%1: ink down to %2 px of %3 lines"_s.arg(name).arg(lowestInk).arg(lines)));
    }
    QVERIFY(screenshot(window, u"journey-long-words-pane.png"_s));
}

#include "tst_PanelsJourneys.moc"
