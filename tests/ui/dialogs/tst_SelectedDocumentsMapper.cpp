#include <data/records/Document.h>
#include <ui/dialogs/SelectedDocumentsMapper.h>

#include <QItemSelectionModel>
#include <QStandardItemModel>
#include <QTest>

using namespace Qt::StringLiterals;

class TestSelectedDocumentsMapper : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Document::registerMetaTypes(); }
    void selectedDocumentsTakeTheValue();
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

QTEST_MAIN(TestSelectedDocumentsMapper)
#include "tst_SelectedDocumentsMapper.moc"
