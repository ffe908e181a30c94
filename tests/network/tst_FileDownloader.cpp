#include <common/HttpTestServer.h>
#include <network/FileDownloader.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;

class TestFileDownloader : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void download_data();
    void download();
    void failedDownloadLeavesNoFile();
};

void TestFileDownloader::download_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("headers");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("name from the URL") << u"/files/paper.pdf"_s << QByteArray() << u"paper.pdf"_s;
    QTest::newRow("name from the header")
        << u"/get?id=7"_s << QByteArray("Content-Disposition: attachment; filename=\"a b.pdf\"\r\n")
        << u"a b.pdf"_s;
    QTest::newRow("header naming another folder")
        << u"/evil"_s
        << QByteArray("Content-Disposition: attachment; filename=\"../../escaped.pdf\"\r\n")
        << u"escaped.pdf"_s;
}

void TestFileDownloader::download()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, headers);
    QFETCH(QString, fileName);
    const QByteArray body("%PDF-1.4 body");
    HttpTestServer server;
    QVERIFY(server.isListening());
    server.setResponse(path, { body, "application/pdf; charset=binary", headers });
    QNetworkAccessManager network;
    FileDownloader downloader(&network);
    QSignalSpy finished(&downloader, &FileDownloader::finished);
    downloader.download(server.url(path));
    QVERIFY(finished.wait(20000));
    QCOMPARE(finished.count(), 1);
    QCOMPARE(downloader.url(), server.url(path));
    QVERIFY2(downloader.error().isEmpty(), qPrintable(downloader.error()));

    const FileDownloader::FileInfo info = downloader.fileInfo();
    QCOMPARE(QFileInfo(info.fileName).fileName(), fileName);
    QCOMPARE(info.mimeType, u"application/pdf"_s);
    QCOMPARE(info.contentHash,
        QString::fromLatin1(QCryptographicHash::hash(body, QCryptographicHash::Sha1).toHex()));
    QFile file(info.localPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), body);
    // Inside a folder of its own under the downloads folder, whatever the server says.
    const QDir downloads(QFileInfo(info.localPath).dir());
    QCOMPARE(QFileInfo(downloads.absolutePath()).dir().dirName(), u"downloads"_s);
    QVERIFY(QDir(downloads).removeRecursively());
}

void TestFileDownloader::failedDownloadLeavesNoFile()
{
    HttpTestServer server;
    QNetworkAccessManager network;
    auto downloader = std::make_unique<FileDownloader>(&network);
    QSignalSpy finished(downloader.get(), &FileDownloader::finished);
    downloader->download(server.url(u"/missing.pdf"_s));
    QVERIFY(finished.wait(20000));
    QCOMPARE(finished.count(), 1);
    QVERIFY(!downloader->error().isEmpty());
    QVERIFY(downloader->fileInfo().localPath.isEmpty());
}

QTEST_GUILESS_MAIN(TestFileDownloader)
#include "tst_FileDownloader.moc"
