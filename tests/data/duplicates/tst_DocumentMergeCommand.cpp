#include <data/duplicates/DocumentMergeCommand.h>
#include <data/duplicates/DocumentsMerger.h>

#include <data/records/Folder.h>
#include <data/sidebar/LibraryGroup.h>

#include <localData/EventLog.h>

#include <LibraryTestSupport.h>

#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

using namespace Qt::StringLiterals;

class TestDocumentMergeCommand : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { registerLibraryTypes(); }
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }
    void mergeFilesTheNewDocumentWhereTheDuplicatesWere();
    void unlinkedFilesAreDroppedAndServerCopiesForgotten();
    void everyMergeIsItsOwnUndoStep();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestDocumentMergeCommand::mergeFilesTheNewDocumentWhereTheDuplicatesWere()
{
    auto store = openLibraryStore(*m_dir);
    // The log records only between the application's start and close.
    store->eventLog()->recordEvent(Event(Event::StartApplication));
    auto *folderF = new Folder(u"F"_s, nullptr, store.get(), store.get());
    auto *folderG = new Folder(u"G"_s, nullptr, store.get(), store.get());
    store->libraryGroup()->addFolder(folderF);
    store->libraryGroup()->addFolder(folderG);
    const QList<Document::Pointer> duplicates = titledDocuments(2);
    const QDateTime earlier(QDate(2020, 1, 2), QTime(10, 0));
    duplicates.at(0)->setFieldValue(Document::AddedField, earlier.addDays(3));
    duplicates.at(1)->setFieldValue(Document::AddedField, earlier);
    store->libraryGroup()->addDocuments(duplicates);
    duplicates.at(1)->addToFolder(folderF);
    duplicates.at(1)->addToFolder(folderG);

    DocumentsMerger merger;
    const Document::Pointer merged
        = DocumentsMerger::mergedDocument(merger.suggestMerge(duplicates));
    QUndoStack stack;
    stack.push(new DocumentMergeCommand(merged, duplicates, store.get(), true));
    QCOMPARE(merged->group(), store->libraryGroup());
    QCOMPARE(merged->folders().size(), 2);
    QCOMPARE(merged->added(), earlier);
    QVERIFY(!merged->fieldValue<bool>(Document::DeletionPendingField));
    for (const Document::Pointer &duplicate : duplicates) {
        QVERIFY(duplicate->fieldValue<bool>(Document::DeletionPendingField));
        QVERIFY(duplicate->fieldValue<bool>(Document::DeduplicatedField));
    }
    QVERIFY(store->documentFromUuid(merged->uuid()));
    EventLog *log = store->eventLog();
    QCOMPARE(log->fetchEvent(log->count() - 1).type(), Event::DocumentsMerge);

    stack.undo();
    QVERIFY(merged->fieldValue<bool>(Document::DeletionPendingField));
    QCOMPARE(log->fetchEvent(log->count() - 1).type(), Event::DocumentsUndoMerge);
    for (const Document::Pointer &duplicate : duplicates) {
        QVERIFY(!duplicate->fieldValue<bool>(Document::DeletionPendingField));
        QVERIFY(!duplicate->fieldValue<bool>(Document::DeduplicatedField));
        QCOMPARE(duplicate->group(), store->libraryGroup());
    }
    QCOMPARE(duplicates.at(1)->folders().size(), 2);

    stack.redo();
    QVERIFY(!merged->fieldValue<bool>(Document::DeletionPendingField));
    QVERIFY(duplicates.at(0)->fieldValue<bool>(Document::DeletionPendingField));
}

void TestDocumentMergeCommand::unlinkedFilesAreDroppedAndServerCopiesForgotten()
{
    DocumentFile kept(u"1"_s, QUrl::fromLocalFile(u"/papers/a.pdf"_s), QUrl(u"https://files/1"_s));
    DocumentFile unlinked(u"2"_s, QUrl::fromLocalFile(u"/papers/b.pdf"_s), QUrl());
    unlinked.setUnlinked(true);
    const QList<DocumentFile> files = DocumentMergeCommand::resetFileRemoteUrls({ unlinked, kept });
    QCOMPARE(files.size(), 1);
    QCOMPARE(files.first().hash(), u"1"_s);
    QCOMPARE(files.first().localFile(), kept.localFile());
    QVERIFY(files.first().remoteFile().isEmpty());
}

void TestDocumentMergeCommand::everyMergeIsItsOwnUndoStep()
{
    QUndoStack stack;
    for (int i = 0; i < 2; ++i) {
        const QList<Document::Pointer> duplicates = titledDocuments(2);
        stack.push(new DocumentMergeCommand(Document::create(), duplicates, nullptr, true));
    }
    QCOMPARE(stack.count(), 2);
    QCOMPARE(stack.undoText(), u"Merge Documents"_s);
}

QTEST_GUILESS_MAIN(TestDocumentMergeCommand)
#include "tst_DocumentMergeCommand.moc"
