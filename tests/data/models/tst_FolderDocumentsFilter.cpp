#include "FakeDataStore.h"
#include "RecordTestSupport.h"

#include <data/models/DocumentsModel.h>
#include <data/models/FolderDocumentsFilter.h>
#include <data/models/SearchFilter.h>
#include <data/records/Document.h>
#include <data/records/Folder.h>
#include <data/records/Group.h>
#include <data/sidebar/DeletedFilter.h>
#include <data/sidebar/FavouritesFilter.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/sidebar/NoOpFilter.h>
#include <data/store/DataStore.h>
#include <shared/UpdateTimer.h>

#include <quillery/Uuid.h>

#include <QAbstractItemModelTester>
#include <QAbstractListModel>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

#include <functional>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

using DocumentList = QList<Document::Pointer>;

namespace {

// A group with a folder "parent" holding "child", a folder "sibling", and five documents:
// 0 in parent, 1 in child, 2 in sibling, 3 and 4 in no folder.
struct Library
{
    Library()
    {
        documents = titledDocuments(5);
        group.addDocuments(documents);
        parent.accept({ documents.at(0) });
        child.accept({ documents.at(1) });
        sibling.accept({ documents.at(2) });
        store.setGroups({ &group });
        model = std::make_unique<DocumentsModel>(&store, nullptr);
        filter.setSourceModel(model.get());
    }
    DocumentList shown() const
    {
        DocumentList result;
        for (int row = 0; row < filter.rowCount(); ++row)
            result.append(DocumentsModel::document(filter.index(row, 0)));
        std::sort(result.begin(), result.end(), [](const auto &a, const auto &b) {
            return a->template fieldValue<QString>(Document::TitleField)
                < b->template fieldValue<QString>(Document::TitleField);
        });
        return result;
    }
    Filter *entry(const QString &name)
    {
        if (name == u"parent")
            return &parent;
        if (name == u"group")
            return &group;
        return nullptr;
    }

    FakeDataStore store;
    Group group { u"Group"_s, nullptr, nullptr };
    Folder parent { u"parent"_s, &group, nullptr, nullptr };
    Folder child { u"child"_s, &parent, nullptr, nullptr };
    Folder sibling { u"sibling"_s, &group, nullptr, nullptr };
    DocumentList documents;
    std::unique_ptr<DocumentsModel> model;
    FolderDocumentsFilter filter;
};

// The library with its fixed entries, a folder "parent" holding "child", and the Trash, over
// many documents; the test keeps its own record of what each document is.
struct Sidebar
{
    explicit Sidebar(int count)
    {
        documents = titledDocuments(count);
        library.addDocuments(documents);
        trash.addGroup(&library);
        store.setGroups({ &library });
        model = std::make_unique<DocumentsModel>(&store, nullptr);
        filter.setSourceModel(model.get());
    }
    Filter *entry(const QString &name)
    {
        if (name == u"Favorites")
            return library.favouritesFilter();
        if (name == u"All Documents")
            return library.allDocumentsFilter();
        if (name == u"Trash")
            return &trash;
        return &parent;
    }
    // The documents the entry should list, from the test's own record.
    QSet<Document *> members(const QString &name) const
    {
        QSet<Document *> result;
        for (const Document::Pointer &document : documents) {
            Document *d = document.data();
            const bool trashed = inTrash.contains(d);
            bool member = !trashed;
            if (name == u"Favorites")
                member = favourite.contains(d) && !trashed;
            else if (name == u"Trash")
                member = trashed;
            else if (name == u"parent")
                member = (inParent.contains(d) || inChild.contains(d)) && !trashed;
            if (member)
                result.insert(d);
        }
        return result;
    }
    QSet<Document *> shown() const
    {
        QSet<Document *> result;
        for (int row = 0; row < filter.rowCount(); ++row)
            result.insert(DocumentsModel::document(filter.index(row, 0)).data());
        return result;
    }

    FakeDataStore store;
    LibraryGroup library { nullptr, nullptr };
    Folder parent { u"parent"_s, &library, nullptr, nullptr };
    Folder child { u"child"_s, &parent, nullptr, nullptr };
    DeletedFilter trash { nullptr };
    DocumentList documents;
    QSet<Document *> favourite;
    QSet<Document *> inParent;
    QSet<Document *> inChild;
    QSet<Document *> inTrash;
    std::unique_ptr<DocumentsModel> model;
    FolderDocumentsFilter filter;
};

// Counts the rows the base asks about, to tell a re-check of a few rows from a look at all.
class CountingDocumentsFilter final : public FolderDocumentsFilter
{
public:
    mutable int asked = 0;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override
    {
        ++asked;
        return FolderDocumentsFilter::filterAcceptsRow(sourceRow, sourceParent);
    }
};

// A flat list of rows, each a text and a sort key, as a table of documents is flat.
class KeyListModel final : public QAbstractListModel
{
public:
    static constexpr int SortRole = Qt::UserRole + 1;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_rows.size())
            return {};
        const auto &[text, key] = m_rows.at(index.row());
        return role == Qt::DisplayRole ? QVariant(text) : role == SortRole ? key : QVariant();
    }
    void insert(int row, const QString &text, const QVariant &key)
    {
        beginInsertRows(QModelIndex(), row, row);
        m_rows.insert(row, { text, key });
        endInsertRows();
    }
    void setKey(int row, const QVariant &key)
    {
        m_rows[row].second = key;
        Q_EMIT dataChanged(index(row), index(row));
    }
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override
    {
        if (parent.isValid() || row < 0 || count <= 0 || row + count > m_rows.size())
            return false;
        beginRemoveRows(QModelIndex(), row, row + count - 1);
        m_rows.remove(row, count);
        endRemoveRows();
        return true;
    }

