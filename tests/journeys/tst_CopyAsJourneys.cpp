#include "JourneySupport.h"

#include <common/SandboxedTestMain.h>
#include <ui/dialogs/DebugDialog.h>
#include <ui/dialogs/EventViewer.h>

#include <QClipboard>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace Journey;

// Edit › Copy As › BibTeX Entry with two rows selected puts both entries on the clipboard; the
// document list's context menu offers the same forms. Ctrl+Shift+D opens the debug console,
// whose "Show Event Viewer" lists the library's usage events.
class TestCopyAsJourneys : public Journey::Test
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void copyAsBibtexThenTheDebugConsole();
    void ctrlCInTheListCopiesTheReference();

private:
    QTemporaryDir m_home;
};

void TestCopyAsJourneys::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(prepareProgram());
}

void TestCopyAsJourneys::copyAsBibtexThenTheDebugConsole()
{
    useDataDirectory(m_home.filePath(u"library"_s));
    Program program;
    QVERIFY(program.start());
    const Inputs inputs = copyInputs(QFINDTESTDATA("data"), m_home.filePath(u"inputs"_s));
    QVERIFY(importList(program, inputs.bibtex, int(bibtexTitles().size())));
    MainWindow *window = program.window();
    Ui_MainWindow *form = program.form();
    DocumentsView *table = program.table();

    // Two rows, the second joining with Ctrl.
    const QString first = bibtexTitles().at(0);
    const QString second = bibtexTitles().at(5);
    QVERIFY(clickTitle(table, first));
    QVERIFY(clickTitle(table, second, Qt::ControlModifier));
    QTRY_COMPARE(window->selectedDocuments().size(), 2);

    // The row's context menu offers Copy As with its forms.
    const QPoint point = rowPoint(table, rowOfTitle(table, second));
    QTest::mouseClick(table->viewport(), Qt::RightButton, {}, point);
    QMenu *context = window->documentContextMenu();
    if (!QTest::qWaitFor([context] { return context->isVisible(); }, 2000))
        Q_EMIT table->customContextMenuRequested(point);
    QTRY_VERIFY(context->isVisible());
    QVERIFY(context->actions().contains(form->actionCopyAs));
    QTest::qWait(200);
    context->grab().save(
        QCoreApplication::applicationDirPath() + u"/copyas-journey-context-menu.png"_s);
    QTest::keyClick(context, Qt::Key_Escape);
    QTRY_VERIFY(!context->isVisible());
    QCOMPARE(window->selectedDocuments().size(), 2);

    // Edit › Copy As › BibTeX Entry.
    QGuiApplication::clipboard()->setText(u"before"_s);
    QMenu *copyAs = form->actionCopyAs->menu();
    QVERIFY(copyAs);
    QVERIFY(chooseSubmenuEntry(window, form->menuEdit, copyAs,
        copyAs->findChild<QAction *>(u"copyAsBibtexAction"_s)));
    QTRY_VERIFY(QGuiApplication::clipboard()->text() != u"before"_s);
    const QString bibtex = QGuiApplication::clipboard()->text();
    QCOMPARE(bibtex.count(QRegularExpression(u"(^|\\n)@\\w+\\{"_s)), 2);
    for (const QString &title : { first, second }) {
        // Capitals may be braced: the title's first words as they are written.
        const QString words = title.section(u' ', 0, 2);
        QVERIFY2(bibtex.contains(words), qPrintable(bibtex));
    }
    // Each copied document keeps the key its entry names.
    for (const Document::Pointer &document : window->selectedDocuments()) {
        const QString key = document->fieldValue<QString>(Document::CitationKeyField);
        QVERIFY(!key.isEmpty());
        QVERIFY2(bibtex.contains(u'{' + key + u','), qPrintable(bibtex));
    }
    QVERIFY(screenshot(window, u"copyas-journey-copied.png"_s));

    // Ctrl+K in the list: the LaTeX citation command of the same two.
    table->setFocus();
    QTest::keyClick(table, Qt::Key_K, Qt::ControlModifier);
    QTRY_VERIFY(QGuiApplication::clipboard()->text().startsWith(u"\\cite{"_s));
    QStringList keys;
    for (const Document::Pointer &document : window->selectedDocuments())
        keys << document->fieldValue<QString>(Document::CitationKeyField);
    const QString cite = QGuiApplication::clipboard()->text();
    QCOMPARE(cite.size(), keys.join(u',').size() + 7);
    for (const QString &key : std::as_const(keys))
        QVERIFY2(cite.contains(key), qPrintable(cite));

    // Ctrl+Shift+D: the debug console.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    DebugDialog *console = nullptr;
    QVERIFY(QTest::qWaitFor([&] {
        console = window->findChild<DebugDialog *>();
        return console && console->isVisible();
    }, 5000));
    QTest::qWait(300);
    auto *tabs = console->findChild<QTabWidget *>(u"debugTabs"_s);
    QVERIFY(tabs);
    QStringList tabNames;
    for (int i = 0; i < tabs->count(); ++i) {
        tabNames << tabs->tabText(i);
        tabs->setCurrentIndex(i);
        QTest::qWait(100);
        console->grab().save(QCoreApplication::applicationDirPath()
            + u"/copyas-journey-console-%1.png"_s.arg(i + 1));
    }
    QCOMPARE(tabNames.mid(0, 3), (QStringList { u"Debug Tools"_s, u"Logging"_s, u"Settings"_s }));
    // The certificate switch is not on offer.
    auto *settings = console->findChild<QTableView *>(u"settingsTable"_s);
    for (int row = 0; row < settings->model()->rowCount(); ++row)
        QVERIFY(settings->model()->index(row, 0).data().toString() != u"General_IgnoreSslErrors"_s);

    // Debug Tools › Show Event Viewer.
    tabs->setCurrentIndex(0);
    auto *show = console->findChild<QPushButton *>(u"showEventViewerButton"_s);
    QTRY_VERIFY(show->isVisible());
    QTest::mouseClick(show, Qt::LeftButton);
    QTRY_VERIFY(console->eventViewer() && console->eventViewer()->isVisible());
    EventViewer *viewer = console->eventViewer();
    QCOMPARE(viewer->windowTitle(), u"Event Viewer"_s);
    QCOMPARE(viewer->model(), console->eventModel());
    QTest::qWait(300);
    viewer->grab().save(
        QCoreApplication::applicationDirPath() + u"/copyas-journey-event-viewer.png"_s);
    viewer->close();

    // A second press shows the same console again.
    console->close();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_VERIFY(console->isVisible());
    QCOMPARE(window->findChildren<DebugDialog *>().size(), 1);
    console->close();
}

