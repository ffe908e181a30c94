/*
 * Checks the MIME data that a documents table hands out for drags and the clipboard. The data
 * lists its formats at once but asks the model for the bytes only when they are read. The document
 * list is comma-separated text, the writing process's mark first and then one UUID for each
 * document, which documentListFromMimeData() turns back into documents. Lists with a foreign mark
 * are refused through a notifier that is installed once and writes to the shared refusals list,
 * emptied before each test.
 */
#include "FakeDataStore.h"
#include "RecordTestSupport.h"

#include <data/models/DocumentsModel.h>
#include <data/models/LazyDocumentMimeData.h>
#include <data/records/Document.h>
#include <data/records/Folder.h>
#include <data/records/Group.h>
#include <data/store/DataStore.h>

#include <quillery/Uuid.h>

#include <QMimeData>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

using DocumentList = QList<Document::Pointer>;

namespace {

// Counts what it is asked to make.
class CountingModel : public DocumentsModel
{
public:
    using DocumentsModel::DocumentsModel;
    // Called by the MIME data when a format has to be made, so the counter tells fresh work from
    // bytes that were kept. The override is const, hence the mutable members.
    QVariant createMimeData(const QString &format, const DocumentList &documents) const override
    {
        ++calls;
        lastDocuments = documents;
        return DocumentsModel::createMimeData(format, documents);
    }
    mutable int calls = 0;
    mutable DocumentList lastDocuments;
};

// Three titled documents in one group of a fake store. The store is given the group's address, so
// both live together here, and tests declare their model after the library so that the model goes
// first.
struct Library
{
    Library()
    {
        documents = titledDocuments(3);
        group.addDocuments(documents);
        store.setGroups({ &group });
    }
    FakeDataStore store;
    Group group { u"Group"_s, nullptr, nullptr };
    DocumentList documents;
};

// Outside the test class because the notifier's lambda captures nothing; init() empties it before
// each test function and each data row, so sizes count one row's messages.
QStringList refusals;

} // namespace

class TestLazyDocumentMimeData : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init() { refusals.clear(); }
    void offersFourFormats();
    void makesEachFormatOnceUntilADocumentGoes();
    void draggedCellsGiveEachDocumentOnce();
    void roundTripInsideTheProcess();
    void dataOutlivesItsModel();
    void foreignOrUnknownEntriesAreRefused_data();
    void foreignOrUnknownEntriesAreRefused();
};

void TestLazyDocumentMimeData::initTestCase()
{
    registerRecordTypes();
    DocumentsModel::setForeignDataNotifier(
        [](const QString &title, const QString &text) { refusals.append(title + u": "_s + text); });
}

void TestLazyDocumentMimeData::offersFourFormats()
{
    Library library;
    DocumentsModel model(&library.store, nullptr);
    std::unique_ptr<QMimeData> data(model.mimeData(library.documents));
    QCOMPARE(data->formats(),
        (QStringList { u"text/plain"_s, u"text/html"_s, u"text/uri-list"_s,
            u"text/x-quillery-temporary-document-list"_s }));
    QVERIFY(data->hasFormat(u"text/plain"_s));
    // Format names are compared with regard to letter case.
    QVERIFY(!data->hasFormat(u"TEXT/PLAIN"_s));
    // The table model makes only the document list.
    QVERIFY(data->data(u"text/html"_s).isEmpty());
}

void TestLazyDocumentMimeData::makesEachFormatOnceUntilADocumentGoes()
{
    Library library;
    CountingModel model(&library.store, nullptr);
    std::unique_ptr<QMimeData> data(model.mimeData(library.documents));
    const QString format = DocumentsModel::mimeFormatTemporaryDocumentList();
    QCOMPARE(model.calls, 0);

    const QByteArray first = data->data(format);
    // The second read is served from the bytes kept by the first, so the model has been asked
    // once.
    QCOMPARE(data->data(format), first);
    QCOMPARE(model.calls, 1);
    const QStringList entries = QString::fromUtf8(first).split(u',');
    // One mark and three UUIDs make four entries; the mark begins with the process id.
    QCOMPARE(entries.size(), 4);
    QVERIFY(entries.at(0).startsWith(QString::number(QCoreApplication::applicationPid())));
    QCOMPARE(entries.mid(1),
        static_cast<LazyDocumentMimeData *>(data.get())->documentUuids(library.documents));

    // Removing a document makes the kept bytes stale: the next read asks the model again, now with
    // the two documents left, which brings the calls to 2.
    library.documents.at(1)->remove();
    QCOMPARE(DocumentsModel::documentListFromMimeData(data.get()),
        (DocumentList { library.documents.at(0), library.documents.at(2) }));
    QCOMPARE(model.calls, 2);
    QCOMPARE(
        model.lastDocuments, (DocumentList { library.documents.at(0), library.documents.at(2) }));
}