private:
    QList<std::pair<QString, QVariant>> m_rows;
};

// The order an empty key sorts last in, compared pair by pair.
class EmptyLastProxyModel final : public QSortFilterProxyModel
{
protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override
    {
        const auto empty = [this](const QModelIndex &index) {
            return index.data(sortRole()).toString().isEmpty();
        };
        if (empty(left))
            return false;
        if (empty(right))
            return true;
        return QSortFilterProxyModel::lessThan(left, right);
    }
};

} // namespace

class TestFolderDocumentsFilter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void showsTheSelectedEntryWithItsSubfolders();
    void followsDocumentsWhileSelected();
    void ensureUpToDateRefiltersAtOnce();
    void aGroupCountingInStepsIsLookedAtOnceCounted();
    void manyFiledDocumentsArriveSorted();
    void listsTheMembersThroughBatchesOfChanges_data();
    void listsTheMembersThroughBatchesOfChanges();
    void aNamedChangeLooksAtItsRowsOnly();
    void scatteredChangesOfALongListComeInOneLayoutChange_data();
    void scatteredChangesOfALongListComeInOneLayoutChange();
    void aFieldOfScatteredRowsChangedTogetherComesInOneLayoutChange_data();
    void aFieldOfScatteredRowsChangedTogetherComesInOneLayoutChange();
    void aPreparedEntryShowsItsMembersThroughChanges_data();
    void aPreparedEntryShowsItsMembersThroughChanges();
    void drops_data();
    void drops();
    void everyRowAndTheEmptyAreaTakeDrops();
    void sortsLikeThePlainProxyThroughChanges_data();
    void sortsLikeThePlainProxyThroughChanges();
    void topLevelIndexesFollowChangesOfTheRows_data();
    void topLevelIndexesFollowChangesOfTheRows();
};

void TestFolderDocumentsFilter::initTestCase()
{
    registerRecordTypes();
}

