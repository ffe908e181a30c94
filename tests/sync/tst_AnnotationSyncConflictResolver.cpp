/*
 * Checks the bookkeeping of the conflict resolver on its own, without a window system. One test
 * marks UUIDs as resolved and compares how many conflicts stay open; the other empties the hash
 * the resolver was built from and reads the data back.
 */
#include <sync/AnnotationSyncConflictResolver.h>

#include <QTest>

using namespace Qt::StringLiterals;

class TestAnnotationSyncConflictResolver : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void countsTheUndecidedConflicts_data();
    void countsTheUndecidedConflicts();
    void keepsItsOwnCopyOfTheConflicts();
};

void TestAnnotationSyncConflictResolver::countsTheUndecidedConflicts_data()
{
    QTest::addColumn<QStringList>("marked");
    QTest::addColumn<int>("unresolved");
    QTest::newRow("none marked") << QStringList() << 3;
    QTest::newRow("two of three") << QStringList { u"a"_s, u"b"_s } << 1;
    // Marking is idempotent: of a, b and c only a is decided, so 3 - 1 = 2 remain, although
    // setResolved() ran twice.
    QTest::newRow("one marked twice") << QStringList { u"a"_s, u"a"_s } << 2;
    QTest::newRow("all three") << QStringList { u"c"_s, u"b"_s, u"a"_s } << 0;
    // A UUID outside the conflict set must not lower the count.
    QTest::newRow("a uuid not in conflict") << QStringList { u"z"_s } << 3;
}

void TestAnnotationSyncConflictResolver::countsTheUndecidedConflicts()
{
    QFETCH(QStringList, marked);
    QFETCH(int, unresolved);
    StickyNoteConflictResolver::ConflictData conflict;
    conflict.localRevision = 3;
    conflict.serverRevision = 4;
    AnnotationSyncConflictResolver resolver(
        { { u"a"_s, conflict }, { u"b"_s, conflict }, { u"c"_s, conflict } });
    for (const QString &uuid : std::as_const(marked))
        resolver.setResolved(uuid);
    QCOMPARE(resolver.unresolvedConflicts(), unresolved);
    // Resolving a conflict does not take it off the list, so the size stays 3 in each row.
    QCOMPARE(resolver.conflictingUuids().size(), 3);
}

void TestAnnotationSyncConflictResolver::keepsItsOwnCopyOfTheConflicts()
{
    QHash<QString, StickyNoteConflictResolver::ConflictData> conflicts;
    StickyNoteConflictResolver::ConflictData conflict;
    conflict.serverRevision = 7;
    conflict.localNote = QSharedPointer<PdfNote>::create();
    conflicts.insert(u"a"_s, conflict);
    AnnotationSyncConflictResolver resolver(conflicts);
    // If the resolver referred to the caller's hash, the lookups below would find nothing.
    conflicts.clear();

    QCOMPARE(resolver.conflictData(u"a"_s).serverRevision, 7ull);
    QCOMPARE(resolver.conflictData(u"a"_s).localNote, conflict.localNote);
    // Asking for an unknown UUID is allowed and gives zero revisions and null pointers.
    const StickyNoteConflictResolver::ConflictData unknown = resolver.conflictData(u"b"_s);
    QCOMPARE(unknown.localRevision, 0ull);
    QCOMPARE(unknown.serverRevision, 0ull);
    QVERIFY(!unknown.localNote && !unknown.serverNote && !unknown.document);
}

QTEST_GUILESS_MAIN(TestAnnotationSyncConflictResolver)
#include "tst_AnnotationSyncConflictResolver.moc"
