#include <ui/dialogs/PrintDialog.h>

#include <data/records/DocumentFile.h>
#include <localData/PdfNote.h>
#include <pdfnet/writer/PdfWriterFacade.h>

#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestPrintDialog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void printsTheAnnotatedCopy_data();
    void printsTheAnnotatedCopy();
};

void TestPrintDialog::printsTheAnnotatedCopy_data()
{
    QTest::addColumn<QString>("output"); // relative to a temporary folder
    QTest::addColumn<bool>("printed");
    QTest::newRow("printed") << u"printed.pdf"_s << true;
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
    blank->addPageToEnd(612, 792);
    blank->saveAs(QFileInfo(source));
    const DocumentFile file(u"hash"_s, QUrl::fromLocalFile(source), QUrl());
    const QDateTime time = QDateTime::currentDateTime();
    const QList<Annotation::Pointer> notes { QSharedPointer<PdfNote>::create(
        PdfPoint(1, QPointF(100, 500)), u"hash"_s, QString(), time, time, QString(), u"a note"_s,
        Annotation::Linked) };

    QPrinter printer;
    printer.setResolution(72);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(output));
    QString error;
    QCOMPARE(
        PrintDialog::printAnnotatedCopy(&printer, {}, Document::create(), &file, notes, &error),
        printed);
    QCOMPARE(error.isEmpty(), printed);
    if (printed) {
        QCOMPARE(printer.docName(), u"Quillery: "_s + source);
        // The page and the note page.
        QCOMPARE(PdfAugmenter::PdfWriterFacade::getFilledWith(QFileInfo(dir.filePath(output)))
                     ->getPageCount(),
            2);
    }
}

QTEST_MAIN(TestPrintDialog)
#include "tst_PrintDialog.moc"