void TestFolderDocumentsFilter::showsTheSelectedEntryWithItsSubfolders()
{
    Library library;
    QAbstractItemModelTester tester(
        &library.filter, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(library.filter.rowCount(), 0);

    library.filter.setFilterObject(&library.parent);
    QCOMPARE(library.shown(), (DocumentList { library.documents.at(0), library.documents.at(1) }));
    library.filter.setFilterObject(&library.group);
    QCOMPARE(library.shown(), library.documents);
    library.filter.setFilterObject(nullptr);
    QCOMPARE(library.filter.rowCount(), 0);
}

void TestFolderDocumentsFilter::followsDocumentsWhileSelected()
{
    Library library;
    QAbstractItemModelTester sourceTester(
        library.model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester tester(
        &library.filter, QAbstractItemModelTester::FailureReportingMode::QtTest);
    library.filter.setFilterObject(&library.parent);
    const DocumentList &documents = library.documents;

    // Filing is no field change: the folder's count report brings the document in.
    library.child.accept({ documents.at(3) });
    QTRY_COMPARE(
        library.shown(), (DocumentList { documents.at(0), documents.at(1), documents.at(3) }));

    // A document moved to the Trash leaves the folder's list; a new one in the folder joins it.
    library.group.stopAccepting({ documents.at(0) });
    QTRY_VERIFY(!library.shown().contains(documents.at(0)));
    Document::Pointer added = Document::create();
    added->setFieldValue(Document::TitleField, u"d5"_s);
    added->addToFolder(&library.parent);
    library.group.addDocument(added);
    QTRY_VERIFY(library.shown().contains(added));

    library.group.removeDocument(documents.at(3));
    QCOMPARE(library.shown(), (DocumentList { documents.at(1), added }));

    // A subfolder moved out takes its documents along; moved back in, it brings them again.
    QVERIFY(library.child.setParentFolder(&library.sibling));
    QTRY_COMPARE(library.shown(), (DocumentList { added }));
    QVERIFY(library.child.setParentFolder(&library.parent));
    QTRY_COMPARE(library.shown(), (DocumentList { documents.at(1), added }));
}

void TestFolderDocumentsFilter::ensureUpToDateRefiltersAtOnce()
{
    Library library;
    library.filter.setFilterObject(&library.parent);
    library.filter.ensureUpToDate(); // nothing pending: nothing happens
    QCOMPARE(library.filter.rowCount(), 2);

    library.parent.accept({ library.documents.at(4) });
    library.filter.ensureUpToDate();
    QCOMPARE(library.filter.rowCount(), 3);
}

void TestFolderDocumentsFilter::aGroupCountingInStepsIsLookedAtOnceCounted()
{
    Library library;
    library.filter.setFilterObject(&library.parent);
    QAbstractItemModelTester tester(
        &library.filter, QAbstractItemModelTester::FailureReportingMode::QtTest);
    auto *timer = library.filter.findChild<UpdateTimer *>();
    QVERIFY(timer);
    // A list as long as a library's counts in steps.
    library.group.addDocuments(titledDocuments(10001));
    QVERIFY(library.group.isCountingInSteps());

    // The report of a filing while the group counts waits for the count's end.
    library.parent.accept({ library.documents.at(3) });
    timer->immediateUpdate();
    QCOMPARE(library.filter.rowCount(), 2);
    // Who asks for the rows at once still gets them.
    library.parent.accept({ library.documents.at(4) });
    library.filter.ensureUpToDate();
    QCOMPARE(library.filter.rowCount(), 4);
    library.child.accept({ library.documents.at(2) });
    QVERIFY(library.group.isCountingInSteps());

    QTRY_VERIFY(!library.group.isCountingInSteps());
    QTRY_COMPARE(library.filter.rowCount(), 5);
}

void TestFolderDocumentsFilter::manyFiledDocumentsArriveSorted()
{
    Library library;
    DocumentList many;
    for (int i = 0; i < 700; ++i) {
        Document::Pointer document = Document::create();
        document->setFieldValue(Document::TitleField, u"m%1"_s.arg(699 - i, 3, 10, QChar(u'0')));
        many.append(document);
    }
    library.group.addDocuments(many);
    library.filter.setFilterObject(&library.parent);
    SearchFilter sorted;
    sorted.setSourceModel(&library.filter);
    sorted.setSortRole(DocumentsModel::SortRole);
    sorted.sort(Document::TitleField);
    QAbstractItemModelTester tester(
        &sorted, QAbstractItemModelTester::FailureReportingMode::QtTest);

    std::unique_ptr<QMimeData> data(library.model->mimeData(many.mid(0, 650)));
    QVERIFY(library.filter.dropMimeData(data.get(), Qt::CopyAction, -1, -1, QModelIndex()));
    QCOMPARE(sorted.rowCount(), 652);
    QString previous;
    for (int row = 0; row < sorted.rowCount(); ++row) {
        const QString title = DocumentsModel::document(sorted.index(row, 0))
                                  ->fieldValue<QString>(Document::TitleField);
        QVERIFY2(previous < title, qPrintable(title));
        previous = title;
    }
    QCOMPARE(DocumentsModel::document(sorted.index(2, 0)), many.at(649)); // "m050"
}

void TestFolderDocumentsFilter::listsTheMembersThroughBatchesOfChanges_data()
{
    QTest::addColumn<QString>("entry");
    for (const QString &entry : { u"Favorites"_s, u"parent"_s, u"Trash"_s, u"All Documents"_s })
        QTest::addRow("%s", qPrintable(entry)) << entry;
}

// Batches of many documents and of few, each one bulk change of the table as the document
// writer saves them; changes the table reports as fields and filings it does not report,
// documents leaving and coming back: after each batch has been taken in, the list holds exactly
// the entry's members.
void TestFolderDocumentsFilter::listsTheMembersThroughBatchesOfChanges()
{
    QFETCH(QString, entry);
    Sidebar sidebar(650);
    sidebar.filter.setFilterObject(sidebar.entry(entry));
    QAbstractItemModelTester tester(
        &sidebar.filter, QAbstractItemModelTester::FailureReportingMode::QtTest);
    auto *timer = sidebar.filter.findChild<UpdateTimer *>();
    QVERIFY(timer);
    const DocumentList &documents = sidebar.documents;
    QCOMPARE(sidebar.shown(), sidebar.members(entry));

    // Documents first..last-1 in batches of size, each batch taken in before the next.
    const auto inBatches = [&](int first, int last, int size,
                               const std::function<void(const Document::Pointer &)> &change) {
        for (int start = first; start < last; start += size) {
            sidebar.model->startBulkChange();
            for (int i = start; i < std::min(last, start + size); ++i)
                change(documents.at(i));
            sidebar.model->endBulkChange();
            QTRY_VERIFY(!timer->isUpdatePending());
            QCOMPARE(sidebar.shown(), sidebar.members(entry));
        }
    };
    const auto setFavourite = [&](bool favourite) {
        return [&sidebar, favourite](const Document::Pointer &document) {
            document->setFieldValue(Document::FavouriteField, favourite);
            if (favourite)
                sidebar.favourite.insert(document.data());
            else
                sidebar.favourite.remove(document.data());
        };
    };
    const auto file = [&](Folder *folder, QSet<Document *> *record, bool filed) {
        return [folder, record, filed](const Document::Pointer &document) {
            if (filed) {
                folder->accept({ document });
                record->insert(document.data());
            } else {
                folder->stopAccepting({ document });
                record->remove(document.data());
            }
        };
    };
    const auto trash = [&](bool trashed) {
        return [&sidebar, trashed](const Document::Pointer &document) {
            if (trashed) {
                sidebar.library.stopAccepting({ document });
                sidebar.inTrash.insert(document.data());
            } else {
                sidebar.library.accept({ document });
                sidebar.inTrash.remove(document.data());
            }
        };
    };

    // Batches past 500 rows that come or go make one layout change of the list.
    inBatches(0, 560, 560, setFavourite(true));
    inBatches(0, 150, 50, setFavourite(false));
    inBatches(100, 620, 520, file(&sidebar.child, &sidebar.inChild, true));
    inBatches(630, 645, 5, file(&sidebar.parent, &sidebar.inParent, true));
    inBatches(120, 640, 520, trash(true));
    inBatches(200, 230, 15, trash(false));
    // Fields no entry looks at change no list.
    inBatches(0, 100, 50, [](const Document::Pointer &document) {
        document->setFieldValue(Document::TagsField, QStringList { u"tagged"_s });
    });
    inBatches(100, 620, 260, file(&sidebar.child, &sidebar.inChild, false));
    inBatches(120, 600, 480, trash(false));
    inBatches(150, 500, 350, setFavourite(false));
    QVERIFY(!sidebar.shown().isEmpty());
}

// Documents leaving Favorites as the writer saves them: the base hears of each from the table
// and the entry names them, so the list asks about their rows and not about every row.
void TestFolderDocumentsFilter::aNamedChangeLooksAtItsRowsOnly()
{
    Sidebar sidebar(0);
    const DocumentList documents = titledDocuments(2000);
    for (const Document::Pointer &document : documents)
        document->setFieldValue(Document::FavouriteField, true);
    sidebar.library.addDocuments(documents);
    CountingDocumentsFilter filter;
    filter.setSourceModel(sidebar.model.get());
    filter.setFilterObject(sidebar.library.favouritesFilter());
    QCOMPARE(filter.rowCount(), 2000);
    auto *timer = filter.findChild<UpdateTimer *>();
    QVERIFY(timer);

    filter.asked = 0;
    sidebar.model->startBulkChange();
    for (int i = 0; i < 20; ++i)
        documents.at(i)->setFieldValue(Document::FavouriteField, false);
    sidebar.model->endBulkChange();
    QVERIFY(timer->isUpdatePending());
    QTRY_VERIFY(!timer->isUpdatePending());
    QCOMPARE(filter.rowCount(), 1980);
    QCOMPARE_LT(filter.asked, 100);

    // A change the entry cannot name still gets a look at every row.
    filter.asked = 0;
    Q_EMIT sidebar.library.favouritesFilter()->countChanged();
    QTRY_VERIFY(!timer->isUpdatePending());
    QCOMPARE_GE(filter.asked, 1980);
}

void TestFolderDocumentsFilter::scatteredChangesOfALongListComeInOneLayoutChange_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("leaving");
    QTest::addColumn<bool>("oneLayoutChange");
    QTest::newRow("a few of a short list") << 2000 << 20 << false;
    QTest::newRow("hundreds of a long list") << 12000 << 400 << true;
}

// Documents taken out of a folder while it is listed, every thirtieth, each a run of its own:
// a long list takes them in one layout change instead of one removal a run, each of which costs
// every list above a pass over its rows.
void TestFolderDocumentsFilter::scatteredChangesOfALongListComeInOneLayoutChange()
{
    QFETCH(int, rows);
    QFETCH(int, leaving);
    QFETCH(bool, oneLayoutChange);
    Sidebar sidebar(rows);
    sidebar.parent.accept(sidebar.documents);
    for (const Document::Pointer &document : std::as_const(sidebar.documents))
        sidebar.inParent.insert(document.data());
    sidebar.filter.setFilterObject(&sidebar.parent);
    QCOMPARE(sidebar.filter.rowCount(), rows);
    auto *timer = sidebar.filter.findChild<UpdateTimer *>();
    QVERIFY(timer);
    // A long list is counted in steps, and the list waits for the count's end to look at its
    // rows: the documents leave once it is counted, or a slow count would still hold the change.
    QTRY_VERIFY(!sidebar.library.isCountingInSteps());
    QSignalSpy removed(&sidebar.filter, &QAbstractItemModel::rowsRemoved);
    QSignalSpy laidOut(&sidebar.filter, &QAbstractItemModel::layoutChanged);

    DocumentList leavingDocuments;
    for (int i = 0; i < leaving; ++i)
        leavingDocuments.append(sidebar.documents.at(i * 30 + 1));
    sidebar.parent.stopAccepting(leavingDocuments);
    for (const Document::Pointer &document : std::as_const(leavingDocuments))
        sidebar.inParent.remove(document.data());
    QTRY_VERIFY(!timer->isUpdatePending());
    QCOMPARE(sidebar.shown(), sidebar.members(u"parent"_s));
    if (oneLayoutChange) {
        QCOMPARE(removed.count(), 0);
        QCOMPARE(laidOut.count(), 1);
    } else {
        // The source's rows follow no fixed order, so two of the documents may stand together
        // and leave in one run: count the rows, not the announcements.
        int rowsRemoved = 0;
        for (const QList<QVariant> &arguments : std::as_const(removed))
            rowsRemoved += arguments.at(2).toInt() - arguments.at(1).toInt() + 1;
        QCOMPARE(rowsRemoved, leaving);
        QVERIFY(removed.count() > leaving / 2);
        QCOMPARE(laidOut.count(), 0);
    }
}

void TestFolderDocumentsFilter::aFieldOfScatteredRowsChangedTogetherComesInOneLayoutChange_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("trashed");
    // Rows of the table between two of them: the table reports rows far apart in runs of
    // their own.
    QTest::addColumn<int>("spacing");
    QTest::addColumn<bool>("oneLayoutChange");
    QTest::newRow("a few of a short list") << 2000 << 20 << 20 << false;
    QTest::newRow("hundreds of a long list") << 12000 << 600 << 20 << true;
    QTest::newRow("hundreds far apart in a long list") << 24000 << 600 << 40 << true;
}

