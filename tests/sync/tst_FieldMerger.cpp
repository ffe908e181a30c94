/*
 * Checks how FieldMerger joins three versions of a document field: the base both sides last agreed
 * on, the local value and the server's value. Each data function gives base, local and server
 * together with the expected result, and the function of the same name without _data runs one row.
 * mergeField() goes through a real Document and checks both the outcome and what the document
 * holds afterwards. The two list tests call the list merges directly and look at the list they
 * produce, where order counts. File lists are turned into texts by describe(), so expected files
 * can be written as plain strings.
 */
#include <data/records/DocumentFile.h>
#include <sync/FieldMerger.h>

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// An empty string becomes an empty QUrl, which is how the rows say "no copy here" for local and
// "no address on the server" for remote.
DocumentFile file(const QString &hash, const QString &local, const QString &remote,
    bool restricted = false, bool unlinked = false)
{
    DocumentFile result(hash, QUrl(local), QUrl(remote));
    result.setDownloadRestricted(restricted);
    result.setUnlinked(unlinked);
    return result;
}

// Every attribute the merge decides, one text a file.
QStringList describe(const QList<DocumentFile> &files)
{
    QStringList texts;
    for (const DocumentFile &f : files) {
        texts.append(u"%1 %2 %3%4%5"_s.arg(f.hash(), f.localFile().toString(),
            f.remoteFile().toString(), f.isDownloadRestricted() ? u" restricted"_s : QString(),
            f.isUnlinked() ? u" unlinked"_s : QString()));
    }
    return texts;
}

// Wraps a list for the QVariant columns of mergeField_data(); a list of a custom type does not
// turn into a QVariant by itself.
QVariant files(const QList<DocumentFile> &list)
{
    return QVariant::fromValue(list);
}

} // namespace

class TestFieldMerger : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void mergeField_data();
    void mergeField();
    void mergeTagList_data();
    void mergeTagList();
    void mergeFilesList_data();
    void mergeFilesList();
};

void TestFieldMerger::initTestCase()
{
    // QtTest runs this before the first data function, so the types are registered by the time
    // rows with document values are built and fetched.
    Document::registerMetaTypes();
}

void TestFieldMerger::mergeField_data()
{
    QTest::addColumn<Document::Field>("field");
    QTest::addColumn<QVariant>("base");
    QTest::addColumn<QVariant>("local");
    QTest::addColumn<QVariant>("server");
    // The outcome travels as an int, so the enum needs no metatype of its own; mergeField() casts
    // the merger's answer the same way before comparing.
    QTest::addColumn<int>("outcome");
    // What the document holds afterwards; the local value when the merger writes nothing.
    QTest::addColumn<QVariant>("written");

    const QVariant a = u"A"_s;
    const QVariant b = u"B"_s;
    const QVariant c = u"C"_s;
    // The server still has A, the base, so B is purely a local change: it stays and there is
    // nothing to settle.
    QTest::newRow("title: server kept base")
        << Document::TitleField << a << b << a << int(FieldMerger::KeepLocal) << b;
    QTest::newRow("title: both changed")
        << Document::TitleField << a << b << c << int(FieldMerger::Conflict) << b;
    // Local A equals base A, yet the server's C is not simply taken: for a title the merger is
    // asked about a field edited here, and an edit that ends at the old value still conflicts.
    QTest::newRow("title: changed back locally, server changed")
        << Document::TitleField << a << a << c << int(FieldMerger::Conflict) << a;
    QTest::newRow("authors: both changed")
        << Document::AuthorsField << QVariant::fromValue(QList<QStringList> { { u"A"_s } })
        << QVariant::fromValue(QList<QStringList> { { u"B"_s } })
        << QVariant::fromValue(QList<QStringList> { { u"C"_s } }) << int(FieldMerger::Conflict)
        << QVariant::fromValue(QList<QStringList> { { u"B"_s } });
    QTest::newRow("urls: both changed")
        << Document::UrlsField << QVariant::fromValue(QList<QUrl> { QUrl(u"http://a"_s) })
        << QVariant::fromValue(QList<QUrl> { QUrl(u"http://b"_s) })
        << QVariant::fromValue(QList<QUrl> { QUrl(u"http://c"_s) }) << int(FieldMerger::Conflict)
        << QVariant::fromValue(QList<QUrl> { QUrl(u"http://b"_s) });
    // The same pattern as the title row that changed back, but a read flag gives way to the server
    // instead of conflicting. The document still holds false afterwards: the merger only answers
    // TakeServer and leaves the writing to its caller.
    QTest::newRow("read: changed back locally, server changed")
        << Document::ReadField << QVariant(false) << QVariant(false) << QVariant(true)
        << int(FieldMerger::TakeServer) << QVariant(false);
    QTest::newRow("read: server kept base")
        << Document::ReadField << QVariant(false) << QVariant(true) << QVariant(false)
        << int(FieldMerger::KeepLocal) << QVariant(true);
    // The server's 1 and the local true are the same flag, so the values have to be compared as
    // booleans; a comparison of their texts, "1" and "true", would report a difference.
    QTest::newRow("favourite: both set, other texts of true")
        << Document::FavouriteField << QVariant(false) << QVariant(true) << QVariant(1)
        << int(FieldMerger::Unchanged) << QVariant(true);
    // The local order z, b has to survive. A merged tag list comes out sorted, so finding b, z
    // here would show that the merger wrote although the server had not changed anything.
    QTest::newRow("tags: server kept base, not written")
        << Document::TagsField << QVariant(QStringList { u"a"_s })
        << QVariant(QStringList { u"z"_s, u"b"_s }) << QVariant(QStringList { u"a"_s })
        << int(FieldMerger::KeepLocal) << QVariant(QStringList { u"z"_s, u"b"_s });
    // Here both sides differ from the base: a was removed locally, c added locally and d added on
    // the server, which leaves b, c, d. The outcome is KeepLocal although the document's value was
    // rewritten.
    QTest::newRow("tags: merged") << Document::TagsField << QVariant(QStringList { u"a"_s, u"b"_s })
                                  << QVariant(QStringList { u"b"_s, u"c"_s })
                                  << QVariant(QStringList { u"a"_s, u"b"_s, u"d"_s })
                                  << int(FieldMerger::KeepLocal)
                                  << QVariant(QStringList { u"b"_s, u"c"_s, u"d"_s });
    // The server dropped x and the local side added y. Both changes hold, so only y remains even
    // though the server's list is empty.
    QTest::newRow("keywords: merged")
        << Document::KeywordsField << QVariant(QStringList { u"x"_s })
        << QVariant(QStringList { u"x"_s, u"y"_s }) << QVariant(QStringList {})
        << int(FieldMerger::KeepLocal) << QVariant(QStringList { u"y"_s });
    const DocumentFile f1 = file(u"11"_s, u"file:///l1"_s, QString());
    const DocumentFile f2 = file(u"22"_s, QString(), u"https://s/22"_s);
    // The server's list equals the base, so the local removal of f1 stands and the document keeps
    // its empty list.
    QTest::newRow("files: server kept base, not written")
        << Document::FilesField << files({ f1 }) << files({}) << files({ f1 })
        << int(FieldMerger::KeepLocal) << files({});
    QTest::newRow("files: server added one")
        << Document::FilesField << files({ f1 }) << files({ f1 }) << files({ f1, f2 })
        << int(FieldMerger::KeepLocal) << files({ f1, f2 });
}

