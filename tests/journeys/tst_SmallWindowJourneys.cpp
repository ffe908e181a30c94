#include "JourneySupport.h"

#include <common/SandboxedTestMain.h>
#include <ui/dialogs/SplitterToggle.h>

#include <QHeaderView>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace Journey;

// A window the user makes small and large again.
class TestSmallWindowJourneys : public Journey::Test
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void smallAndBackAgain();

private:
    QTemporaryDir m_home;
};

void TestSmallWindowJourneys::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(prepareProgram());
}

// The user makes the window small (800 by 600) and large again: the details pane keeps its
// review button in reach, and the list's columns come back at the widths they had, its first
// column in sight.
void TestSmallWindowJourneys::smallAndBackAgain()
{
    useDataDirectory(m_home.filePath(u"library"_s));
    Program program;
    QVERIFY(program.start());
    MainWindow *window = program.window();
    skipTips(window);
    const Inputs inputs = copyInputs(QFINDTESTDATA("data"), m_home.filePath(u"inputs"_s));
    QVERIFY(importInputs(program, inputs));
    DocumentsView *table = program.table();
    QVERIFY(clickTitle(table, paperTitles().first()));
    QHeaderView *header = table->horizontalHeader();
    const auto widths = [header] {
        QList<int> sizes;
        for (int section = 0; section < header->count(); ++section)
            sizes << (header->isSectionHidden(section) ? 0 : header->sectionSize(section));
        return sizes;
    };
    QTest::qWait(500);
    const QList<int> before = widths();
    QCOMPARE(table->horizontalScrollBar()->value(), 0);

    window->setGeometry(0, 0, 800, 600);
    QTRY_COMPARE(window->width(), 800);
    QTest::qWait(500);
    QVERIFY(screenshot(window, u"small-window-800.png"_s));
    auto *confirm = window->findChild<QPushButton *>(u"confirmButton"_s);
    QVERIFY(confirm && confirm->isVisible());
    QVERIFY(window->rect().contains(QRect(confirm->mapTo(window, QPoint(0, 0)), confirm->size())));
    // The user looks at the columns out of sight.
    table->horizontalScrollBar()->setValue(table->horizontalScrollBar()->maximum());

    window->setGeometry(0, 0, 1280, 800);
    QTRY_COMPARE(window->width(), 1280);
    QTest::qWait(500);
    QVERIFY(screenshot(window, u"small-window-back.png"_s));
    const QList<int> after = widths();
    QCOMPARE(after.size(), before.size());
    for (int section = 0; section < before.size(); ++section)
        QVERIFY2(qAbs(after.at(section) - before.at(section)) <= 2,
            qPrintable(QDebug::toString(after) + u" after "_s + QDebug::toString(before)));
    QCOMPARE(table->horizontalScrollBar()->value(), 0);
    QVERIFY(program.warnings.isEmpty());
}

QUILLERY_SANDBOXED_TEST_MAIN(TestSmallWindowJourneys)
#include "tst_SmallWindowJourneys.moc"