// Documents put into the Trash together, one every few rows, as the window does in one bulk
// change of the table: their rows leave All Documents, the selection and the current row of
// the rest stay where they were.
void TestFolderDocumentsFilter::aFieldOfScatteredRowsChangedTogetherComesInOneLayoutChange()
{
    QFETCH(int, rows);
    QFETCH(int, trashed);
    QFETCH(int, spacing);
    QFETCH(bool, oneLayoutChange);
    Sidebar sidebar(rows);
    sidebar.filter.setFilterObject(sidebar.library.allDocumentsFilter());
    QTRY_VERIFY(!sidebar.library.isCountingInSteps());
    QCOMPARE(sidebar.filter.rowCount(), rows);
    QAbstractItemModelTester tester(
        &sidebar.filter, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QItemSelectionModel selection(&sidebar.filter);
    const auto rowOf = [&](const Document::Pointer &document) {
        return sidebar.filter.mapFromSource(
            sidebar.model->index(sidebar.model->rowOfDocument(document.data()), 0));
    };
    // Rows of the table, whose rows follow no fixed order of the documents.
    const auto documentOfRow = [&](int row) {
        return DocumentsModel::document(sidebar.model->index(row, 0));
    };
    DocumentList leaving;
    for (int i = 0; i < trashed; ++i)
        leaving.append(documentOfRow(i * spacing + 3));
    const Document::Pointer kept = documentOfRow(rows - 2);
    const Document::Pointer first = documentOfRow(0);
    for (const Document::Pointer &document : { kept, leaving.at(1), first })
        selection.select(rowOf(document), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    selection.setCurrentIndex(rowOf(kept), QItemSelectionModel::NoUpdate);
    QSignalSpy removed(&sidebar.filter, &QAbstractItemModel::rowsRemoved);
    QSignalSpy laidOut(&sidebar.filter, &QAbstractItemModel::layoutChanged);

    sidebar.model->startBulkChange();
    for (const Document::Pointer &document : std::as_const(leaving)) {
        document->setFieldValue(Document::DeletionPendingField, true);
        sidebar.inTrash.insert(document.data());
    }
    sidebar.model->endBulkChange();
    auto *timer = sidebar.filter.findChild<UpdateTimer *>();
    QVERIFY(timer);
    QTRY_VERIFY(!timer->isUpdatePending());
    QCOMPARE(sidebar.shown(), sidebar.members(u"All Documents"_s));
    if (oneLayoutChange) {
        QCOMPARE(removed.count(), 0);
        QCOMPARE(laidOut.count(), 1);
    } else {
        QCOMPARE(removed.count(), trashed);
        QCOMPARE(laidOut.count(), 0);
    }
    QSet<Document *> selected;
    for (const QModelIndex &index : selection.selectedRows())
        selected.insert(DocumentsModel::document(index).data());
    QCOMPARE(selected, (QSet<Document *> { kept.data(), first.data() }));
    QCOMPARE(DocumentsModel::document(selection.currentIndex()), kept);
    // The source's order stays, as the unsorted list shows it.
    for (int row = 1; row < sidebar.filter.rowCount(); ++row) {
        QVERIFY(sidebar.filter.mapToSource(sidebar.filter.index(row - 1, 0)).row()
            < sidebar.filter.mapToSource(sidebar.filter.index(row, 0)).row());
    }
}

void TestFolderDocumentsFilter::aPreparedEntryShowsItsMembersThroughChanges_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("change");
    // Made while the pass is under way (before its first slice) or once it has ended.
    QTest::addColumn<bool>("duringPass");
    for (const QString &entry : { u"parent"_s, u"Favorites"_s, u"All Documents"_s }) {
        for (const QString &change :
            { u"none"_s, u"filed"_s, u"unfiled"_s, u"favourite"_s, u"trashed"_s, u"added"_s,
                u"removed"_s, u"unnamed count"_s, u"unnamed counts"_s, u"subfolder"_s }) {
            for (const bool during : { true, false }) {
                QTest::addRow("%s, %s, %s", qPrintable(entry), qPrintable(change),
                    during ? "during the pass" : "after it")
                    << entry << change << during;
            }
        }
    }
}

// An entry looked at over several turns before it is selected shows exactly its members when it
// is selected, whatever changed in between.
void TestFolderDocumentsFilter::aPreparedEntryShowsItsMembersThroughChanges()
{
    QFETCH(QString, entry);
    QFETCH(QString, change);
    QFETCH(bool, duringPass);
    Sidebar sidebar(60);
    const DocumentList &documents = sidebar.documents;
    for (int i = 0; i < 20; ++i) {
        Folder *folder = i % 2 ? &sidebar.child : &sidebar.parent;
        folder->accept({ documents.at(i) });
        (i % 2 ? sidebar.inChild : sidebar.inParent).insert(documents.at(i).data());
    }
    for (int i = 10; i < 40; ++i) {
        documents.at(i)->setFieldValue(Document::FavouriteField, true);
        sidebar.favourite.insert(documents.at(i).data());
    }
    QTest::qWait(0);
    QAbstractItemModelTester tester(
        &sidebar.filter, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy ended(&sidebar.filter, &FolderDocumentsFilter::preparationEnded);

    sidebar.filter.prepareFilterObject(sidebar.entry(entry));
    QVERIFY(sidebar.filter.isPreparing());
    if (!duringPass) {
        QVERIFY(ended.wait());
        QVERIFY(!sidebar.filter.isPreparing());
    }
    const Document::Pointer &document = documents.at(1); // in child, a favourite
    if (change == u"filed") {
        sidebar.parent.accept({ documents.at(50) });
        sidebar.inParent.insert(documents.at(50).data());
    } else if (change == u"unfiled") {
        sidebar.child.stopAccepting({ document });
        sidebar.inChild.remove(document.data());
    } else if (change == u"favourite") {
        documents.at(12)->setFieldValue(Document::FavouriteField, false);
        sidebar.favourite.remove(documents.at(12).data());
        documents.at(1)->setFieldValue(Document::FavouriteField, true);
        sidebar.favourite.insert(documents.at(1).data());
    } else if (change == u"trashed") {
        sidebar.library.stopAccepting({ documents.at(15) });
        sidebar.inTrash.insert(documents.at(15).data());
    } else if (change == u"added") {
        Document::Pointer added = Document::create();
        added->setFieldValue(Document::TitleField, u"added"_s);
        added->setFieldValue(Document::FavouriteField, true);
        added->addToFolder(&sidebar.parent);
        sidebar.library.addDocument(added);
        sidebar.documents.append(added);
        sidebar.favourite.insert(added.data());
        sidebar.inParent.insert(added.data());
    } else if (change == u"removed") {
        sidebar.library.removeDocument(documents.at(14));
    } else if (change == u"unnamed count") {
        Q_EMIT sidebar.entry(entry)->countChanged();
    } else if (change == u"unnamed counts") {
        // Changes that keep coming end the pass unfinished: the selection looks at every row.
        for (int i = 0; i < 5; ++i)
            Q_EMIT sidebar.entry(entry)->countChanged();
    } else if (change == u"subfolder") {
        auto *folder = new Folder(u"new"_s, &sidebar.child, &sidebar.child, nullptr);
        folder->accept({ documents.at(52) });
        sidebar.inChild.insert(documents.at(52).data());
    }
    // A change the pass cannot follow starts it again.
    QTRY_VERIFY(!sidebar.filter.isPreparing());
    QVERIFY(!ended.isEmpty());

    sidebar.filter.setFilterObject(sidebar.entry(entry));
    QSet<Document *> members = sidebar.members(entry);
    if (change == u"removed")
        members.remove(documents.at(14).data());
    QCOMPARE(sidebar.shown(), members);
    // And it goes on following them.
    sidebar.parent.accept({ documents.at(55) });
    sidebar.inParent.insert(documents.at(55).data());
    members = sidebar.members(entry);
    if (change == u"removed")
        members.remove(documents.at(14).data());
    sidebar.filter.ensureUpToDate();
    QTRY_COMPARE(sidebar.shown(), members);
}

void TestFolderDocumentsFilter::drops_data()
{
    QTest::addColumn<QString>("target"); // "parent", "group" (made read-only) or "" for none
    QTest::addColumn<QString>("payload"); // "documents", "link text", "plain text"
    QTest::addColumn<int>("action");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("filed");
    QTest::addColumn<QList<QUrl>>("announced");

    const QList<QUrl> none;
    const QList<QUrl> link { QUrl(u"https://example.org/paper"_s) };
    QTest::newRow("documents on a folder")
        << u"parent"_s << u"documents"_s << int(Qt::MoveAction) << true << true << none;
    QTest::newRow("ignore action")
        << u"parent"_s << u"documents"_s << int(Qt::IgnoreAction) << false << false << none;
    QTest::newRow("link in plain text")
        << u"parent"_s << u"link text"_s << int(Qt::CopyAction) << true << false << link;
    QTest::newRow("text without a link")
        << u"parent"_s << u"plain text"_s << int(Qt::CopyAction) << false << false << none;
    QTest::newRow("documents on a read-only group")
        << u"group"_s << u"documents"_s << int(Qt::CopyAction) << false << false << none;
    QTest::newRow("links on a read-only group")
        << u"group"_s << u"link text"_s << int(Qt::CopyAction) << false << false << none;
    QTest::newRow("documents with nothing selected")
        << QString() << u"documents"_s << int(Qt::CopyAction) << false << false << none;
    QTest::newRow("links with nothing selected")
        << QString() << u"link text"_s << int(Qt::CopyAction) << true << false << link;
}

void TestFolderDocumentsFilter::drops()
{
    QFETCH(QString, target);
    QFETCH(QString, payload);
    QFETCH(int, action);
    QFETCH(bool, accepted);
    QFETCH(bool, filed);
    QFETCH(QList<QUrl>, announced);

    Library library;
    library.group.setPermissions(target == u"group" ? Group::ReadOnly : Group::ReadWrite);
    library.filter.setFilterObject(library.entry(target));
    QSignalSpy urls(&library.filter, &FolderDocumentsFilter::urlsDropped);
    const Document::Pointer dragged = library.documents.at(4);

    std::unique_ptr<QMimeData> data;
    if (payload == u"documents") {
        data.reset(library.model->mimeData(DocumentList { dragged }));
    } else {
        data = std::make_unique<QMimeData>();
        data->setText(payload == u"link text" ? u"https://example.org/paper"_s : u"just words"_s);
    }

    // Files and links may be let go where they would be taken; the list's own rows are no drop.
    QCOMPARE(
        library.filter.canDropMimeData(data.get(), Qt::DropAction(action), 3, 7, QModelIndex()),
        accepted && payload != u"documents");
    QCOMPARE(library.filter.dropMimeData(data.get(), Qt::DropAction(action), 3, 7, QModelIndex()),
        accepted);
    QCOMPARE(dragged->folders().contains(&library.parent), filed);
    QCOMPARE(library.filter.rowCount() == 3, filed);
    QCOMPARE(urls.size(), announced.isEmpty() ? 0 : 1);
    if (!announced.isEmpty()) {
        QCOMPARE(urls.at(0).at(0).value<QList<QUrl>>(), announced);
        QCOMPARE(urls.at(0).at(1).toString(), u"FolderDocumentsFilter"_s);
    }
}

void TestFolderDocumentsFilter::everyRowAndTheEmptyAreaTakeDrops()
{
    Library library;
    library.filter.setFilterObject(&library.group);
    QCOMPARE(library.filter.flags(QModelIndex()), Qt::ItemFlags(Qt::ItemIsDropEnabled));
    const QModelIndex title = library.filter.index(0, Document::TitleField);
    QCOMPARE(library.filter.flags(title),
        library.model->flags(library.filter.mapToSource(title)) | Qt::ItemIsDropEnabled);
    QCOMPARE(library.filter.mimeTypes(),
        (QStringList { u"text/x-quillery-temporary-document-list"_s, u"text/uri-list"_s,
            u"text/plain"_s, u"text/html"_s }));
}

void TestFolderDocumentsFilter::sortsLikeThePlainProxyThroughChanges_data()
{
    QTest::addColumn<bool>("mixedKinds");
    QTest::addColumn<Qt::CaseSensitivity>("caseSensitivity");
    QTest::addColumn<bool>("localeAware");
    QTest::addColumn<bool>("behindFilter");
    // A flat source (a list, or filters over one) is sorted by each source row's rank.
    QTest::addColumn<bool>("flatSource");
    QTest::addColumn<bool>("emptyKeysLast");
    QTest::newRow("texts") << false << Qt::CaseSensitive << false << false << false << false;
    QTest::newRow("texts, any case")
        << false << Qt::CaseInsensitive << false << false << false << false;
    QTest::newRow("texts, locale") << false << Qt::CaseSensitive << true << false << false << false;
    QTest::newRow("texts, locale, any case")
        << false << Qt::CaseInsensitive << true << false << false << false;
    // Numbers and texts do not order among themselves: compared pair by pair as before.
    QTest::newRow("numbers and texts")
        << true << Qt::CaseSensitive << false << false << false << false;
    // The keys are kept for the model at the bottom while a filter in between changes.
    QTest::newRow("behind a filter")
        << false << Qt::CaseSensitive << false << true << false << false;
    QTest::newRow("behind a filter, locale")
        << false << Qt::CaseInsensitive << true << true << false << false;
    QTest::newRow("behind a filter, mixed")
        << true << Qt::CaseSensitive << false << true << false << false;
    QTest::newRow("flat") << false << Qt::CaseSensitive << false << false << true << false;
    QTest::newRow("flat, locale, any case")
        << false << Qt::CaseInsensitive << true << false << true << false;
    QTest::newRow("flat, mixed") << true << Qt::CaseSensitive << false << false << true << false;
    QTest::newRow("flat, behind a filter")
        << false << Qt::CaseSensitive << false << true << true << false;
    QTest::newRow("empty keys last") << false << Qt::CaseSensitive << false << false << false
                                     << true;
    QTest::newRow("empty keys last, flat, behind a filter, locale")
        << false << Qt::CaseSensitive << true << true << true << true;
    QTest::newRow("empty keys last, flat, mixed")
        << true << Qt::CaseSensitive << false << false << true << true;
}

void TestFolderDocumentsFilter::sortsLikeThePlainProxyThroughChanges()
{
    QFETCH(bool, mixedKinds);
    QFETCH(Qt::CaseSensitivity, caseSensitivity);
    QFETCH(bool, localeAware);
    QFETCH(bool, behindFilter);
    QFETCH(bool, flatSource);
    QFETCH(bool, emptyKeysLast);
    constexpr int SortRole = KeyListModel::SortRole;
    // Few distinct keys: many ties, whose order must follow the source in both directions.
    // Accents and case order differently by code unit and by locale.
    const QStringList stems { u"k"_s, u"é"_s, u"e"_s, u"É"_s, u"z"_s, u"Ä"_s };
    const auto key = [mixedKinds, &stems](int i) {
        if (mixedKinds && i % 5 == 0)
            return QVariant(i % 7);
        if (i % 11 == 0)
            return QVariant();
        // Empty texts beside numbers would order unlike the plain proxy's own mixed rule.
        if (!mixedKinds && i % 13 == 0)
            return QVariant(QString());
        const QString text = stems.at(i % stems.size()) + QString::number((i * 37) % 23);
        return QVariant(i % 3 == 0 ? text.toUpper() : text);
    };
    // Rows are changed alike in either kind of source.
    QStandardItemModel items;
    KeyListModel list;
    QAbstractItemModel &source
        = flatSource ? static_cast<QAbstractItemModel &>(list) : static_cast<QAbstractItemModel &>(items);
    const auto insertRow = [&](int row, const QString &text, const QVariant &sortKey) {
        if (flatSource) {
            list.insert(row, text, sortKey);
            return;
        }
        auto *item = new QStandardItem(text);
        item->setData(sortKey, SortRole);
        items.insertRow(row, item);
    };
    const auto setKey = [&](int row, const QVariant &sortKey) {
        if (flatSource)
            list.setKey(row, sortKey);
        else
            items.item(row)->setData(sortKey, SortRole);
    };
    for (int i = 0; i < 400; ++i)
        insertRow(i, u"row %1"_s.arg(i), key(i));
    // Optionally a filter in between, one for each proxy, changed alike.
    QSortFilterProxyModel middle;
    QSortFilterProxyModel plainMiddle;
    AbstractSortFilterProxyModel proxy;
    proxy.setEmptyKeysSortLast(emptyKeysLast);
    QSortFilterProxyModel plainOrder;
    EmptyLastProxyModel emptyLastOrder;
    QSortFilterProxyModel &plain = emptyKeysLast ? emptyLastOrder : plainOrder;
    if (behindFilter) {
        middle.setSourceModel(&source);
        plainMiddle.setSourceModel(&source);
    }
    for (QSortFilterProxyModel *model : { static_cast<QSortFilterProxyModel *>(&proxy), &plain }) {
        model->setSortRole(SortRole);
        model->setSortCaseSensitivity(caseSensitivity);
        model->setSortLocaleAware(localeAware);
        model->setDynamicSortFilter(true);
    }
    proxy.setSourceModel(behindFilter ? static_cast<QAbstractItemModel *>(&middle) : &source);
    plain.setSourceModel(behindFilter ? static_cast<QAbstractItemModel *>(&plainMiddle) : &source);
    const auto shownTexts = [](const QSortFilterProxyModel &model) {
        QStringList texts;
        for (int row = 0; row < model.rowCount(); ++row)
            texts.append(model.index(row, 0).data().toString());
        return texts;
    };
    const auto sameOrder = [&] { return shownTexts(proxy) == shownTexts(plain); };
    const auto filterMiddle = [&](const QRegularExpression &expression) {
        middle.setFilterRegularExpression(expression);
        plainMiddle.setFilterRegularExpression(expression);
    };

    for (int round = 0; round < 2; ++round) {
        proxy.sort(0, Qt::AscendingOrder);
        plain.sort(0, Qt::AscendingOrder);
        QVERIFY2(sameOrder(), "ascending");
        proxy.sort(0, Qt::DescendingOrder);
        plain.sort(0, Qt::DescendingOrder);
        QVERIFY2(sameOrder(), "descending");
    }
    if (behindFilter) {
        // Fewer rows, then all of them again, then others: the kept order serves each.
        filterMiddle(QRegularExpression(u"[02468]$"_s));
        QVERIFY2(sameOrder(), "filtered below");
        filterMiddle(QRegularExpression());
        QVERIFY2(sameOrder(), "unfiltered below");
        filterMiddle(QRegularExpression(u"^row [12]"_s));
        QVERIFY2(sameOrder(), "filtered below again");
    }
    // Keys change, rows come and go while sorted; each proxy keeps its rows in place.
    for (int i = 0; i < 60; i += 7)
        setKey(i, key(i + 1000));
    QVERIFY2(sameOrder(), "changed keys");
    for (int i = 0; i < 20; ++i)
        insertRow((i * 31) % source.rowCount(), u"row new %1"_s.arg(i), key(i * 13));
    QVERIFY2(sameOrder(), "inserted rows");
    for (int i = 0; i < 5; ++i)
        insertRow(source.rowCount(), u"row last %1"_s.arg(i), key(i * 17 + 3));
    QVERIFY2(sameOrder(), "rows inserted at the end");
    source.removeRows(10, 25);
    source.removeRows(source.rowCount() - 5, 5);
    QVERIFY2(sameOrder(), "removed rows");
    if (behindFilter) {
        filterMiddle(QRegularExpression());
        QVERIFY2(sameOrder(), "unfiltered below after changes");
    }
    // Another filter, then back to all rows: the order of the kept keys is used again.
    const QRegularExpression some(u"[13579]$"_s);
    proxy.setFilterRegularExpression(some);
    plain.setFilterRegularExpression(some);
    QVERIFY2(sameOrder(), "filtered");
    proxy.setFilterRegularExpression(QRegularExpression());
    plain.setFilterRegularExpression(QRegularExpression());
    QVERIFY2(sameOrder(), "unfiltered");
    proxy.sort(0, Qt::AscendingOrder);
    plain.sort(0, Qt::AscendingOrder);
    QVERIFY2(sameOrder(), "ascending again");
    QCOMPARE(proxy.rowCount(), plain.rowCount());
}

void TestFolderDocumentsFilter::topLevelIndexesFollowChangesOfTheRows_data()
{
    QTest::addColumn<QString>("change");
    // Changes after which the plain proxy maps its rows anew, and some that change their count.
    QTest::newRow("invalidated") << u"invalidate"_s;
    QTest::newRow("source sorted") << u"sort source"_s;
    QTest::newRow("source filtered") << u"filter source"_s;
    QTest::newRow("source reset") << u"reset source"_s;
    QTest::newRow("another source") << u"replace source"_s;
    QTest::newRow("rows removed at the end") << u"remove"_s;
    QTest::newRow("rows inserted at the end") << u"insert"_s;
}

// Top-level indexes are made without the plain proxy's lookup once one was made: after every
// change they lead to the rows the plain proxy shows, and no further.
void TestFolderDocumentsFilter::topLevelIndexesFollowChangesOfTheRows()
{
    QFETCH(QString, change);
    QStandardItemModel source;
    QStandardItemModel other;
    for (int i = 0; i < 50; ++i) {
        source.appendRow(new QStandardItem(u"row %1"_s.arg((i * 17) % 50, 2, 10, QChar(u'0'))));
        other.appendRow(new QStandardItem(u"other %1"_s.arg(i)));
    }
    QSortFilterProxyModel middle;
    QSortFilterProxyModel plainMiddle;
    middle.setSourceModel(&source);
    plainMiddle.setSourceModel(&source);
    AbstractSortFilterProxyModel proxy;
    QSortFilterProxyModel plain;
    proxy.setSourceModel(&middle);
    plain.setSourceModel(&plainMiddle);
    const QRegularExpression someRows(u"[0-6]$"_s);
    proxy.setFilterRegularExpression(someRows);
    plain.setFilterRegularExpression(someRows);
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const auto shown = [](const QAbstractItemModel &model) {
        QStringList texts;
        for (int row = 0; model.index(row, 0).isValid(); ++row)
            texts.append(model.index(row, 0).data().toString());
        return texts;
    };
    QCOMPARE(shown(proxy), shown(plain));

    if (change == u"invalidate") {
        proxy.invalidate();
    } else if (change == u"sort source") {
        middle.sort(0, Qt::DescendingOrder);
        plainMiddle.sort(0, Qt::DescendingOrder);
    } else if (change == u"filter source") {
        middle.setFilterRegularExpression(QRegularExpression(u"[13579]$"_s));
        plainMiddle.setFilterRegularExpression(QRegularExpression(u"[13579]$"_s));
    } else if (change == u"reset source") {
        source.clear();
        for (int i = 0; i < 30; ++i)
            source.appendRow(new QStandardItem(u"new %1"_s.arg(i)));
    } else if (change == u"replace source") {
        middle.setSourceModel(&other);
        plainMiddle.setSourceModel(&other);
    } else if (change == u"remove") {
        source.removeRows(30, 20);
    } else if (change == u"insert") {
        for (int i = 0; i < 10; ++i)
            source.appendRow(new QStandardItem(u"added %1"_s.arg(i)));
    }
    QCOMPARE(shown(proxy), shown(plain));
    QCOMPARE(proxy.rowCount(), plain.rowCount());
    QVERIFY(!proxy.index(proxy.rowCount(), 0).isValid());
    for (int row = 0; row < proxy.rowCount(); ++row)
        QCOMPARE(proxy.mapToSource(proxy.index(row, 0)).data(), plain.index(row, 0).data());
}

QTEST_MAIN(TestFolderDocumentsFilter)
#include "tst_FolderDocumentsFilter.moc"