void TestFieldMerger::mergeField()
{
    QFETCH(Document::Field, field);
    QFETCH(QVariant, base);
    QFETCH(QVariant, local);
    QFETCH(QVariant, server);
    QFETCH(int, outcome);
    QFETCH(QVariant, written);

    const Document::Pointer document = Document::create();
    // The document starts with the local value, as it would before a merge. If the merger writes
    // nothing, reading the field back gives that value, which is what the written column expects
    // for such rows.
    document->setFieldValue(field, local);
    QCOMPARE(int(FieldMerger().mergeField(document, field, base, local, server)), outcome);
    const QVariant after = document->fieldValue<QVariant>(field);
    // Files are compared through describe(), so a difference in hash, URL or flag shows up as
    // readable text.
    if (field == Document::FilesField) {
        QCOMPARE(describe(after.value<QList<DocumentFile>>()),
            describe(written.value<QList<DocumentFile>>()));
    } else {
        QCOMPARE(after, written);
    }
}

void TestFieldMerger::mergeTagList_data()
{
    QTest::addColumn<QStringList>("base");
    QTest::addColumn<QStringList>("local");
    QTest::addColumn<QStringList>("server");
    QTest::addColumn<QStringList>("merged");

    QTest::newRow("additions on both sides, one removal")
        << QStringList { u"a"_s, u"b"_s } << QStringList { u"b"_s, u"c"_s }
        << QStringList { u"a"_s, u"b"_s, u"d"_s } << QStringList { u"b"_s, u"c"_s, u"d"_s };
    // Local lacks a and the server lacks b, both of which are in the base. Each absence counts as
    // a removal, so nothing is left.
    QTest::newRow("each side's removal wins")
        << QStringList { u"a"_s, u"b"_s } << QStringList { u"b"_s } << QStringList { u"a"_s }
        << QStringList {};
    // Sorting goes by character code: B is 66, a is 97 and b is 98, hence B, a, b. A sort that
    // ignored case would put a first.
    QTest::newRow("letter case makes two tags, capitals sort first")
        << QStringList {} << QStringList { u"b"_s, u"B"_s } << QStringList { u"a"_s }
        << QStringList { u"B"_s, u"a"_s, u"b"_s };
    // x is repeated within the local list as well as across the two sides, and it still comes out
    // once.
    QTest::newRow("added on both sides once") << QStringList {} << QStringList { u"x"_s, u"x"_s }
                                              << QStringList { u"x"_s } << QStringList { u"x"_s };
    QTest::newRow("only in base: removed on both")
        << QStringList { u"gone"_s } << QStringList { u"l"_s } << QStringList { u"s"_s }
        << QStringList { u"l"_s, u"s"_s };
}

