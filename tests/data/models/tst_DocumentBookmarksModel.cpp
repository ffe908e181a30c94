/*
 * Builds small bookmark trees by hand and checks how deep countNodes() goes and how
 * DocumentBookmarksModel shows a tree. The root passed to setBookmarks() is not a row itself; its
 * children are the top-level rows. QAbstractItemModelTester is attached before the trees are set,
 * so it also checks the model while they are replaced.
 */
#include <data/models/DocumentBookmarksModel.h>

#include <QAbstractItemModelTester>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using NodePointer = QSharedPointer<DocumentBookmarkNode>;

// Takes the finished children, so a tree is put together from its leaves up to the root.
NodePointer node(const QString &title, const QList<NodePointer> &children = {})
{
    const NodePointer bookmark(new DocumentBookmarkNode()); // shared
    bookmark->setTitle(title);
    bookmark->setTarget(PdfLinkTarget(PdfLinkTarget::PageTarget, 1, QRectF()));
    bookmark->setChildren(children);
    return bookmark;
}

// Chapters 1 and 2, each with sections .1 to .3; section 1.1 has one paragraph.
NodePointer threeLevelOutline()
{
    QList<NodePointer> chapters;
    for (int chapter = 1; chapter <= 2; ++chapter) {
        QList<NodePointer> sections;
        for (int section = 1; section <= 3; ++section) {
            const QString title = u"%1.%2"_s.arg(chapter).arg(section);
            sections.append(
                chapter == 1 && section == 1 ? node(title, { node(u"1.1.1"_s) }) : node(title));
        }
        chapters.append(node(u"Chapter %1"_s.arg(chapter), sections));
    }
    return node(u"root"_s, chapters);
}

} // namespace

class TestDocumentBookmarksModel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void countsNodesToADepth_data();
    void countsNodesToADepth();
    void showsTheOutlineBelowTheRoot();
    void emptyTreesHaveNoRows();
};

void TestDocumentBookmarksModel::countsNodesToADepth_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<int>("count");
    // The root itself is not counted. Depth 0 gives the 2 chapters, depth 1 adds their 6 sections
    // to make 8, and a depth beyond the tree adds the one paragraph to make 9.
    QTest::newRow("negative") << -1 << 0;
    QTest::newRow("children") << 0 << 2;
    QTest::newRow("and grandchildren") << 1 << 8;
    QTest::newRow("whole tree") << 5 << 9;
}

void TestDocumentBookmarksModel::countsNodesToADepth()
{
    QFETCH(int, depth);
    QFETCH(int, count);
    QCOMPARE(threeLevelOutline()->countNodes(depth), count);
}

void TestDocumentBookmarksModel::showsTheOutlineBelowTheRoot()
{
    DocumentBookmarksModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const NodePointer root = threeLevelOutline();
    model.setBookmarks(root);
    QCOMPARE(model.bookmarks(), root);
    QCOMPARE(model.rowCount(), 2);

    const QModelIndex chapter = model.index(0, 0);
    QCOMPARE(chapter.data().toString(), u"Chapter 1"_s);
    QVERIFY(!chapter.data(Qt::ToolTipRole).isValid());
    // The parent of a chapter is the invalid index, not an index for the hidden root.
    QVERIFY(!model.parent(chapter).isValid());
    QCOMPARE(model.rowCount(chapter), 3);
    const QModelIndex section = model.index(2, 0, chapter);
    QCOMPARE(section.data().toString(), u"1.3"_s);
    QCOMPARE(model.parent(section), chapter);
    QCOMPARE(model.node(section)->title(), u"1.3"_s);
    const QModelIndex paragraph = model.index(0, 0, model.index(0, 0, chapter));
    QCOMPARE(paragraph.data().toString(), u"1.1.1"_s);
    QCOMPARE(model.parent(model.parent(paragraph)), chapter);
    // Chapter 1 has rows 0 to 2 and the top level rows 0 and 1, so both calls ask for the first
    // row past the end.
    QVERIFY(!model.index(3, 0, chapter).isValid());
    QVERIFY(!model.index(2, 0).isValid());

    // A plain QModelIndex would keep its old values; a persistent one is cleared when the model is
    // reset, which shows that indexes into the old tree are given up.
    const QPersistentModelIndex old = section;
    model.setBookmarks(node(u"other"_s, { node(u"Only"_s) }));
    QVERIFY(!old.isValid());
    QCOMPARE(model.index(0, 0).data().toString(), u"Only"_s);
}

void TestDocumentBookmarksModel::emptyTreesHaveNoRows()
{
    DocumentBookmarksModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model.rowCount(), 0);
    // A root without children gives no rows but is still returned by bookmarks(), unlike the null
    // tree set below.
    const NodePointer leaf = node(u"root"_s);
    model.setBookmarks(leaf);
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.bookmarks(), leaf);
    model.setBookmarks({});
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(!model.bookmarks());
    QVERIFY(!model.node(QModelIndex()));
}

QTEST_GUILESS_MAIN(TestDocumentBookmarksModel)
#include "tst_DocumentBookmarksModel.moc"
