/*
 * Prints small generated PDFs through the print dialog's code into PDF files, so no real printer
 * is needed, and counts the pages that come out. The static printing function is tested by itself
 * and with the settings a dialog hands over. Two more tests cover the message shown when no
 * printer exists and the choice of printer in the combo box. The printing tests build their own
 * one-page source file and a linked note on page 1.
 */
#include <shared/widgets/ComboBoxNoWheel.h>
#include <ui/dialogs/PrintDialog.h>

#include <data/records/DocumentFile.h>
#include <localData/Event.h>
#include <localData/EventLog.h>
#include <localData/PdfNote.h>
#include <pdfnet/writer/PdfWriterFacade.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QMessageBox>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

using namespace Qt::StringLiterals;

namespace {

// Keeps events in memory in the order they were recorded, so that a test can see whether anything
// was logged.
class KeptEvents final : public EventLog
{
public:
    void recordEvent(const Event &event) override { events.append(event); }
    QList<Event> events;
};

} // namespace

class TestPrintDialog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void printsTheAnnotatedCopy_data();
    void printsTheAnnotatedCopy();
    void chosenElementsArePrinted_data();
    void chosenElementsArePrinted();
    void withoutPrinterOnlyTellsSo();
    void firstPrinterIsChosenAndTheWheelLeavesIt();
};

void TestPrintDialog::printsTheAnnotatedCopy_data()
{
    QTest::addColumn<QString>("output"); // relative to a temporary folder
    QTest::addColumn<bool>("printed");
    QTest::newRow("printed") << u"printed.pdf"_s << true;
    // The folder "nowhere" is never created, so the output file cannot be opened and printing has
    // to report failure.
    QTest::newRow("printer fails") << u"nowhere/printed.pdf"_s << false;
}

void TestPrintDialog::printsTheAnnotatedCopy()
{
    QFETCH(QString, output);
    QFETCH(bool, printed);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString source = dir.filePath(u"source.pdf"_s);
    QSharedPointer<PdfAugmenter::PdfWriterFacade> blank
        = PdfAugmenter::PdfWriterFacade::getWithNewFile();
    // One blank page of 612 by 792 points, which is 8.5 by 11 inches at 72 points to the inch.
    blank->addPageToEnd(612, 792);
    blank->saveAs(QFileInfo(source));
    const DocumentFile file(u"hash"_s, QUrl::fromLocalFile(source), QUrl());
    const QDateTime time = QDateTime::currentDateTime();
    const QList<Annotation::Pointer> notes { QSharedPointer<PdfNote>::create(
        PdfPoint(1, QPointF(100, 500)), u"hash"_s, QString(), time, time, QString(), u"a note"_s,
        Annotation::Linked) };

    QPrinter printer;
    // At 72 dots per inch one printer dot equals one PDF point.
    printer.setResolution(72);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(output));
    QString error;
    // No settings are passed here, so the function's defaults apply; the page count below shows
    // that they include the notes.
    QCOMPARE(
        PrintDialog::printAnnotatedCopy(&printer, {}, Document::create(), &file, notes, &error),
        printed);
    // An error text must be there exactly when printing failed.
    QCOMPARE(error.isEmpty(), printed);
    if (printed) {
        // The document was just created and has no title set, and the job name carries the path of
        // the file.
        QCOMPARE(printer.docName(), u"Quillery: "_s + source);
        // The page and the note page.
        QCOMPARE(PdfAugmenter::PdfWriterFacade::getFilledWith(QFileInfo(dir.filePath(output)))
                     ->getPageCount(),
            2);
    }
}

void TestPrintDialog::chosenElementsArePrinted_data()
{
    QTest::addColumn<bool>("article");
    QTest::addColumn<bool>("notes");
    // The article gives one page and the note one more, so the count is the sum of the chosen
    // parts.
    QTest::addColumn<int>("pages"); // -1: OK disabled, nothing to print
    QTest::newRow("article and notes") << true << true << 2;
    QTest::newRow("article alone") << true << false << 1;
    QTest::newRow("notes alone") << false << true << 1;
    QTest::newRow("neither") << false << false << -1;
}

