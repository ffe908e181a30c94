/*
 * Builds two notice panels on their own, sets them up through their setters and reads the result
 * from child widgets found by object name, so those names are part of what the tests rely on.
 * Functions ending in _data supply rows, and Qt Test runs the function of the same name once for
 * each row. Search results are reported by calling the panel directly, and button clicks are
 * observed with signal spies, so no real search takes place.
 */
#include <common/SandboxedTestMain.h>
#include <ui/details/DocumentDetailsReviewPanel.h>
#include <ui/details/DocumentSimpleActionPanel.h>
#include <ui/details/LookupWidget.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

class TestDetailsNoticePanels : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void reviewText_data();
    void reviewText();
    void readOnlyShowsOnlyTheText();
    void searchDisablesTheButtonUntilAnswered_data();
    void searchDisablesTheButtonUntilAnswered();
    void reviewButtonsSignal();
    void simpleActionPanel();
};

void TestDetailsNoticePanels::reviewText_data()
{
    QTest::addColumn<QString>("provider");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("button");
    QTest::newRow("with provider") << u"The Catalogue"_s << true
                                   << u"These details need reviewing. You can mark them as "
                                      "correct, or search by title on The Catalogue."_s
                                   << u"Search by Title"_s;
    // An empty name is not a special case: the sentence is still built and ends in "on ." with
    // nothing before the full stop.
    QTest::newRow("empty provider name")
        << QString() << true
        << u"These details need reviewing. You can mark them as correct, or search by title on ."_s
        << u"Search by Title"_s;
    // The provider is still set here, yet neither the text nor the button may mention a title
    // search once the flag is off.
    QTest::newRow("search off") << u"The Catalogue"_s << false
                                << u"These details need reviewing."_s << u"Search"_s;
}

void TestDetailsNoticePanels::reviewText()
{
    QFETCH(QString, provider);
    QFETCH(bool, enabled);
    QFETCH(QString, text);
    QFETCH(QString, button);
    DocumentDetailsReviewPanel panel;
    panel.setSearchProvider(provider);
    panel.setSearchByTitleEnabled(enabled);
    QCOMPARE(panel.findChild<QLabel *>(u"detailsLabel"_s)->text(), text);
    auto *searchButton = panel.findChild<QPushButton *>(u"searchButton"_s);
    QCOMPARE(searchButton->text(), button);
    QCOMPARE(searchButton->isEnabled(), enabled);
}

void TestDetailsNoticePanels::readOnlyShowsOnlyTheText()
{
    DocumentDetailsReviewPanel panel;
    panel.setSearchByTitleEnabled(false);
    panel.setReadOnly(true);
    // isVisible() is true only when a widget and its ancestors are shown. Without this call the
    // negative checks below would hold for a panel that hides nothing.
    panel.show();
    QVERIFY(panel.findChild<QLabel *>(u"detailsLabel"_s)->isVisible());
    QVERIFY(!panel.findChild<QPushButton *>(u"confirmButton"_s)->isVisible());
    QVERIFY(!panel.findChild<QPushButton *>(u"searchButton"_s)->isVisible());
    QVERIFY(!panel.findChild<LookupWidget *>(u"searchLookupWidget"_s)->isVisible());
    panel.grab().save(QCoreApplication::applicationDirPath() + u"/review-panel-read-only.png"_s);
    panel.setReadOnly(false);
    QVERIFY(panel.findChild<QPushButton *>(u"confirmButton"_s)->isVisible());
}

void TestDetailsNoticePanels::searchDisablesTheButtonUntilAnswered_data()
{
    QTest::addColumn<bool>("succeeded");
    QTest::newRow("succeeded") << true;
    QTest::newRow("failed") << false;
}

void TestDetailsNoticePanels::searchDisablesTheButtonUntilAnswered()
{
    QFETCH(bool, succeeded);
    DocumentDetailsReviewPanel panel;
    panel.setSearchByTitleEnabled(true);
    auto *searchButton = panel.findChild<QPushButton *>(u"searchButton"_s);
    auto *lookup = panel.findChild<LookupWidget *>(u"searchLookupWidget"_s);
    // Started by a direct call rather than a click, so the state change is tested apart from the
    // signal that asks for a search.
    panel.searchStarted();
    QVERIFY(!searchButton->isEnabled());
    QCOMPARE(lookup->state(), LookupWidget::Retrieving);
    if (succeeded)
        panel.searchSucceeded();
    else
        panel.searchFailed();
    // A failed search must free the button as well, or the user could not try again.
    QVERIFY(searchButton->isEnabled());
    QCOMPARE(lookup->state(), succeeded ? LookupWidget::Succeeded : LookupWidget::Failed);
}

void TestDetailsNoticePanels::reviewButtonsSignal()
{
    DocumentDetailsReviewPanel panel;
    // click() does nothing on a disabled button, so the search has to be enabled for the second
    // spy to count one.
    panel.setSearchByTitleEnabled(true);
    QSignalSpy confirmed(&panel, &DocumentDetailsReviewPanel::confirmDocumentClicked);
    QSignalSpy searched(&panel, &DocumentDetailsReviewPanel::searchByTitleClicked);
    panel.findChild<QPushButton *>(u"confirmButton"_s)->click();
    panel.findChild<QPushButton *>(u"searchButton"_s)->click();
    QCOMPARE(confirmed.count(), 1);
    QCOMPARE(searched.count(), 1);
}

void TestDetailsNoticePanels::simpleActionPanel()
{
    DocumentSimpleActionPanel panel;
    panel.setActionText(u"Three suggestions"_s);
    panel.setButton(true, u"Show"_s);
    panel.show();
    auto *button = panel.findChild<QPushButton *>(u"actionButton"_s);
    QCOMPARE(panel.findChild<QLabel *>(u"actionLabel"_s)->text(), u"Three suggestions"_s);
    QCOMPARE(button->text(), u"Show"_s);
    QSignalSpy triggered(&panel, &DocumentSimpleActionPanel::triggered);
    button->click();
    QCOMPARE(triggered.count(), 1);
    // The panel itself stays shown, so the button's invisibility comes from its own state.
    panel.setButton(false, u"Show"_s);
    QVERIFY(!button->isVisible());
}

// The moc output is included after the class because a Q_OBJECT class defined in a source file
// needs its meta-object code in the same unit.
QUILLERY_SANDBOXED_TEST_MAIN(TestDetailsNoticePanels)
#include "tst_DetailsNoticePanels.moc"
