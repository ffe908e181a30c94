/*
 * Checks SecureHash against known digests of "abc", given as bytes, as an open device and as a
 * file, and checks the two validators of digest text. A device is hashed from its current
 * position, and input that cannot be read to its end must give an empty text. FailingDevice plays
 * the broken input, so no real disk fault is needed.
 */
#include <shared/SecureHash.h>

#include <QBuffer>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A device that gives some bytes, then fails every read before its end, as a file on a
// failing disk or a dropped network share does.
class FailingDevice final : public QIODevice
{
public:
    explicit FailingDevice(qint64 goodBytes)
        : m_goodBytes(goodBytes)
    {
        // Unbuffered, so QIODevice does not read ahead and each read reaches readData().
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }
    // The end is never reported, so a reader learns that the data stopped only from the -1 of
    // readData().
    bool atEnd() const override { return false; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        // With 10000 good bytes and requests of 4096, the calls return 4096, 4096, 1808 and then
        // -1.
        const qint64 count = qMin(maxSize, m_goodBytes);
        if (count <= 0)
            return -1;
        std::fill_n(data, count, 'x');
        m_goodBytes -= count;
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    qint64 m_goodBytes;
};

const QString abcSha1 = u"a9993e364706816aba3e25717850c26c9cd0d89d"_s;

} // namespace

class TestSecureHash : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void digests();
    void deviceFromCurrentPosition();
    void failedReadGivesNoDigest_data();
    void failedReadGivesNoDigest();
    void fileHash();
    void digestTexts_data();
    void digestTexts();
};

void TestSecureHash::digests()
{
    QCOMPARE(SecureHash(QCryptographicHash::Sha1).hash(QByteArray("abc")), abcSha1);
    QCOMPARE(SecureHash(QCryptographicHash::Sha256).hash(QByteArray("abc")),
        u"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"_s);
}

void TestSecureHash::deviceFromCurrentPosition()
{
    // The 5000 leading bytes must stay out of the first digest: after seek(5000) only "abc" is
    // left to read.
    QByteArray bytes = QByteArray(5000, 'x') + "abc";
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    buffer.seek(5000);
    QCOMPARE(SecureHash(QCryptographicHash::Sha1).hash(&buffer), abcSha1);

    QBuffer whole(&bytes);
    whole.open(QIODevice::ReadOnly);
    QCOMPARE(SecureHash(QCryptographicHash::Sha1).hash(&whole),
        SecureHash(QCryptographicHash::Sha1).hash(bytes));
}

void TestSecureHash::failedReadGivesNoDigest_data()
{
    QTest::addColumn<qint64>("goodBytes");
    QTest::newRow("first read fails") << qint64(0);
    QTest::newRow("fails after some blocks") << qint64(10000);
}

void TestSecureHash::failedReadGivesNoDigest()
{
    // The digest of part of a file would name another file: like an unreadable file, no text.
    QFETCH(qint64, goodBytes);
    FailingDevice device(goodBytes);
    QCOMPARE(SecureHash(QCryptographicHash::Sha1).hash(&device), QString());
}

void TestSecureHash::fileHash()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"abc.txt"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("abc");
    // Closing flushes the three bytes to disk before fileHash() opens the path itself.
    file.close();
    const SecureHash sha1(QCryptographicHash::Sha1);
    QCOMPARE(sha1.fileHash(path), abcSha1);
    QCOMPARE(sha1.fileHash(dir.filePath(u"missing.txt"_s)), QString());
}

void TestSecureHash::digestTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("sha1");
    QTest::addColumn<bool>("sha256");
    QTest::newRow("sha1 lower case") << abcSha1 << true << false;
    QTest::newRow("sha1 upper case") << abcSha1.toUpper() << true << false;
    // The + binds tighter than <<, so the digit joins the text before the row takes it.
    QTest::newRow("41 digits") << abcSha1 + u'0' << false << false;
    QTest::newRow("39 digits") << abcSha1.left(39) << false << false;
    // Replacing one character keeps the length at 40, so only a check of the characters can refuse
    // this text.
    QTest::newRow("not hexadecimal") << QString(abcSha1).replace(0, 1, u'g') << false << false;
    QTest::newRow("sha256") << QString(64, u'F') << false << true;
    QTest::newRow("empty") << QString() << false << false;
}

void TestSecureHash::digestTexts()
{
    QFETCH(QString, text);
    QFETCH(bool, sha1);
    QFETCH(bool, sha256);
    // Both validators see every row, so a valid SHA-1 text must also be refused as SHA-256, and
    // the reverse.
    QCOMPARE(SecureHash::isValidSha1(text), sha1);
    QCOMPARE(SecureHash::isValidSha256(text), sha256);
}

QTEST_GUILESS_MAIN(TestSecureHash)
#include "tst_SecureHash.moc"
