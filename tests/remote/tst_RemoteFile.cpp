/*
 * Checks how a RemoteFile is read from and written to XML with the m: prefix, and which fields its
 * equality compares. Reading and writing are table driven: the _data slot fills the rows, and Qt
 * Test runs the slot of the same name once for each of them. The XML is built and compared as
 * strings in memory, so the tests need neither files nor a network.
 */
#include <remote/RemoteFile.h>

#include <QTest>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

// The one-argument setContent does no namespace processing, so the undeclared m: prefix is
// accepted and stays part of the tag name, as in "m:file".
QDomElement parsed(QDomDocument &document, const QString &xml)
{
    document.setContent(xml);
    return document.documentElement();
}

} // namespace

class TestRemoteFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void reading_data();
    void reading();
    void writing_data();
    void writing();
    void equalityIsHashAndDocument();
};

void TestRemoteFile::reading_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("hash");
    QTest::addColumn<QUrl>("uri");
    QTest::addColumn<bool>("restricted");
    const QString children = u"<m:id>ab12</m:id><m:uri>https://host/f/ab12?x=1</m:uri>"_s;
    const QUrl uri(u"https://host/f/ab12?x=1"_s);
    QTest::newRow("without canDownload")
        << u"<m:file>%1</m:file>"_s.arg(children) << u"ab12"_s << uri << false;
    QTest::newRow("canDownload true") << u"<m:file m:canDownload=\"true\">%1</m:file>"_s.arg(
        children) << u"ab12"_s << uri << false;
    QTest::newRow("canDownload 1")
        << u"<m:file m:canDownload=\"1\">%1</m:file>"_s.arg(children) << u"ab12"_s << uri << false;
    // Once the attribute is present, only the exact values "true" and "1" permit the download.
    // "TRUE", "yes" and an empty value restrict it, while leaving the attribute out does not.
    for (const QString &value : { u"false"_s, u"0"_s, QString(), u"TRUE"_s, u"yes"_s }) {
        QTest::addRow("canDownload '%s'", qPrintable(value))
            << u"<m:file m:canDownload=\"%1\">%2</m:file>"_s.arg(value, children) << u"ab12"_s
            << uri << true;
    }
    QTest::newRow("no uri") << u"<m:file><m:id>ab12</m:id></m:file>"_s << u"ab12"_s << QUrl()
                            << false;
    // The canDownload="0" here must have no effect: when the element name does not match,
    // restricted stays false along with the empty hash and address.
    QTest::newRow("name without prefix gives the defaults")
        << u"<file m:canDownload=\"0\">%1</file>"_s.arg(children) << QString() << QUrl() << false;
    QTest::newRow("another element gives the defaults")
        << u"<m:document>%1</m:document>"_s.arg(children) << QString() << QUrl() << false;
}

void TestRemoteFile::reading()
{
    QFETCH(QString, xml);
    QFETCH(QString, hash);
    QFETCH(QUrl, uri);
    QFETCH(bool, restricted);
    QDomDocument document;
    const RemoteFile file = RemoteFile::fromDomElement(parsed(document, xml));
    QCOMPARE(file.hash, hash);
    QCOMPARE(file.uri, uri);
    QCOMPARE(file.downloadRestricted, restricted);
    // The surrounding document element gives these.
    QCOMPARE(file.documentId, 0u);
    QVERIFY(!file.groupIsValid());
    QVERIFY(!file.document);
}

void TestRemoteFile::writing_data()
{
    QTest::addColumn<bool>("omitUri");
    QTest::addColumn<QString>("xml");
    QTest::newRow("without uri") << true << u"<m:file><m:id>ab&amp;12</m:id></m:file>"_s;
    QTest::newRow("with uri")
        << false
        << u"<m:file><m:id>ab&amp;12</m:id><m:uri>https://host/a b?x=1&amp;y=2</m:uri></m:file>"_s;
}

void TestRemoteFile::writing()
{
    QFETCH(bool, omitUri);
    QFETCH(QString, xml);
    RemoteFile file;
    file.hash = u"ab&12"_s;
    // The row with an address expects "a b", so %20 is written as a plain space, while the & of
    // the query is escaped as &amp;.
    file.uri = QUrl(u"https://host/a%20b?x=1&y=2"_s);
    file.downloadRestricted = true; // never written
    file.documentId = 7;
    QDomDocument document;
    QString written;
    QTextStream stream(&written);
    // An indent of -1 adds no whitespace at all, which lets the result be compared as one exact
    // string.
    file.toDomElement(document, omitUri).save(stream, -1);
    QCOMPARE(written, xml);
}

void TestRemoteFile::equalityIsHashAndDocument()
{
    RemoteFile a;
    a.hash = u"ab12"_s;
    a.documentId = 5;
    a.uri = QUrl(u"https://one"_s);
    RemoteFile b = a;
    b.uri = QUrl(u"file:///two"_s);
    // Group 0 counts as a valid group, so the mark for "no group" has to be another value.
    b.groupId = 0;
    b.downloadRestricted = true;
    QVERIFY(a == b);
    QVERIFY(b.groupIsValid());
    b.documentId = 6;
    QVERIFY(!(a == b));
    // Starting again from a leaves the hash as the one compared field that differs.
    b = a;
    b.hash = u"ab13"_s;
    QVERIFY(!(a == b));
}

QTEST_GUILESS_MAIN(TestRemoteFile)
#include "tst_RemoteFile.moc"
