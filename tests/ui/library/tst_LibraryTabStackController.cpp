/*
 * Checks how a stack of pages and a sidebar selection are kept in step by one controller. The
 * tests act through showWidget, hideWidget and the sidebar's selection model, then read the
 * outcome from the stack and that model. Showing a page other than the library page puts the
 * sidebar selection aside, and going back to the library page restores it or takes the newly
 * chosen entry. The last test stands apart and looks at the text and flags of a loading
 * notification.
 */
#include <ui/library/LibraryTabStackController.h>
#include <ui/library/LoadDataStoreNotification.h>

#include <QListView>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A sidebar of three entries beside a stack holding the library page.
struct Tab
{
    QWidget window;
    QStandardItemModel model { 3, 1 };
    QListView *sidebar = new QListView(&window);
    QStackedWidget *stack = new QStackedWidget(&window);
    QWidget *libraryPage = new QWidget(stack);
    QWidget *browserPage = new QWidget(&window);
    // Declared last and so destroyed first, while the stack, sidebar and page it was given still
    // exist.
    std::unique_ptr<LibraryTabStackController> controller;

    Tab()
    {
        sidebar->setModel(&model);
        stack->addWidget(libraryPage);
        controller
            = std::make_unique<LibraryTabStackController>(stack, sidebar, libraryPage, nullptr);
    }
    void select(int row)
    {
        // ClearAndSelect replaces the old selection, so the comparisons below can expect exactly
        // one index.
        sidebar->selectionModel()->select(model.index(row, 0), QItemSelectionModel::ClearAndSelect);
    }
    QModelIndexList selected() const { return sidebar->selectionModel()->selectedIndexes(); }
};

} // namespace

class TestLibraryTabStackController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void anotherPageClearsAndRestoresTheSidebarSelection();
    void selectingAnEntryBringsTheLibraryPageBack();
    void showingAnotherPageTwiceKeepsTheFirstSavedSelection();
    void hidingUnknownWidgetsChangesNothing();
    void loadingNotificationNamesTheAccount();
};

void TestLibraryTabStackController::anotherPageClearsAndRestoresTheSidebarSelection()
{
    Tab tab;
    tab.select(1);
    tab.controller->showWidget(tab.browserPage);
    QVERIFY(tab.controller->isCurrentWidget(tab.browserPage));
    QVERIFY(tab.selected().isEmpty());

    tab.controller->showWidget(tab.libraryPage);
    QCOMPARE(tab.selected(), QModelIndexList { tab.model.index(1, 0) });
}

void TestLibraryTabStackController::selectingAnEntryBringsTheLibraryPageBack()
{
    Tab tab;
    tab.select(0);
    tab.controller->showWidget(tab.browserPage);
    // The selection is empty by now, with row 0 put aside. Choosing row 2 must win over that saved
    // row, not be overwritten by it on the way back.
    tab.select(2);
    QVERIFY(tab.controller->isCurrentWidget(tab.libraryPage));
    QCOMPARE(tab.selected(), QModelIndexList { tab.model.index(2, 0) });
}

void TestLibraryTabStackController::showingAnotherPageTwiceKeepsTheFirstSavedSelection()
{
    Tab tab;
    // Declared after tab, so it is destroyed before the stack. In the other order a stack that had
    // become its parent would delete an object it does not own.
    QWidget other;
    tab.select(1);
    tab.controller->showWidget(tab.browserPage);
    // The sidebar is already cleared here. Saving the selection again at this step would replace
    // row 1 with nothing.
    tab.controller->showWidget(&other);
    tab.controller->showWidget(tab.libraryPage);
    QCOMPARE(tab.selected(), QModelIndexList { tab.model.index(1, 0) });
}

void TestLibraryTabStackController::hidingUnknownWidgetsChangesNothing()
{
    Tab tab;
    QWidget stranger;
    tab.controller->showWidget(tab.browserPage);
    // Counted after browserPage was shown, so it includes that page and the final hideWidget must
    // lower it by exactly one.
    const int pages = tab.stack->count();
    tab.controller->hideWidget(&stranger);
    tab.controller->hideWidget(nullptr);
    tab.controller->showWidget(nullptr);
    QCOMPARE(tab.stack->count(), pages);
    tab.controller->hideWidget(tab.browserPage);
    QCOMPARE(tab.stack->count(), pages - 1);
    QVERIFY(tab.stack->indexOf(tab.browserPage) < 0);
}

void TestLibraryTabStackController::loadingNotificationNamesTheAccount()
{
    const LoadDataStoreNotification notification(u"ann@example.org"_s);
    QCOMPARE(notification.text(), u"Loading database for 'ann@example.org'"_s);
    QVERIFY(!notification.isBusy());
    QVERIFY(notification.icon().isNull());
}

QTEST_MAIN(TestLibraryTabStackController)
#include "tst_LibraryTabStackController.moc"
