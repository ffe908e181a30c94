/*
 * Exercises DocumentFile, the value that ties a hash to a local and a remote link, on its own and
 * as part of a Document. The first tests cover its link states, equality, copying and portable
 * paths. Later ones put files into a document and read them back through DocumentFileInfo,
 * setFiles or the raw files field. The presence of a local file is remembered rather than looked
 * up on every query, so several tests depend on whether updateStatus has run. Portable mode and
 * the current directory are shared by the whole process, and the test that changes them restores
 * them.
 */
#include <data/records/Document.h>
#include <data/records/DocumentFile.h>
#include <data/records/DocumentFileInfo.h>
#include <data/records/DocumentFileUtils.h>
#include <shared/Locations.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestDocumentFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void localStateFollowsUpdateStatus();
    void equality_data();
    void equality();
    void copiesKeepWhatTheyShould();
    void compareListsByHash_data();
    void compareListsByHash();
    void portableModeKeepsPathsRelative();
    void primaryFiles();
    void setFilesRefreshesTheStatus();
    void filesComeBackExactlyFromARecord_data();
    void filesComeBackExactlyFromARecord();
};

namespace {

// The tests count on this path not existing: a status check has to turn the state to missing.
const QUrl local = QUrl::fromLocalFile(u"/nowhere/a.pdf"_s);
const QUrl remote(u"https://files.example/a"_s);

DocumentFile withHash(const QString &hash)
{
    return DocumentFile(hash, QUrl(), QUrl());
}

} // namespace

// The states seen here are 0 without a link, 1 for a link not found missing, and 2 for a local
// file that a check did not find.
void TestDocumentFile::localStateFollowsUpdateStatus()
{
    DocumentFile file(u"a1"_s, local, QUrl());
    QCOMPARE(file.localFileState(), 1);
    file.updateStatus();
    QCOMPARE(file.localFileState(), 2);
    // Setting a link forgets the earlier check, even when the URL is the same, so the state
    // returns from 2 to 1.
    file.setLocalFile(local);
    QCOMPARE(file.localFileState(), 1);

    const DocumentFile empty { QString(), QUrl(), QUrl() };
    QVERIFY(!empty.isValid());
    QCOMPARE(empty.localFileState(), 0);
    QCOMPARE(empty.remoteFileState(), 0);
    QCOMPARE(empty.localFilePath(), QString());
    QCOMPARE(DocumentFile(u"a1"_s, QUrl(), remote).remoteFileState(), 1);
}

void TestDocumentFile::equality_data()
{
    QTest::addColumn<DocumentFile>("a");
    QTest::addColumn<DocumentFile>("b");
    QTest::addColumn<bool>("equal");
    const DocumentFile base(u"a1"_s, local, remote);
    DocumentFile restricted = base;
    restricted.setDownloadRestricted(true);
    DocumentFile unlinked = base;
    unlinked.setUnlinked(true);
    DocumentFile missing = base;
    missing.updateStatus();
    // With no local URL, checking the status must not make two otherwise equal files differ.
    DocumentFile noLocal(u"a1"_s, QUrl(), remote);
    DocumentFile noLocalChecked = noLocal;
    noLocalChecked.updateStatus();
    QTest::newRow("download restriction ignored") << base << restricted << true;
    QTest::newRow("unlinked differs") << base << unlinked << false;
    QTest::newRow("missing local file differs") << base << missing << false;
    QTest::newRow("presence without a local url ignored") << noLocal << noLocalChecked << true;
    QTest::newRow("remote url differs") << base << DocumentFile(u"a1"_s, local, QUrl()) << false;
    QTest::newRow("hash differs") << base << DocumentFile(u"b2"_s, local, remote) << false;
}

void TestDocumentFile::equality()
{
    QFETCH(DocumentFile, a);
    QFETCH(DocumentFile, b);
    QFETCH(bool, equal);
    QCOMPARE(a == b, equal);
    // Reads as "if a sorts before b, then a has the smaller hash". Files that share a hash but
    // differ in a flag must therefore not sort before one another.
    QVERIFY(!(a < b) || a.hash() < b.hash());
}

void TestDocumentFile::copiesKeepWhatTheyShould()
{
    DocumentFile source(u"a1"_s, local, remote);
    source.setUnlinked(true);
    source.setDownloadRestricted(true);
    // Moves the source to state 2 first, so that the state of the clone can be told apart from a
    // copied one.
    source.updateStatus();

    const DocumentFile clone = source.clone();
    QVERIFY(clone.isUnlinked());
    QVERIFY(clone.isDownloadRestricted());
    // The clone keeps both links and flags but not the result of the check: it starts again at 1.
    QCOMPARE(clone.localFileState(), 1);
    QCOMPARE(clone.remoteFile(), remote);

    // Unlike clone, localCopy carries over the local link and drops the remote link and both
    // flags.
    const DocumentFile copy = source.localCopy();
    QCOMPARE(copy.localFile(), local);
    QVERIFY(copy.remoteFile().isEmpty());
    QVERIFY(!copy.isUnlinked());
    QVERIFY(!copy.isDownloadRestricted());
}

