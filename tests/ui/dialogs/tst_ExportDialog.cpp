#include <ui/dialogs/ExportDialog.h>

#include <data/records/DocumentFile.h>
#include <localData/PdfNote.h>
#include <pdfnet/writer/PdfWriterFacade.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A PDF of two blank pages, made by the writer itself.
bool writeTwoPagePdf(const QString &path)
{
    QSharedPointer<PdfAugmenter::PdfWriterFacade> writer
        = PdfAugmenter::PdfWriterFacade::getWithNewFile();
    writer->addPageToEnd(612, 792);
    writer->addPageToEnd(612, 792);
    writer->saveAs(QFileInfo(path));
    return QFileInfo(path).isFile();
}

} // namespace

class TestExportDialog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void copyReplacesWholeOrNothing_data();
    void copyReplacesWholeOrNothing();
    void annotatedCopyReplacesWholeOrNothing_data();
    void annotatedCopyReplacesWholeOrNothing();
};

void TestExportDialog::copyReplacesWholeOrNothing_data()
{
    QTest::addColumn<QString>("target"); // relative to the folder of the source
    QTest::addColumn<bool>("copied");
    QTest::addColumn<QByteArray>("targetAfter");
    const QByteArray pdf = QByteArrayLiteral("%PDF-1.4 original\n%%EOF\n");
    QTest::newRow("new file") << u"copy.pdf"_s << true << pdf;
    QTest::newRow("older file of that name") << u"old.pdf"_s << true << pdf;
    QTest::newRow("the file itself") << u"source.pdf"_s << false << pdf;
    QTest::newRow("same file by another path") << u"sub/../source.pdf"_s << false << pdf;
    QTest::newRow("missing folder") << u"nowhere/copy.pdf"_s << false << QByteArray();
}

void TestExportDialog::copyReplacesWholeOrNothing()
{
    QFETCH(QString, target);
    QFETCH(bool, copied);
    QFETCH(QByteArray, targetAfter);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(u"sub"_s));
    const QString source = dir.filePath(u"source.pdf"_s);
    QVERIFY(writeFile(source, "%PDF-1.4 original\n%%EOF\n"));
    QVERIFY(writeFile(dir.filePath(u"old.pdf"_s), "older content"));

    QString error;
    QCOMPARE(ExportDialog::copyFile(source, dir.filePath(target), &error), copied);
    QCOMPARE(error.isEmpty(), copied);
    QCOMPARE(readFile(dir.filePath(target)), targetAfter);
    QCOMPARE(readFile(source), QByteArrayLiteral("%PDF-1.4 original\n%%EOF\n"));
}

void TestExportDialog::annotatedCopyReplacesWholeOrNothing_data()
{
    QTest::addColumn<QString>("target"); // relative to the folder of the source
    QTest::addColumn<bool>("written");
    QTest::newRow("new file") << u"copy.pdf"_s << true;
    QTest::newRow("older file of that name") << u"old.pdf"_s << true;
    QTest::newRow("the file itself") << u"source.pdf"_s << false;
    QTest::newRow("same file by another path") << u"sub/../source.pdf"_s << false;
    QTest::newRow("missing folder") << u"nowhere/copy.pdf"_s << false;
}

void TestExportDialog::annotatedCopyReplacesWholeOrNothing()
{
    QFETCH(QString, target);
    QFETCH(bool, written);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(u"sub"_s));
    const QString source = dir.filePath(u"source.pdf"_s);
    QVERIFY(writeTwoPagePdf(source));
    const QByteArray original = readFile(source);
    QVERIFY(writeFile(dir.filePath(u"old.pdf"_s), "older content"));
    const QByteArray targetBefore = readFile(dir.filePath(target));
    const DocumentFile file(u"hash"_s, QUrl::fromLocalFile(source), QUrl());
    const QDateTime time = QDateTime::currentDateTime();
    const QList<Annotation::Pointer> notes { QSharedPointer<PdfNote>::create(
        PdfPoint(2, QPointF(100, 500)), u"hash"_s, QString(), time, time, QString(), u"a note"_s,
        Annotation::Linked) };

    QString error;
    QCOMPARE(ExportDialog::writeAnnotatedCopy(
                 {}, Document::create(), &file, notes, dir.filePath(target), &error),
        written);
    QCOMPARE(error.isEmpty(), written);
    QCOMPARE(readFile(source), original);
    if (written) {
        // The two pages and a note page.
        QCOMPARE(PdfAugmenter::PdfWriterFacade::getFilledWith(QFileInfo(dir.filePath(target)))
                     ->getPageCount(),
            3);
    } else {
        QCOMPARE(readFile(dir.filePath(target)), targetBefore);
    }
}

QTEST_MAIN(TestExportDialog)
#include "tst_ExportDialog.moc"
