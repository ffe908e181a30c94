#include <common/TestUtils.h>
#include <data/store/ScanFolderForNewPdfsJob.h>

#include <QCryptographicHash>
#include <QDir>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QByteArray pdf
    = "%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n";
const QByteArray otherPdf = "%PDF-1.7\n% another document\n%%EOF\n";
const QByteArray html = "<!DOCTYPE html>\n<html><body>Not a PDF</body></html>\n";

QString sha1(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
}

// Paths relative to the scanned folder, sorted, each with its attached hash.
QStringList found(const ScanFolderJob::FileList &files, const QDir &root)
{
    QStringList result;
    for (const ScanFolderJob::FileInfo &file : files)
        result.append(
            root.relativeFilePath(file.fileInfo.absoluteFilePath()) + u' ' + file.data.toString());
    result.sort();
    return result;
}

} // namespace

class TestScanFolderForNewPdfsJob : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void findsPdfsByContent_data();
    void findsPdfsByContent();
    void cancelStopsTheScan_data();
    void cancelStopsTheScan();

private:
    QTemporaryDir m_folder;
};

void TestScanFolderForNewPdfsJob::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_folder.isValid());
    const QList<QPair<QString, QByteArray>> files = {
        { u"paper.pdf"_s, pdf },
        { u"page.pdf"_s, html },
        { u"scan"_s, otherPdf },
        { u"empty.pdf"_s, QByteArray() },
        { u"notes.txt"_s, "plain text mentioning a PDF\n" },
        { u"sub/copy of paper.bin"_s, pdf },
        { u"sub/deeper/paper.pdf"_s, pdf },
    };
    for (const auto &[name, bytes] : files)
        QVERIFY(TestUtils::writeFile(m_folder.filePath(name), bytes));
}

void TestScanFolderForNewPdfsJob::findsPdfsByContent_data()
{
    QTest::addColumn<ScanFolderJob::RecursionMode>("mode");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("this folder only")
        << ScanFolderJob::NonRecursive
        << QStringList { u"paper.pdf "_s + sha1(pdf), u"scan "_s + sha1(otherPdf) };
    QTest::newRow("with subfolders, copies share the hash")
        << ScanFolderJob::Recursive
        << QStringList { u"paper.pdf "_s + sha1(pdf), u"scan "_s + sha1(otherPdf),
               u"sub/copy of paper.bin "_s + sha1(pdf), u"sub/deeper/paper.pdf "_s + sha1(pdf) };
}

void TestScanFolderForNewPdfsJob::findsPdfsByContent()
{
    QFETCH(ScanFolderJob::RecursionMode, mode);
    QFETCH(QStringList, expected);
    ScanFolderForNewPdfsJob job(m_folder.path(), mode);
    QSignalSpy foundSpy(
        &job, qOverload<const ScanFolderJob::FileList &>(&ScanFolderJob::foundFiles));

    job.run();

    QCOMPARE(foundSpy.count(), 1);
    QCOMPARE(found(foundSpy.at(0).at(0).value<ScanFolderJob::FileList>(), QDir(m_folder.path())),
        expected);
}

void TestScanFolderForNewPdfsJob::cancelStopsTheScan_data()
{
    QTest::addColumn<bool>("emitResultsOnCancel");
    QTest::newRow("results dropped") << false;
    QTest::newRow("results kept") << true;
}

void TestScanFolderForNewPdfsJob::cancelStopsTheScan()
{
    QFETCH(bool, emitResultsOnCancel);
    ScanFolderForNewPdfsJob job(m_folder.path(), ScanFolderJob::Recursive);
    job.setEmitResultsOnCancel(emitResultsOnCancel);
    QSignalSpy foundSpy(
        &job, qOverload<const ScanFolderJob::FileList &>(&ScanFolderJob::foundFiles));
    QSignalSpy finishedSpy(&job, &WorkerJob::finished);
    const QString sub = QDir(m_folder.path()).absoluteFilePath(u"sub"_s);
    connect(&job, &ScanFolderJob::scanningDirectory, this, [&job, sub](const QString &path) {
        if (QDir(path) == QDir(sub))
            job.cancel();
    });

    job.run();

    QCOMPARE(finishedSpy.count(), 1);
    QCOMPARE(foundSpy.count(), emitResultsOnCancel ? 1 : 0);
    if (emitResultsOnCancel) {
        const QStringList files
            = found(foundSpy.at(0).at(0).value<ScanFolderJob::FileList>(), QDir(m_folder.path()));
        for (const QString &file : files)
            QVERIFY2(!file.startsWith(u"sub/"_s), qPrintable(file));
    }
}

QTEST_GUILESS_MAIN(TestScanFolderForNewPdfsJob)
#include "tst_ScanFolderForNewPdfsJob.moc"