void TestDocumentFile::compareListsByHash_data()
{
    QTest::addColumn<QList<DocumentFile>>("a");
    QTest::addColumn<QList<DocumentFile>>("b");
    QTest::addColumn<bool>("same");
    const DocumentFile a = withHash(u"A"_s);
    const DocumentFile b = withHash(u"B"_s);
    // The comparison has a direction. The lengths are equal and the hashes of the second list, A
    // and A, occur in the first, so B being absent does not matter. The next row swaps the lists:
    // B is not found in A, A, and the answer is false.
    QTest::newRow("second repeats a hash of the first") << QList { a, b } << QList { a, a } << true;
    QTest::newRow("second has a new hash") << QList { a, a } << QList { a, b } << false;
    QTest::newRow("order ignored") << QList { a, b } << QList { b, a } << true;
    QTest::newRow("lengths differ") << QList { a, b } << QList { a, b, b } << false;
    QTest::newRow("both empty") << QList<DocumentFile>() << QList<DocumentFile>() << true;
}

void TestDocumentFile::compareListsByHash()
{
    QFETCH(QList<DocumentFile>, a);
    QFETCH(QList<DocumentFile>, b);
    QFETCH(bool, same);
    QCOMPARE(DocumentFileUtils::compareDocumentFileListsByHash(a, b), same);
}

void TestDocumentFile::portableModeKeepsPathsRelative()
{
    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    const QString previous = QDir::currentPath();
    // Relative paths are taken from the current directory, so it has to be the temporary one
    // before the files are built. The PDF itself need not exist.
    QVERIFY(QDir::setCurrent(directory.path()));
    Locations::setPortableMode(true);

    const DocumentFile inside(
        u"a1"_s, QUrl::fromLocalFile(directory.filePath(u"papers/a.pdf"_s)), QUrl());
    // A web address given as the local link must pass through portable mode unchanged.
    const DocumentFile web(u"a1"_s, remote, QUrl());
    const QUrl insideUrl = inside.localFile();
    const DocumentFile cloned = inside.clone();

    // Both global settings are restored before the first comparison, since a failing QCOMPARE
    // returns at once and would leave them in place for the tests that follow. The values to
    // compare were collected above for the same reason.
    Locations::setPortableMode(false);
    QVERIFY(QDir::setCurrent(previous));
    QCOMPARE(insideUrl, QUrl::fromLocalFile(u"papers/a.pdf"_s));
    QCOMPARE(cloned.localFile(), insideUrl);
    QCOMPARE(web.localFile(), remote);
}

void TestDocumentFile::primaryFiles()
{
    QTemporaryDir directory;
    QVERIFY(directory.isValid());
    const QString present = directory.filePath(u"present.pdf"_s);
    QFile file(present);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    // This file exists and has both links, so the unlinked flag is the only thing that can rule it
    // out.
    DocumentFile unlinked(u"u"_s, QUrl::fromLocalFile(present), remote);
    unlinked.setUnlinked(true);
    const DocumentFile missing(
        u"m"_s, QUrl::fromLocalFile(directory.filePath(u"gone.pdf"_s)), QUrl());
    const DocumentFile localOnly(u"l"_s, QUrl::fromLocalFile(present), QUrl());
    const DocumentFile remoteOnly(u"r"_s, QUrl(), remote);

    const Document::Pointer document = Document::create();
    // Created before the document has files; the later checks show that it follows changes to the
    // document.
    const DocumentFileInfo info(document);
    document->setFiles({ unlinked });
    QVERIFY(!info.hasFiles());
    QCOMPARE(info.primaryLocalFile(), DocumentFile(QString(), QUrl(), QUrl()));

    // The order matters. The local search has to pass over the unlinked, the missing and the
    // remote-only file to reach "l", while the remote search skips only the first two and stops at
    // "r".
    document->setFiles({ unlinked, missing, remoteOnly, localOnly });
    QCOMPARE(info.primaryLocalFile().hash(), u"l"_s);
    QCOMPARE(info.primaryLocalFilePath(), present);
    QCOMPARE(info.primaryRemoteFile().hash(), u"r"_s);
    QCOMPARE(info.primaryRemoteFileUrl(), remote);
    QVERIFY(info.hasFiles());

    // A null document is a valid argument and simply has no files.
    QVERIFY(!DocumentFileInfo(Document::Pointer()).hasFiles());
}

void TestDocumentFile::setFilesRefreshesTheStatus()
{
    const Document::Pointer document = Document::create();
    document->setFiles({ DocumentFile(u"a1"_s, local, remote) });
    // The file was built in state 1, so a 2 here shows that setFiles checked the disk.
    QCOMPARE(document->files().first().localFileState(), 2);

    document->clearRemoteFileLinks();
    QVERIFY(document->files().first().remoteFile().isEmpty());
}