void TestLazyDocumentMimeData::draggedCellsGiveEachDocumentOnce()
{
    Library library;
    DocumentsModel model(&library.store, nullptr);
    // The cells lie in rows 2, 0, 2, 0: each row's document is given once, in the order the rows
    // first appear, so 2 and then 0.
    std::unique_ptr<QMimeData> data(model.mimeData(QModelIndexList {
        model.index(2, 25), model.index(0, 25), model.index(2, 86), model.index(0, 3) }));
    QCOMPARE(DocumentsModel::documentListFromMimeData(data.get()),
        (DocumentList { DocumentsModel::document(model.index(2, 0)),
            DocumentsModel::document(model.index(0, 0)) }));
}

void TestLazyDocumentMimeData::roundTripInsideTheProcess()
{
    Library library;
    DocumentsModel model(&library.store, nullptr);
    const DocumentList dragged { library.documents.at(2), library.documents.at(0) };
    std::unique_ptr<QMimeData> data(model.mimeData(dragged));

    // A receiver that copies the bytes into data of its own still gets the documents.
    QMimeData copy;
    const QString format = DocumentsModel::mimeFormatTemporaryDocumentList();
    // The copy holds nothing but the bytes, so its documents can only be found from the mark and
    // the UUIDs.
    copy.setData(format, data->data(format));
    QCOMPARE(DocumentsModel::documentListFromMimeData(data.get()), dragged);
    QCOMPARE(DocumentsModel::documentListFromMimeData(&copy), dragged);
    QVERIFY(refusals.isEmpty());
}

void TestLazyDocumentMimeData::dataOutlivesItsModel()
{
    // The clipboard keeps the data after the library's model is gone.
    Library library;
    auto model = std::make_unique<DocumentsModel>(&library.store, nullptr);
    std::unique_ptr<QMimeData> data(model->mimeData(library.documents));
    model.reset();
    QVERIFY(data->hasFormat(DocumentsModel::mimeFormatTemporaryDocumentList()));
    // The bytes were not read while the model lived, so there is nothing to return: the format
    // stays listed but is empty.
    QVERIFY(data->data(DocumentsModel::mimeFormatTemporaryDocumentList()).isEmpty());
}

void TestLazyDocumentMimeData::foreignOrUnknownEntriesAreRefused_data()
{
    QTest::addColumn<QString>("writer"); // empty: this process's own mark
    QTest::addColumn<bool>("withKnownDocument");
    QTest::addColumn<int>("documents");
    QTest::addColumn<int>("messages");

    const QString pid = QString::number(QCoreApplication::applicationPid());
    QTest::newRow("another instance") << u"4711-0123456789abcdef"_s << true << 0 << 1;
    // The process id alone is not enough, the whole first entry has to match.
    QTest::newRow("this process id without its mark") << pid << true << 0 << 1;
    // With the right mark, entries that name no document are dropped without a message.
    QTest::newRow("a record address as entry") << QString() << false << 0 << 0;
    QTest::newRow("unknown entry dropped, known kept") << QString() << true << 1 << 0;
}

void TestLazyDocumentMimeData::foreignOrUnknownEntriesAreRefused()
{
    QFETCH(QString, writer);
    QFETCH(bool, withKnownDocument);
    QFETCH(int, documents);
    QFETCH(int, messages);

    Library library;
    DocumentsModel model(&library.store, nullptr);
    const QString format = DocumentsModel::mimeFormatTemporaryDocumentList();
    // Made for no documents, the list holds just this process's mark.
    const QString own = QString::fromUtf8(model.createMimeData(format, {}).toByteArray());
    // The mark has to come first. After it come a record's address in hexadecimal and a new UUID
    // that no document has; neither may yield a document.
    QStringList entries { writer.isEmpty() ? own : writer,
        QString::number(quintptr(library.documents.at(0).data()), 16),
        Quillery::Uuid::createUuid().toString() };
    if (withKnownDocument)
        entries.append(library.documents.at(1)->uuid());
    QMimeData data;
    data.setData(format, entries.join(u',').toUtf8());

    QCOMPARE(DocumentsModel::documentListFromMimeData(&data).size(), documents);
    QCOMPARE(refusals.size(), messages);

    QMimeData plain;
    plain.setText(u"no documents"_s);
    QVERIFY(DocumentsModel::documentListFromMimeData(&plain).isEmpty());
    // Data without the document list format is no refusal: it gives no documents and adds no
    // message.
    QCOMPARE(refusals.size(), messages);
}

QTEST_MAIN(TestLazyDocumentMimeData)
#include "tst_LazyDocumentMimeData.moc"
