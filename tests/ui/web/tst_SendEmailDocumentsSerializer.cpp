/*
 * Builds documents in a temporary library store, serializes them for the e-mail page and compares
 * the JSON text character by character with a stored file. Smaller data-driven tests check single
 * values: integers over the signed and unsigned 64-bit ranges, and times cut to the second. Each
 * test function gets its own store and directory, while the home directory and type registration
 * are shared by the whole run. Ids and times are fixed, because any varying value would break the
 * exact comparison.
 */
#include <LibraryTestSupport.h>
#include <data/records/DocumentFile.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/sidebar/SharedGroup.h>
#include <data/store/AnnotationService.h>
#include <sync/RemoteDataStore.h>
#include <localData/PdfHighlight.h>
#include <localData/PdfNote.h>
#include <shared/Account.h>
#include <ui/webScripts/SendEmailDocumentsSerializer.h>

#include <QDateTime>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <limits>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString paperHash = u"1111111111111111111111111111111111111111"_s;
const QString dataHash = u"2222222222222222222222222222222222222222"_s;
const QDateTime fixedTime(QDate(2024, 3, 1), QTime(9, 30), Qt::UTC);

} // namespace

// The description of the documents posted to the e-mail page, written exactly.
class TestSendEmailDocumentsSerializer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void documentsWithIdsFilesAndAnnotations();
    void wholeUnsignedRangeKeepsEveryDigit_data();
    void wholeUnsignedRangeKeepsEveryDigit();
    void dateTimesToTheSecond_data();
    void dateTimesToTheSecond();

private:
    Document::Pointer addDocument(Group *group, const QString &uuid, const QString &title,
        quint64 remoteId, const QList<DocumentFile> &files);

    QTemporaryDir m_home;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<RemoteDataStore> m_store;
};

void TestSendEmailDocumentsSerializer::initTestCase()
{
    QVERIFY(m_home.isValid());
    // The home directory and the standard paths are redirected before a store is opened, so the
    // test stays away from the user's own settings and library.
    qputenv("HOME", m_home.path().toUtf8());
    QStandardPaths::setTestModeEnabled(true);
    registerLibraryTypes();
}

void TestSendEmailDocumentsSerializer::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_store = std::make_unique<RemoteDataStore>(m_dir->path(),
        Account(u"reader@example.org"_s, QString(), QUrl(u"https://127.0.0.1:1"_s)), nullptr,
        nullptr, nullptr);
    // The spy is attached after the store is constructed, so this relies on the opening being
    // reported later, from the event loop. The signal's first argument tells whether it succeeded.
    QSignalSpy opened(m_store.get(), &LocalDataStore::opened);
    QVERIFY(opened.wait(60000));
    QVERIFY(opened.at(0).at(0).toBool());
}

void TestSendEmailDocumentsSerializer::cleanup()
{
    // The store goes first, because destroying the QTemporaryDir deletes the directory the store
    // was given.
    m_store.reset();
    m_dir.reset();
}

// Puts a document with a fixed id into the group and then fills in the rest. A remoteId of 0 skips
// the link, which leaves the document as one the server does not know. The two times are written
// last, because a later change could stamp them anew.
Document::Pointer TestSendEmailDocumentsSerializer::addDocument(Group *group, const QString &uuid,
    const QString &title, quint64 remoteId, const QList<DocumentFile> &files)
{
    Document::Pointer document = Document::create(uuid);
    document->setFieldValue(Document::TitleField, title);
    group->addDocuments({ document });
    if (remoteId != 0)
        m_store->linkLocalServerDocumentIds(document->id(), remoteId);
    document->setFiles(files);
    // The store stamps these; fixed, the text below stays the same from run to run.
    document->setFieldValue(Document::AddedField, fixedTime);
    document->setFieldValue(Document::ModifiedField, fixedTime);
    return document;
}

