#include "JourneySupport.h"

#include <data/records/AnnotationCollection.h>
#include <data/sidebar/MyPublicationsFilter.h>
#include <pdfViewer/widgets/PdfWidgetImpl.h>
#include <pdfnet/PdfRenderer.h>
#include <pdfnet/writer/PdfWriterFacade.h>
#include <ui/mainwindow/MainWindowTabViewController.h>

#include <common/SandboxedTestMain.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTemporaryDir>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using namespace Journey;

namespace {

// Calls act with each modal window that opens, once it shows, until act returns false. What is
// seen is kept in the returned list's order by the caller.
void whileModalWindowsOpen(std::function<bool(QWidget *)> act)
{
    auto *timer = new QTimer(qApp); // deletes itself when act is done
    timer->setInterval(100);
    auto last = std::make_shared<QPointer<QWidget>>();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act, last] {
        QWidget *modal = QApplication::activeModalWidget();
        // A dialog around a web page may run without being registered as modal.
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (QWidget *window : windows) {
            if (!modal && window->isVisible() && qobject_cast<QDialog *>(window)
                && qobject_cast<QDialog *>(window)->isModal())
                modal = window;
        }
        if (!modal || !modal->isVisible() || modal == last->data())
            return;
        *last = modal;
        if (!act(modal))
            timer->deleteLater();
    });
    timer->start();
}

bool grabWindow(QWidget *window, const QString &name)
{
    QPixmap shot;
    if (QGuiApplication::platformName() == u"xcb"_s && window->screen())
        shot = window->screen()->grabWindow(window->winId());
    if (shot.isNull())
        shot = window->grab();
    return shot.save(QCoreApplication::applicationDirPath() + u'/' + name);
}

// Types the path into the file dialog and presses Enter, again while the dialog stays open: on a
// busy machine the file name's completion list may show late and take the first one.
void saveAs(QFileDialog *dialog, const QString &path)
{
    auto *name = dialog->findChild<QLineEdit *>(u"fileNameEdit"_s);
    if (!name) {
        dialog->reject();
        return;
    }
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, path);
    QTest::keyClick(name, Qt::Key_Return);
    auto *timer = new QTimer(dialog); // goes with the dialog, or once it is closed
    timer->setInterval(100);
    QObject::connect(timer, &QTimer::timeout, dialog, [dialog, name, timer] {
        if (!dialog->isVisible()) {
            timer->deleteLater();
            return;
        }
        QTest::keyClick(name, Qt::Key_Return);
    });
    timer->start();
}

QList<Annotation::Pointer> shownHighlights(PdfWidgetImpl *viewer)
{
    QList<Annotation::Pointer> shown;
    if (!viewer || !viewer->noteCollection())
        return shown;
    for (const Annotation::Pointer &annotation : viewer->noteCollection()->allAnnotations()) {
        if (annotation->type() == Annotation::Highlight && !annotation->isUnlinked())
            shown.append(annotation);
    }
    return shown;
}

} // namespace

class TestPrintExportJourneys : public Journey::Test
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void printAndExportTheOpenPaper();
    void declinedMyPublicationsImportStaysInTheLibrary();

private:
    QTemporaryDir m_home;
};

void TestPrintExportJourneys::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(prepareProgram());
}