// Ctrl+C on a row the citation style has not formatted yet: the clipboard soon holds the
// reference as the style writes it, not only the title, and still the document for a paste
// onto a folder.
void TestCopyAsJourneys::ctrlCInTheListCopiesTheReference()
{
    useDataDirectory(m_home.filePath(u"library-ctrl-c"_s));
    Program program;
    QVERIFY(program.start());
    const Inputs inputs = copyInputs(QFINDTESTDATA("data"), m_home.filePath(u"inputs-ctrl-c"_s));
    QVERIFY(importList(program, inputs.bibtex, int(bibtexTitles().size())));
    DocumentsView *table = program.table();
    const QString title = bibtexTitles().at(1);
    QVERIFY(clickTitle(table, title));
    const Document::Pointer document = documentAt(table, rowOfTitle(table, title));
    QVERIFY(document);
    const QString year = QString::number(document->fieldValue<int>(Document::YearField));
    // A person's last name part is the surname.
    const QString surname
        = document->authors().value(0).value(document->authors().value(0).size() - 1);
    QVERIFY(!surname.isEmpty());

    table->setFocus();
    QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
    QClipboard *clipboard = QGuiApplication::clipboard();
    QTRY_VERIFY(clipboard->mimeData()
        && clipboard->mimeData()->hasFormat(DocumentsModel::mimeFormatTemporaryDocumentList()));
    // A paste elsewhere asks for the text at once, before the style has formatted the row.
    QVERIFY(!clipboard->text().isEmpty());
    QTRY_VERIFY2_WITH_TIMEOUT(
        clipboard->text().contains(surname) && clipboard->text().contains(year),
        qPrintable(clipboard->text()), programTimeout);
    QCOMPARE(DocumentsModel::documentListFromMimeData(clipboard->mimeData()),
        QList<Document::Pointer> { document });
    QVERIFY(screenshot(program.window(), u"copyas-journey-ctrl-c.png"_s));
}

QUILLERY_SANDBOXED_TEST_MAIN(TestCopyAsJourneys)
#include "tst_CopyAsJourneys.moc"