void TestPrintDialog::chosenElementsArePrinted()
{
    QFETCH(bool, article);
    QFETCH(bool, notes);
    QFETCH(int, pages);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString source = dir.filePath(u"source.pdf"_s);
    QSharedPointer<PdfAugmenter::PdfWriterFacade> blank
        = PdfAugmenter::PdfWriterFacade::getWithNewFile();
    blank->addPageToEnd(612, 792);
    blank->saveAs(QFileInfo(source));
    const DocumentFile file(u"hash"_s, QUrl::fromLocalFile(source), QUrl());
    const QDateTime time = QDateTime::currentDateTime();
    const QList<Annotation::Pointer> annotations { QSharedPointer<PdfNote>::create(
        PdfPoint(1, QPointF(100, 500)), u"hash"_s, QString(), time, time, QString(), u"a note"_s,
        Annotation::Linked) };
    PrintDialog dialog(nullptr, {});
    // The combo box lists whatever printers this machine has, possibly none; the test goes on in
    // either case.
    QCOMPARE(dialog.findChild<QComboBox *>(u"selectPrinterCombo"_s)->count(),
        QPrinterInfo::availablePrinterNames().size());
    // A click switches a box off, so both have to start checked. The row "article and notes"
    // relies on that, as it clicks nothing and expects two pages.
    if (!article)
        dialog.findChild<QCheckBox *>(u"articleContentCheckBox"_s)->click();
    if (!notes)
        dialog.findChild<QCheckBox *>(u"notesCheckBox"_s)->click();
    QPushButton *ok
        = dialog.findChild<QDialogButtonBox *>(u"buttonBox"_s)->button(QDialogButtonBox::Ok);
    // With neither part chosen there would be no page to print, so OK is disabled and the row ends
    // here.
    QCOMPARE(ok->isEnabled(), pages > 0);
    if (pages < 0)
        return;
    // One row is enough for the screenshot, which is saved beside the test program.
    if (article && notes) {
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QString screenshot
            = QDir(QCoreApplication::applicationDirPath()).filePath(u"PrintDialog.png"_s);
        QVERIFY2(dialog.grab().save(screenshot), qPrintable(screenshot));
    }

    QPrinter printer;
    printer.setResolution(72);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString output = dir.filePath(u"printed.pdf"_s);
    printer.setOutputFileName(output);
    QString error;
    // The dialog is never accepted: its settings are read directly and passed to the static
    // function with the test's own printer.
    QVERIFY(PrintDialog::printAnnotatedCopy(&printer, {}, Document::create(), &file, annotations,
        dialog.getPdfAugmenterSettings(), &error));
    QCOMPARE(
        PdfAugmenter::PdfWriterFacade::getFilledWith(QFileInfo(output))->getPageCount(), pages);
}

void TestPrintDialog::withoutPrinterOnlyTellsSo()
{
    // The message appears only when the system knows no printer, so the test cannot run on a
    // machine that has one.
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        QSKIP("this machine has a printer");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString source = dir.filePath(u"source.pdf"_s);
    QSharedPointer<PdfAugmenter::PdfWriterFacade> blank
        = PdfAugmenter::PdfWriterFacade::getWithNewFile();
    blank->addPageToEnd(612, 792);
    blank->saveAs(QFileInfo(source));
    const DocumentFile file(u"hash"_s, QUrl::fromLocalFile(source), QUrl());
    QStringList shown;
    QTimer answerer;
    // The message box blocks in its own event loop, so the test could not close it from the next
    // statement. The timer still fires inside that loop: it notes name, title and text, then
    // closes the box so that the call returns. It must be running before the call.
    connect(&answerer, &QTimer::timeout, this, [&shown] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            shown << modal->objectName() + u"|"_s + modal->windowTitle();
            if (auto *box = qobject_cast<QMessageBox *>(modal))
                shown << box->text();
            modal->close();
        }
    });
    answerer.start(20);
    KeptEvents log;

    QVERIFY(!PrintDialog::showDialogAndPrint(nullptr, {}, Document::create(), &file, {}, &log));
    // Exactly one box was shown: the first string is its empty object name, the bar and the title,
    // the second its text.
    QCOMPARE(shown,
        (QStringList {
            u"|No printer found."_s, u"No printer found. Check if your printer is connected."_s }));
    QVERIFY(log.events.isEmpty());
}

void TestPrintDialog::firstPrinterIsChosenAndTheWheelLeavesIt()
{
    // The names are passed in, so the test runs the same whether or not the machine has these
    // printers.
    PrintDialog dialog(nullptr, {}, QStringList { u"Office"_s, u"Lab"_s });
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *printers = dialog.findChild<ComboBoxNoWheel *>(u"selectPrinterCombo"_s);
    QVERIFY(printers);
    QCOMPARE(dialog.printerName(), u"Office"_s);
    const QPointF centre = QRectF(printers->rect()).center();
    // An angle delta of -120 is one wheel notch downwards, which would move a plain QComboBox on
    // to "Lab".
    QWheelEvent wheel(centre, printers->mapToGlobal(centre), QPoint(), QPoint(0, -120),
        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // sendEvent() delivers at once, so the next line already sees any effect the wheel had.
    QCoreApplication::sendEvent(printers, &wheel);
    QCOMPARE(dialog.printerName(), u"Office"_s);
    // A choice made by index still works, so it is the wheel alone that is ignored.
    printers->setCurrentIndex(1);
    QCOMPARE(dialog.printerName(), u"Lab"_s);
}

QTEST_MAIN(TestPrintDialog)
#include "tst_PrintDialog.moc"
