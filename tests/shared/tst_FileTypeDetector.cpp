/*
 * Checks that a file's type is recognised from its content alone, by looking for PDF and HTML
 * markers in the first 1024 bytes. Each data row goes through the overload for bytes and the one
 * for a path. Separate tests cover what happens to a stream's position, unreadable paths and the
 * suffix for each type.
 */
#include <shared/FileTypeDetector.h>

#include <common/TestUtils.h>

#include <QBuffer>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestFileTypeDetector : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void detectFileType_data();
    void detectFileType();
    void streamIsConsumed();
    void unreadableFileIsUnknown();
    void suffixForFileType();
};

void TestFileTypeDetector::detectFileType_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("expected");
    QTest::newRow("pdf header") << QByteArray("%PDF-1.7\n%\xe2\xe3\xcf\xd3\n")
                                << int(FileTypeDetector::PdfFile);
    // The marker need not be at the start, only within the first 1024 bytes.
    QTest::newRow("pdf marker at 500")
        << QByteArray(500, ' ') + "%PDF-1.4" << int(FileTypeDetector::PdfFile);
    QTest::newRow("pdf marker after 1024")
        << QByteArray(1100, ' ') + "%PDF-1.4" << int(FileTypeDetector::UnknownFile);
    // 1022 blanks leave room for just "%P" within the first 1024 bytes, and half a marker is not
    // enough.
    QTest::newRow("pdf marker across the boundary")
        << QByteArray(1022, ' ') + "%PDF" << int(FileTypeDetector::UnknownFile);
    QTest::newRow("shorter than 4 bytes")
        << QByteArray("%PD") << int(FileTypeDetector::UnknownFile);
    QTest::newRow("html element") << QByteArray("<HTML><body>x</body></HTML>")
                                  << int(FileTypeDetector::HtmlFile);
    QTest::newRow("lower-case doctype")
        << QByteArray("<!doctype HTML>\n<p>x") << int(FileTypeDetector::HtmlFile);
    // The length is given because the data holds a zero byte: 3 + 1 + 6 = 10. The search for HTML
    // ends at that byte, while the search for PDF in the next row goes past it.
    QTest::newRow("html after zero byte")
        << QByteArray("abc\0<html>", 10) << int(FileTypeDetector::UnknownFile);
    QTest::newRow("pdf after zero byte")
        << QByteArray("\0\0%PDF-1.4", 10) << int(FileTypeDetector::PdfFile);
    QTest::newRow("plain text") << QByteArray("Just some notes about html")
                                << int(FileTypeDetector::UnknownFile);
    QTest::newRow("empty") << QByteArray() << int(FileTypeDetector::UnknownFile);
}

void TestFileTypeDetector::detectFileType()
{
    QFETCH(QByteArray, data);
    QFETCH(int, expected);
    const FileTypeDetector detector;
    QCOMPARE(int(detector.detectFileType(data)), expected);

    QTemporaryDir dir;
    // The name has no suffix, so the result can only come from the content.
    const QString path = dir.filePath(u"download"_s);
    QVERIFY(TestUtils::writeFile(path, data));
    QCOMPARE(int(detector.detectFileType(path)), expected);
}

void TestFileTypeDetector::streamIsConsumed()
{
    QByteArray data = "%PDF-1.4\n" + QByteArray(2000, 'x');
    QBuffer buffer(&data);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    QVERIFY(buffer.seek(0));
    const FileTypeDetector detector;
    QCOMPARE(detector.detectFileType(&buffer), FileTypeDetector::PdfFile);
    // A full block is consumed although the marker is in the first bytes, and the position is not
    // put back. A caller that wants the data afterwards has to seek back itself.
    QCOMPARE(buffer.pos(), 1024);
    // The next 1024 bytes hold no marker.
    QCOMPARE(detector.detectFileType(&buffer), FileTypeDetector::UnknownFile);
}

void TestFileTypeDetector::unreadableFileIsUnknown()
{
    const FileTypeDetector detector;
    QTemporaryDir dir;
    // The suffix of a missing file is not taken as a hint.
    QCOMPARE(
        detector.detectFileType(dir.filePath(u"missing.pdf"_s)), FileTypeDetector::UnknownFile);
    // A folder cannot be read as a file, so it counts as unknown too.
    QCOMPARE(detector.detectFileType(dir.path()), FileTypeDetector::UnknownFile);
}

void TestFileTypeDetector::suffixForFileType()
{
    // Suffixes come without the stop, and an unknown type gives an empty one.
    QCOMPARE(FileTypeDetector::suffixForFileType(FileTypeDetector::PdfFile), u"pdf"_s);
    QCOMPARE(FileTypeDetector::suffixForFileType(FileTypeDetector::HtmlFile), u"html"_s);
    QCOMPARE(FileTypeDetector::suffixForFileType(FileTypeDetector::UnknownFile), QString());
}

QTEST_GUILESS_MAIN(TestFileTypeDetector)
#include "tst_FileTypeDetector.moc"
