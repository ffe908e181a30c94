#include "JourneySupport.h"

#include <pdfViewer/widgets/PdfWidgetImpl.h>
#include <ui/library/MainTabBar.h>
#include <ui/mainwindow/MainWindowTabViewController.h>

#include <common/SandboxedTestMain.h>

#include <QFileDialog>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace Journey;

namespace {

// Types the path into the next file dialog that opens and presses Enter, once it shows.
void answerNextFileDialog(const QString &path)
{
    auto *timer = new QTimer(qApp); // deletes itself once it answered
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, path] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        timer->deleteLater();
        auto *name = dialog->findChild<QLineEdit *>(u"fileNameEdit"_s);
        if (!name) {
            dialog->reject();
            return;
        }
        name->setFocus();
        name->selectAll();
        QTest::keyClicks(name, path);
        QTest::keyClick(name, Qt::Key_Return);
    });
    timer->start();
}

void clickTab(MainWindow *window, int index)
{
    MainTabBar *tabs = window->form()->mainTabBar;
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
}

} // namespace

class TestReadingJourneys : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void searchOpenAndFindInThePaper();

private:
    QTemporaryDir m_home;
};

void TestReadingJourneys::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(prepareProgram());
}

void TestReadingJourneys::searchOpenAndFindInThePaper()
{
    useDataDirectory(m_home.filePath(u"library-4"_s));
    Program program;
    QVERIFY(program.start());
    QVERIFY(importInputs(program, copyInputs(QFINDTESTDATA("data"), m_home.filePath(u"inputs-4"_s))));
    MainWindow *window = program.window();
    DocumentsView *table = program.table();
    const QString meltwater = paperTitles().at(1);

    // A word of the title, then a word only the paper's text holds.
    typeSearch(window, u"glacial"_s);
    QTRY_COMPARE_WITH_TIMEOUT(shownTitles(table), QStringList { meltwater }, 20000);
    typeSearch(window, u"nunatak"_s);
    QTRY_COMPARE_WITH_TIMEOUT(shownTitles(table), QStringList { meltwater }, 30000);
    QVERIFY(screenshot(window, u"journey-4-full-text-search.png"_s));
    const int listWidth = table->width();
    QVERIFY(listWidth > 0);

    // A double click on its row opens the paper in a tab of its own.
    doubleClickRow(table, 0);
    QTRY_COMPARE(window->tabViewController()->tabCount(), 2);
    QTRY_VERIFY(window->currentPdfWidget());
    QCOMPARE(window->form()->mainTabBar->currentIndex(), 1);

    // The window's search field finds in the paper while its tab is in front.
    typeSearch(window, u"turbidity"_s);
    QTRY_COMPARE(window->currentPdfWidget()->searchString(), u"turbidity"_s);
    QVERIFY(screenshot(window, u"journey-4-viewer.png"_s));

    // File › Export PDF with Annotations… writes a copy of the paper where the user says, and
    // leaves the paper itself as it was.
    const QString exported = m_home.filePath(u"exported-meltwater.pdf"_s);
    const QString source = window->currentPdfWidget()->fileName();
    QFile original(source);
    QVERIFY(original.open(QIODevice::ReadOnly));
    const QByteArray sourceBytes = original.readAll();
    original.close();
    answerNextFileDialog(exported);
    QVERIFY(chooseMenuEntry(window, program.form()->menuFile, program.form()->actionViewerExport));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(exported).size() > 0, 20000);
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(original.open(QIODevice::ReadOnly));
    QCOMPARE(original.readAll(), sourceBytes);
    const QString pdftotext = QStandardPaths::findExecutable(u"pdftotext"_s);
    if (!pdftotext.isEmpty()) {
        QProcess text;
        text.start(pdftotext, { exported, u"-"_s });
        QVERIFY(text.waitForFinished(30000));
        QVERIFY(text.readAllStandardOutput().contains("Turbidity"));
    }

    // Back and forth between the paper and the library: the document list keeps its width,
    // and the search field shows the search of the tab in front.
    for (int round = 0; round < 2; ++round) {
        clickTab(window, 0);
        QTRY_VERIFY(window->tabViewController()->isLibraryTabSelected());
        QTRY_COMPARE(table->width(), listWidth);
        QTRY_COMPARE(searchLine(window)->text(), u"nunatak"_s);
        QCOMPARE(shownTitles(table), QStringList { meltwater });
        clickTab(window, 1);
        QTRY_VERIFY(window->currentPdfWidget());
        QTRY_COMPARE(searchLine(window)->text(), u"turbidity"_s);
    }
    clickTab(window, 0);
    QTRY_COMPARE(table->width(), listWidth);
    QVERIFY(screenshot(window, u"journey-4-back-in-library.png"_s));

    // Opened is read, also after a restart.
    QVERIFY(program.restart());
    const Document::Pointer paper = libraryByTitle(program.window()).value(meltwater);
    QVERIFY(paper);
    QVERIFY(paper->fieldValue<bool>(Document::ReadField));
}

QUILLERY_SANDBOXED_TEST_MAIN(TestReadingJourneys)
#include "tst_ReadingJourneys.moc"