void TestPrintExportJourneys::printAndExportTheOpenPaper()
{
    useDataDirectory(m_home.filePath(u"library-print"_s));
    Program program;
    QVERIFY(program.start());
    QVERIFY(importInputs(
        program, copyInputs(QFINDTESTDATA("data"), m_home.filePath(u"inputs-print"_s))));
    MainWindow *window = program.window();
    DocumentsView *table = program.table();
    const QString meltwater = paperTitles().at(1);

    // The paper opens in a tab of its own; a drag with the text highlighter marks a word.
    typeSearch(window, u"glacial"_s);
    QTRY_COMPARE_WITH_TIMEOUT(shownTitles(table), QStringList { meltwater }, 20000);
    doubleClickRow(table, 0);
    QTRY_VERIFY_WITH_TIMEOUT(window->currentPdfWidget(), 10000);
    PdfWidgetImpl *viewer = window->currentPdfWidget();
    QTRY_VERIFY_WITH_TIMEOUT(viewer->pageCount() > 0, 10000);
    typeSearch(window, u"turbidity"_s);
    QTRY_VERIFY(!viewer->currentMatchRects().isEmpty());
    QTest::qWait(300);
    const QRect found = viewer->currentMatchRects().constFirst();
    const PdfPoint wordStart
        = viewer->renderer()->mapViewportToPage(found.topLeft() + QPoint(0, found.height() / 2));
    const PdfPoint wordEnd
        = viewer->renderer()->mapViewportToPage(found.topRight() + QPoint(0, found.height() / 2));
    typeSearch(window, QString());
    QTRY_VERIFY(viewer->currentMatchRects().isEmpty());
    QTest::keyClick(window, Qt::Key_H, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_COMPARE(viewer->toolMode(), PdfWidget::HighlightTextMode);
    const QPoint from = viewer->renderer()->mapPageToViewport(wordStart) + QPoint(-2, 0);
    const QPoint to = viewer->renderer()->mapPageToViewport(wordEnd) + QPoint(2, 0);
    QWidget *pages = viewer->viewport();
    dragAcross(pages, from, to);
    QTRY_COMPARE(shownHighlights(viewer).size(), 1);

    // Print: without a printer only the message shows; with one, the dialog offers the
    // elements and the printers, and is cancelled here. The window keeps the File menu's entry
    // hidden, so its command is run as the entry would run it.
    QStringList printing;
    whileModalWindowsOpen([&printing](QWidget *modal) {
        grabWindow(modal,
            u"journey-print-%1.png"_s.arg(
                modal->objectName().isEmpty() ? u"message"_s : modal->objectName()));
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            printing << box->windowTitle() << box->text();
            box->button(QMessageBox::Ok)->click();
        } else {
            printing << modal->objectName();
            qobject_cast<QDialog *>(modal)->reject();
        }
        return false;
    });
    QVERIFY(!program.form()->actionViewerPrint->isVisible());
    program.form()->actionViewerPrint->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!printing.isEmpty(), 10000);
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        QCOMPARE(printing,
            (QStringList { u"No printer found."_s,
                u"No printer found. Check if your printer is connected."_s }));
    } else {
        QCOMPARE(printing, QStringList { u"PrintDialog"_s });
    }
    QTRY_VERIFY(!QApplication::activeModalWidget());

    // File › Export PDF with Annotations…: the paper has no notes, so only its pages with the
    // highlight are offered; the copy goes where the user says.
    const QString exported = m_home.filePath(u"meltwater-annotated.pdf"_s);
    QStringList exporting;
    whileModalWindowsOpen([&exporting, &exported](QWidget *modal) {
        if (auto *files = qobject_cast<QFileDialog *>(modal)) {
            exporting << u"file dialog"_s;
            saveAs(files, exported);
            return false;
        }
        exporting << modal->objectName();
        if (modal->objectName() == u"ExportDialog"_s) {
            auto *article = modal->findChild<QCheckBox *>(u"articleContentCheckBox"_s);
            auto *notes = modal->findChild<QCheckBox *>(u"notesCheckBox"_s);
            exporting << u"%1 %2"_s.arg(article->isChecked()).arg(notes->text());
            grabWindow(modal, u"journey-export-options.png"_s);
            QTest::mouseClick(
                modal->findChild<QDialogButtonBox *>(u"buttonBox"_s)->button(QDialogButtonBox::Ok),
                Qt::LeftButton);
            return true;
        }
        return false;
    });
    QVERIFY(chooseMenuEntry(window, program.form()->menuFile, program.form()->actionViewerExport));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(exported).size() > 0, 20000);
    QCOMPARE(exporting,
        (QStringList {
            u"ExportDialog"_s, u"1 Notes (this article has no notes)"_s, u"file dialog"_s }));
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QCOMPARE(PdfAugmenter::PdfWriterFacade::getFilledWith(QFileInfo(exported))->getPageCount(),
        viewer->pageCount());
    QCOMPARE(Locations::lastDocumentsLocation(), m_home.path());
    QVERIFY(screenshot(window, u"journey-export-done.png"_s));
}

void TestPrintExportJourneys::declinedMyPublicationsImportStaysInTheLibrary()
{
    useDataDirectory(m_home.filePath(u"library-publications"_s));
    Settings::global()->setValue(Settings::General_SkipMyPublicationsWarning, false);
    Program program;
    QVERIFY(program.start());
    MainWindow *window = program.window();
    const Inputs inputs
        = copyInputs(QFINDTESTDATA("data"), m_home.filePath(u"inputs-publications"_s));
    const QString paper = QDir(inputs.papers).entryInfoList({ u"*.pdf"_s }).constFirst().filePath();

    // With My Publications selected the user adds a PDF; once it is read the question comes,
    // the user does not agree and is told where the document goes.
    QVERIFY(clickSidebarEntry(window, u"My Publications"_s));
    QStringList seen;
    whileModalWindowsOpen([&seen](QWidget *modal) {
        if (!qobject_cast<QMessageBox *>(modal)
            && modal->objectName() != u"MyPublicationsWarning"_s)
            return true;
        seen << modal->objectName();
        if (modal->objectName() == u"MyPublicationsWarning"_s) {
            // Answered once its page has loaded and the dialog waits for the user.
            QTimer::singleShot(1500, modal, [modal, &seen] {
                grabWindow(modal, u"journey-my-publications-question.png"_s);
                auto *buttons = modal->findChild<QDialogButtonBox *>();
                seen << buttons->button(QDialogButtonBox::Ok)->text();
                QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
            });
            return true;
        }
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            seen << box->text();
            grabWindow(modal, u"journey-my-publications-declined.png"_s);
            box->button(QMessageBox::Ok)->click();
        }
        return false;
    });
    program.dialogs()->files = QStringList { paper };
    QVERIFY(chooseMenuEntry(window, program.form()->menuFile, program.form()->actionImportFile));
    QTRY_COMPARE_WITH_TIMEOUT(seen.size(), 4, 60000);
    QCOMPARE(seen,
        (QStringList { u"MyPublicationsWarning"_s, u"I agree"_s, QString(),
            u"The imported documents will be moved to \"All Documents\""_s }));
    waitForJobs(window);

    // The paper is in the library, not in My Publications.
    LibraryGroup *library = window->dataStore()->libraryGroup();
    QTRY_COMPARE(library->documents().size(), 1);
    QVERIFY(!library->myPublicationsFilter()->accepts(library->documents().constFirst()));
    QVERIFY(!Settings::global()->value(Settings::General_SkipMyPublicationsWarning).toBool());
    QVERIFY(screenshot(window, u"journey-my-publications-after.png"_s));
}

QUILLERY_SANDBOXED_TEST_MAIN(TestPrintExportJourneys)
#include "tst_PrintExportJourneys.moc"
