#include <data/records/Document.h>
#include <data/store/DocumentBatchWriter.h>
#include <ui/dialogs/SelectedDocumentsMapper.h>

#include <QIdentityProxyModel>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Rows numbered from 0, each carrying a new document; the documents in the order of the rows.
QList<Document::Pointer> appendNumberedDocuments(QStandardItemModel *model, int count)
{
    QList<Document::Pointer> documents;
    for (int i = 0; i < count; ++i) {
        documents.append(Document::create());
        auto *item = new QStandardItem(QString::number(i)); // owned by the model
        item->setData(QVariant::fromValue(documents.last()), Qt::UserRole);
        model->appendRow(item);
    }
    return documents;
}

} // namespace

class TestSelectedDocumentsMapper : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Document::registerMetaTypes(); }
    void selectedDocumentsTakeTheValue();
    void largeSelectionIsMarkedThroughTheWriter();
    void rowsOfProxiesMarkTheDocumentsTheyShow();
    void slicesFollowTheRowsOfTheModelBelow();
    void wholeListsMarkTheDocumentsTheyShow_data();
    void wholeListsMarkTheDocumentsTheyShow();
};

// Three of four documents are selected, and one selected row carries no document: only the
// selected documents change, each once.
void TestSelectedDocumentsMapper::selectedDocumentsTakeTheValue()
{
    QStandardItemModel model;
    QList<Document::Pointer> documents;
    for (int i = 0; i < 4; ++i) {
        documents.append(Document::create());
        auto *item = new QStandardItem(u"doc"_s); // owned by the model
        item->setData(QVariant::fromValue(documents.last()), Qt::UserRole);
        model.appendRow({ item, new QStandardItem(u"second column"_s) });
    }
    model.appendRow(new QStandardItem(u"no document"_s));
    auto *selection = new QItemSelectionModel(&model, &model);
    for (const int row : { 0, 2, 3, 4 })
        selection->select(
            model.index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    auto *mapper = new SelectedDocumentsMapper(selection);
    QCOMPARE(mapper->parent(), selection);

    mapper->setFieldValue(Document::ReadField, true);
    QList<bool> read;
    for (const Document::Pointer &document : std::as_const(documents))
        read << document->fieldValue<bool>(Document::ReadField);
    QCOMPARE(read, (QList<bool> { true, false, true, true }));

    mapper->setFieldValue(Document::FavouriteField, true);
    mapper->setFieldValue(Document::ReadField, false);
    QCOMPARE(documents.at(2)->fieldValue<bool>(Document::FavouriteField), true);
    QCOMPARE(documents.at(1)->fieldValue<bool>(Document::FavouriteField), false);
    QCOMPARE(documents.at(3)->fieldValue<bool>(Document::ReadField), false);
}

// With a writer the selection is marked a slice at a time: every selected document once, and
// the writer announces one run of writing, however many documents there are.
void TestSelectedDocumentsMapper::largeSelectionIsMarkedThroughTheWriter()
{
    QStandardItemModel model;
    const QList<Document::Pointer> documents = appendNumberedDocuments(&model, 300);
    auto *selection = new QItemSelectionModel(&model, &model);
    // Two ranges that overlap: each document is still written once.
    selection->select(QItemSelection(model.index(0, 0), model.index(199, 0)),
        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    selection->select(QItemSelection(model.index(100, 0), model.index(249, 0)),
        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    auto *mapper = new SelectedDocumentsMapper(selection);
    DocumentBatchWriter writer(nullptr);
    writer.setSliceMilliseconds(0);
    mapper->setDocumentWriter(&writer);
    QSignalSpy writing(&writer, &DocumentBatchWriter::writingChanged);

    mapper->setFieldValue(Document::FavouriteField, true);
    QVERIFY(writer.isWriting());
    QTRY_COMPARE(writing.count(), 2);
    QList<int> favourites(2);
    for (const Document::Pointer &document : std::as_const(documents))
        ++favourites[document->fieldValue<bool>(Document::FavouriteField) ? 1 : 0];
    QCOMPARE(favourites, (QList<int> { 50, 250 }));
}

// The list is a chain of proxies that sort and filter: the rows selected in the list are
// marked, not the rows of the same numbers further down the chain.
void TestSelectedDocumentsMapper::rowsOfProxiesMarkTheDocumentsTheyShow()
{
    QStandardItemModel model;
    const QList<Document::Pointer> documents = appendNumberedDocuments(&model, 10);
    // Odd numbers only, highest first: 9 7 5 3 1.
    QSortFilterProxyModel filter;
    filter.setSourceModel(&model);
    filter.setFilterRegularExpression(u"[13579]"_s);
    filter.sort(0, Qt::DescendingOrder);
    QIdentityProxyModel top;
    top.setSourceModel(&filter);
    QItemSelectionModel selection(&top);
    selection.select(QItemSelection(top.index(1, 0), top.index(2, 0)),
        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    selection.select(top.index(4, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    auto *mapper = new SelectedDocumentsMapper(&selection);

    mapper->setFieldValue(Document::FavouriteField, true);
    QList<int> favourites;
    for (int i = 0; i < documents.size(); ++i) {
        if (documents.at(i)->fieldValue<bool>(Document::FavouriteField))
            favourites << i;
    }
    QCOMPARE(favourites, (QList<int> { 1, 5, 7 }));
}

// A list sorted against the order of the model below it: the writer takes the documents in the
// order of the model's rows, so that each slice changes a run of its rows, not rows scattered
// over the whole library that every list above would then check.
void TestSelectedDocumentsMapper::slicesFollowTheRowsOfTheModelBelow()
{
    QStandardItemModel model;
    const QList<Document::Pointer> documents = appendNumberedDocuments(&model, 10);
    QSortFilterProxyModel sorted;
    sorted.setSourceModel(&model);
    sorted.sort(0, Qt::DescendingOrder);
    QItemSelectionModel selection(&sorted);
    selection.select(QItemSelection(sorted.index(0, 0), sorted.index(9, 0)),
        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    auto *mapper = new SelectedDocumentsMapper(&selection);
    DocumentBatchWriter writer(nullptr);
    writer.setSliceMilliseconds(0); // a document a slice
    mapper->setDocumentWriter(&writer);
    QList<int> written;
    connect(&writer, &DocumentBatchWriter::batchEnded, this, [&] {
        for (int i = 0; i < documents.size(); ++i) {
            if (documents.at(i)->fieldValue<bool>(Document::FavouriteField) && !written.contains(i))
                written << i;
        }
    });

    mapper->setFieldValue(Document::FavouriteField, true);
    QTRY_VERIFY(!writer.isWriting());
    QCOMPARE(written, (QList<int> { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 }));
}

void TestSelectedDocumentsMapper::wholeListsMarkTheDocumentsTheyShow_data()
{
    QTest::addColumn<QString>("filter");
    // Ranges of the sorted list's rows (10 rows, highest number first), first and last.
    QTest::addColumn<QList<int>>("ranges");
    QTest::addColumn<QList<int>>("expected");

    const QList<int> all { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 };
    QTest::newRow("every row") << QString() << QList<int> { 0, 9 } << all;
    QTest::newRow("every row in ranges that overlap") << QString() << QList<int> { 0, 6, 3, 9 } << all;
    // As many rows named as the list holds, some of them twice.
    QTest::newRow("rows named twice, some left out")
        << QString() << QList<int> { 0, 5, 2, 5 } << QList<int> { 4, 5, 6, 7, 8, 9 };
    // Every row of a list that leaves one document out.
    QTest::newRow("every row of a filtered list")
        << u"[^4]"_s << QList<int> { 0, 8 } << QList<int> { 0, 1, 2, 3, 5, 6, 7, 8, 9 };
}

// The whole of a list, or as many of its rows, marks just the documents the list shows.
void TestSelectedDocumentsMapper::wholeListsMarkTheDocumentsTheyShow()
{
    QFETCH(QString, filter);
    QFETCH(QList<int>, ranges);
    QFETCH(QList<int>, expected);
    QStandardItemModel model;
    const QList<Document::Pointer> documents = appendNumberedDocuments(&model, 10);
    QSortFilterProxyModel sorted;
    sorted.setSourceModel(&model);
    sorted.setFilterRegularExpression(filter);
    sorted.sort(0, Qt::DescendingOrder);
    QIdentityProxyModel top;
    top.setSourceModel(&sorted);
    QItemSelectionModel selection(&top);
    for (qsizetype i = 0; i + 1 < ranges.size(); i += 2) {
        selection.select(QItemSelection(top.index(ranges.at(i), 0), top.index(ranges.at(i + 1), 0)),
            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    auto *mapper = new SelectedDocumentsMapper(&selection);

    mapper->setFieldValue(Document::ReadField, true);
    QList<int> read;
    for (int i = 0; i < documents.size(); ++i) {
        if (documents.at(i)->fieldValue<bool>(Document::ReadField))
            read << i;
    }
    QCOMPARE(read, expected);
}

QTEST_MAIN(TestSelectedDocumentsMapper)
#include "tst_SelectedDocumentsMapper.moc"