void TestDocumentFile::filesComeBackExactlyFromARecord_data()
{
    QTest::addColumn<QList<DocumentFile>>("files");
    DocumentFile flagged(u"6f946244a9e23ba80bb61980ef8df3fa55f60257"_s, local, remote);
    flagged.setUnlinked(true);
    flagged.setDownloadRestricted(true);
    DocumentFile missing(u"a1"_s, local, QUrl());
    // Puts this file in state 2, so the round trip has a non-default state to preserve.
    missing.updateStatus();
    QTest::newRow("flags and both links") << QList<DocumentFile> { flagged };
    QTest::newRow("missing local file") << QList<DocumentFile> { missing };
    QTest::newRow("remote only, empty and null hash")
        << QList<DocumentFile> { DocumentFile(u""_s, QUrl(), remote), withHash(QString()) };
    QTest::newRow("spaces, hash sign and accents in the path") << QList<DocumentFile> {
        DocumentFile(u"b2"_s, QUrl::fromLocalFile(u"/home/reader/Papers/Größe #1 – draft.pdf"_s),
            QUrl(u"https://files.example/a b?x=ä"_s))
    };
    // A low surrogate without its partner is not valid UTF-16. Storing the hash as UTF-8 text
    // would replace it, and the comparison would fail.
    QTest::newRow("lone surrogate in the hash")
        << QList<DocumentFile> { DocumentFile(u"c3"_s + QChar(0xDC00), local, QUrl()) };
    // The bracket of the IPv6 host is never closed, so QUrl holds an invalid URL, which has to
    // come back invalid too.
    QTest::newRow("invalid remote link")
        << QList<DocumentFile> { DocumentFile(u"d4"_s, local, QUrl(u"http://[::1"_s)) };
    QTest::newRow("several") << QList<DocumentFile> { missing, flagged, withHash(u"e5"_s) };
}

void TestDocumentFile::filesComeBackExactlyFromARecord()
{
    QFETCH(QList<DocumentFile>, files);
    const Document::Pointer set = Document::create();
    // Goes through the generic setter rather than setFiles. The flagged file keeps state 1
    // although its path does not exist, so this way in must not check the disk.
    set->setFieldValue(Document::FilesField, QVariant::fromValue(files));
    // The same checks run on the record that was set and on two rebuilt from it, one from its held
    // fields and one from its field list.
    const QList<Document::Pointer> records { set, Document::createWithFields(set->heldFields()),
        Document::createWithFields(set->fieldList()) };
    for (const Document::Pointer &record : records) {
        const QList<DocumentFile> back = record->files();
        QCOMPARE(back.size(), files.size());
        for (qsizetype i = 0; i < files.size(); ++i) {
            QCOMPARE(back.at(i).hash(), files.at(i).hash());
            // QString treats null and empty as equal, so the line above cannot tell them apart.
            QCOMPARE(back.at(i).hash().isNull(), files.at(i).hash().isNull());
            QCOMPARE(back.at(i).localFile(), files.at(i).localFile());
            QCOMPARE(back.at(i).localFile().toString(), files.at(i).localFile().toString());
            QCOMPARE(back.at(i).remoteFile(), files.at(i).remoteFile());
            QCOMPARE(back.at(i).remoteFile().isValid(), files.at(i).remoteFile().isValid());
            QCOMPARE(back.at(i).isUnlinked(), files.at(i).isUnlinked());
            QCOMPARE(back.at(i).isDownloadRestricted(), files.at(i).isDownloadRestricted());
            QCOMPARE(back.at(i).localFileState(), files.at(i).localFileState());
        }
        // The field must still hold the typed list, not some converted form that files() happens
        // to understand.
        QCOMPARE(record->fieldValue<QVariant>(Document::FilesField).metaType(),
            QMetaType::fromType<QList<DocumentFile>>());
    }
    // The same files again change nothing; a changed flag is kept.
    QVERIFY(*Document::createWithFields(set->heldFields()) == *set);
    // This second handle shares the record's data. If storing equal files wrote anything, the
    // record would detach from it and isSharedWith would return false.
    const Document::HeldFields before = set->heldFields();
    set->setFieldValue(Document::FilesField, QVariant::fromValue(files));
    QVERIFY(set->heldFields().isSharedWith(before));
    QList<DocumentFile> changed = files;
    // The rows hold at least one file, so first() has an element. Flipping the flag gives a list
    // that differs in nothing else, and that alone must count as a change.
    changed.first().setUnlinked(!changed.first().isUnlinked());
    set->setFieldValue(Document::FilesField, QVariant::fromValue(changed));
    QCOMPARE(set->files().first().isUnlinked(), changed.first().isUnlinked());
}

QTEST_GUILESS_MAIN(TestDocumentFile)
#include "tst_DocumentFile.moc"