void TestFieldMerger::mergeTagList()
{
    QFETCH(QStringList, base);
    QFETCH(QStringList, local);
    QFETCH(QStringList, server);
    QFETCH(QStringList, merged);

    // Starting with an entry that belongs to no row shows that the merge replaces the list it is
    // given; if it appended, "left over" would remain.
    QStringList result { u"left over"_s };
    QCOMPARE(FieldMerger().mergeTagList(base, local, server, &result), FieldMerger::KeepLocal);
    QCOMPARE(result, merged);
}

void TestFieldMerger::mergeFilesList_data()
{
    QTest::addColumn<QList<DocumentFile>>("base");
    QTest::addColumn<QList<DocumentFile>>("local");
    QTest::addColumn<QList<DocumentFile>>("server");
    QTest::addColumn<QStringList>("merged");

    const DocumentFile localA = file(u"aa"_s, u"file:///a.pdf"_s, u"https://old/aa"_s, true, true);
    const DocumentFile serverA = file(u"aa"_s, QString(), u"https://s/aa"_s, true);
    const DocumentFile localB = file(u"bb"_s, u"file:///b.pdf"_s, u"https://s/bb"_s, true);
    const DocumentFile serverC = file(u"cc"_s, QString(), u"https://s/cc"_s);
    QTest::newRow("on both sides: local file, server's remote state")
        << QList<DocumentFile> { localA } << QList<DocumentFile> { localA }
        << QList<DocumentFile> { serverA }
        << QStringList { u"aa file:///a.pdf https://s/aa restricted unlinked"_s };
    // localB has a remote URL, so the server once listed it. That is what makes its absence from
    // the server's list a removal.
    QTest::newRow("removed on the server: removed here")
        << QList<DocumentFile> { localB } << QList<DocumentFile> { localB }
        << QList<DocumentFile> {} << QStringList {};
    const DocumentFile unsent = file(u"dd"_s, u"file:///d.pdf"_s, QString());
    // Without a remote URL the file was never listed, so its absence from the server's list means
    // "not sent yet". Treating it as removed would lose a file that exists only here.
    QTest::newRow("not listed and never listed: kept, not on the server")
        << QList<DocumentFile> { unsent } << QList<DocumentFile> { unsent }
        << QList<DocumentFile> {} << QStringList { u"dd file:///d.pdf "_s };
    // serverC is in the base but not in the local list, so it was removed here; the server still
    // listing it does not bring it back.
    QTest::newRow("removed locally: stays removed")
        << QList<DocumentFile> { localB, serverC } << QList<DocumentFile> { localB }
        << QList<DocumentFile> { localB, serverC }
        << QStringList { u"bb file:///b.pdf https://s/bb restricted"_s };
    // The server lists cc first, yet bb leads the result: local files keep their places and the
    // server's additions follow.
    QTest::newRow("added on the server: after the local files")
        << QList<DocumentFile> {} << QList<DocumentFile> { localB }
        << QList<DocumentFile> { serverC, localB }
        << QStringList { u"bb file:///b.pdf https://s/bb restricted"_s, u"cc  https://s/cc"_s };
    QTest::newRow("repeated local hash: first record, once")
        << QList<DocumentFile> {}
        << QList<DocumentFile> { localB, file(u"bb"_s, u"file:///other"_s, QString()) }
        << QList<DocumentFile> { localB }
        << QStringList { u"bb file:///b.pdf https://s/bb restricted"_s };
    // With the local list as base no local edit can be seen, so the remote URLs decide: bb has one
    // and is not listed, so it goes; dd has none and stays; cc is new and is appended.
    QTest::newRow("local list as base: server's added, server's removal taken")
        << QList<DocumentFile> { localB, unsent } << QList<DocumentFile> { localB, unsent }
        << QList<DocumentFile> { serverC }
        << QStringList { u"dd file:///d.pdf "_s, u"cc  https://s/cc"_s };
}

void TestFieldMerger::mergeFilesList()
{
    QFETCH(QList<DocumentFile>, base);
    QFETCH(QList<DocumentFile>, local);
    QFETCH(QList<DocumentFile>, server);
    QFETCH(QStringList, merged);

    QList<DocumentFile> result;
    QCOMPARE(FieldMerger().mergeFilesList(base, local, server, result), FieldMerger::KeepLocal);
    QCOMPARE(describe(result), merged);
}

// Runs with a QCoreApplication only, so no display is needed.
QTEST_GUILESS_MAIN(TestFieldMerger)
#include "tst_FieldMerger.moc"