void TestSendEmailDocumentsSerializer::documentsWithIdsFilesAndAnnotations()
{
    // A synced paper of the personal library with two files, a highlight and a note; a document
    // of a shared group that was never sent, without files. The paper's server id lies beyond
    // the signed 64-bit range.
    const quint64 paperId = 18446744073709551557ULL;
    // The chosen id is 2^64 - 59. Read as a signed number it would come out as -59, and passed
    // through a double it would be rounded to 2^64, so either detour shows up in the JSON text.
    const Document::Pointer paper = addDocument(m_store->libraryGroup(),
        u"{0a0a0a0a-0000-4000-8000-000000000001}"_s, u"Über Wellen"_s, paperId,
        { DocumentFile(paperHash, QUrl::fromLocalFile(u"/papers/waves.pdf"_s), QUrl()),
            DocumentFile(dataHash, QUrl::fromLocalFile(u"/papers/tables/data.csv"_s), QUrl()) });
    auto *lab = new SharedGroup(u"Lab"_s, nullptr, nullptr, nullptr); // the store takes it
    QVERIFY(m_store->addGroup(lab));
    const Document::Pointer draft = addDocument(
        lab, u"{0a0a0a0a-0000-4000-8000-000000000002}"_s, u"Draft \"notes\""_s, 0, {});

    // Both annotations carry the hash of the first file, paperHash, so the second file stays
    // without any. The note's text holds a character outside ASCII, as the title and the recipient
    // do, to check that such text survives.
    AnnotationService *annotations = m_store->annotationService();
    QVERIFY(annotations->addAnnotation(paper,
        Annotation::Pointer(
            new PdfHighlight({ PdfRect(1, QPointF(10, 20), QSizeF(100, 12)) }, paperHash, QString(),
                fixedTime, Annotation::Linked, u"{0b0b0b0b-0000-4000-8000-000000000001}"_s))));
    QVERIFY(annotations->addAnnotation(paper,
        Annotation::Pointer(
            new PdfNote(PdfPoint(2, QPointF(30, 40)), paperHash, QString(), fixedTime, fixedTime,
                u"{0b0b0b0b-0000-4000-8000-000000000002}"_s, u"check ∑"_s, Annotation::Linked))));

    const QString json = SendEmailDocumentsSerializer::toJson(
        { paper, draft }, u"Zoë <zoe@example.org>"_s, m_store.get());

    // The expected text is looked up among the test's source data. Trimming drops a final line
    // break in that file, which the serializer's result does not have.
    QFile golden(QFINDTESTDATA("data/send-email-documents.json"));
    QVERIFY(golden.open(QIODevice::ReadOnly));
    const QString expected = QString::fromUtf8(golden.readAll()).trimmed();
    // QCOMPARE leaves the function when it fails, so the differing text must be saved before it.
    // The copy lands in the working directory, where it can be compared with the expected file.
    if (json != expected) {
        QFile actual(u"send-email-documents.actual.json"_s);
        if (actual.open(QIODevice::WriteOnly))
            actual.write(json.toUtf8());
    }
    QCOMPARE(json, expected);
}

void TestSendEmailDocumentsSerializer::wholeUnsignedRangeKeepsEveryDigit_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QByteArray>("json");
    // A double has 53 bits of precision, so 2^64 - 1 would be rounded to 18446744073709551616 on
    // the way through one.
    QTest::newRow("all bits set") << QVariant::fromValue(std::numeric_limits<quint64>::max())
                                  << "18446744073709551615"_ba;
    // This is 2^63 + 1. A signed conversion would turn it negative, and a double would drop the
    // final 1, giving 9223372036854775808.
    QTest::newRow("just above the signed range")
        << QVariant::fromValue(quint64(9223372036854775809ULL)) << "9223372036854775809"_ba;
    QTest::newRow("signed least") << QVariant::fromValue(std::numeric_limits<qint64>::min())
                                  << "-9223372036854775808"_ba;
    // 2^53 + 1 is the first whole number a double cannot hold; it would become 9007199254740992.
    // The row also fixes the list layout: one element per line, indented by four spaces.
    QTest::newRow("inside a list")
        << QVariant(QVariantList { QVariant::fromValue(quint64(9007199254740993ULL)) })
        << "[\n    9007199254740993\n]"_ba;
    // The variant's type decides the form, not its content: digits held as a string keep their
    // quotes.
    QTest::newRow("text stays text")
        << QVariant(u"18446744073709551615"_s) << "\"18446744073709551615\""_ba;
}

void TestSendEmailDocumentsSerializer::wholeUnsignedRangeKeepsEveryDigit()
{
    QFETCH(QVariant, value);
    QFETCH(QByteArray, json);
    QCOMPARE(SendEmailDocumentsSerializer::variantToJson(value), json);
}

void TestSendEmailDocumentsSerializer::dateTimesToTheSecond_data()
{
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<QByteArray>("json");
    // The 250 milliseconds are dropped, and a local time carries no zone suffix. The next row
    // differs in its trailing Z, which marks UTC.
    QTest::newRow("local time") << QDateTime(QDate(2013, 5, 20), QTime(14, 3, 0, 250))
                                << "\"2013-05-20T14:03:00\""_ba;
    QTest::newRow("universal time") << QDateTime(QDate(2013, 5, 20), QTime(14, 3), Qt::UTC)
                                    << "\"2013-05-20T14:03:00Z\""_ba;
}

// A document's added and modified times are written as those of its annotations are.
void TestSendEmailDocumentsSerializer::dateTimesToTheSecond()
{
    QFETCH(QDateTime, time);
    QFETCH(QByteArray, json);
    QCOMPARE(SendEmailDocumentsSerializer::variantToJson(time), json);
}

QTEST_MAIN(TestSendEmailDocumentsSerializer)
#include "tst_SendEmailDocumentsSerializer.moc"
