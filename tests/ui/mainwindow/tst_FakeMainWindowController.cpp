/*
 * Checks that the fake controller records the commands given to it by method name, in call order,
 * and answers questions from values a test has set. Calls go in through the base class or the
 * meta-object as real callers would make them, and come out through calls(), callsForMethod() and
 * totalCount(). The record and the answers are separate state: reset() empties the first and
 * leaves the second.
 */
#include <ui/mainwindow/FakeMainWindowController.h>

#include <QTest>

using namespace Qt::StringLiterals;

class TestFakeMainWindowController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsWithDefaultAnswersAndNoCalls();
    void recordsCommandsInOrder();
    void resetForgetsCallsButKeepsAnswers();
};

void TestFakeMainWindowController::startsWithDefaultAnswersAndNoCalls()
{
    FakeMainWindowController controller;
    QVERIFY(controller.isDocumentPropertiesPaneVisible());
    QCOMPARE(controller.currentDocumentsCount(), 0);
    QCOMPARE(controller.currentContactsCount(), 0);
    QVERIFY(!controller.isWidgetVisible(u"documentsView"_s));
    QCOMPARE(controller.totalCount(), 0);
}

void TestFakeMainWindowController::recordsCommandsInOrder()
{
    FakeMainWindowController controller;
    // Calling through the base reference shows that the fake's overrides are reached, not just
    // methods of its own.
    BaseMainWindowController &base = controller;
    base.selectDocumentRow(2);
    base.showDocumentView();
    base.selectDocumentRow(0);
    QVERIFY(base.selectFilterBySlug(u"no-such-entry"_s));
    base.setDocumentPropertiesPaneVisibility(false);
    // Scripts call the operations by name.
    QVERIFY(QMetaObject::invokeMethod(&base, "selectMainTab", Q_ARG(int, 1)));
    // Not recorded.
    base.raiseWindow();
    base.useStyleId(u"https://example.org/style.csl"_s);
    base.selectFolderById(u"f"_s);

    // Repeated commands keep their places, so selectDocumentRow stands both first and third; the
    // three calls made last leave no entry.
    QCOMPARE(controller.calls(),
        QStringList({ u"selectDocumentRow"_s, u"showDocumentView"_s, u"selectDocumentRow"_s,
            u"selectFilterBySlug"_s, u"setDocumentPropertiesPaneVisibility"_s,
            u"selectMainTab"_s }));
    QCOMPARE(controller.callsForMethod(u"selectDocumentRow"_s), 2);
    QCOMPARE(controller.callsForMethod(u"raiseWindow"_s), 0);
    QCOMPARE(controller.totalCount(), 6);
    // The pane command is recorded and also changes the answer, which was true at the start.
    QVERIFY(!base.isDocumentPropertiesPaneVisible());
}

void TestFakeMainWindowController::resetForgetsCallsButKeepsAnswers()
{
    FakeMainWindowController controller;
    controller.setFakeWidgetVisible(u"mainToolBar"_s, true);
    controller.setFakeDocumentsCount(7);
    controller.setDocumentPropertiesPaneVisibility(false);
    // A name that is no controller method can be counted too; the return value is the new count.
    QCOMPARE(controller.incrementCount(u"custom"_s), 1);
    QCOMPARE(controller.incrementCount(u"custom"_s), 2);

    controller.reset();
    QCOMPARE(controller.totalCount(), 0);
    QVERIFY(controller.calls().isEmpty());
    QVERIFY(controller.isWidgetVisible(u"mainToolBar"_s));
    QCOMPARE(controller.currentDocumentsCount(), 7);
    QVERIFY(!controller.isDocumentPropertiesPaneVisible());
}

QTEST_GUILESS_MAIN(TestFakeMainWindowController)

#include "tst_FakeMainWindowController.moc"
