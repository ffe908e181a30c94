/*
 * Checks that edits made while an undo observer is alive become one command that can be undone and
 * redone. The tests set up documents first, then construct the observer, edit, and ask it for a
 * command, so whatever was written before construction counts as the old state. One test drives a
 * single document through a table of edits; the others cover null documents, several documents
 * sharing one undo step, and edits that yield no command.
 */
#include <data/models/DocumentChangeCommand.h>
#include <data/records/Document.h>
#include <data/store/DocumentUndoObserver.h>
#include <data/store/MassDocumentUndoObserver.h>

#include <QTest>
#include <QUndoStack>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

using Edit = QList<QPair<Document::Field, QVariant>>;

// Writes the pairs in list order, so a field listed twice goes through both values and ends on the
// last one.
void applyEdit(const Document::Pointer &document, const Edit &edit)
{
    for (const auto &[field, value] : edit)
        document->setFieldValue(field, value);
}

} // namespace

class TestDocumentUndoObserver : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void recordsFirstOldAndLastNewValue_data();
    void recordsFirstOldAndLastNewValue();
    void nullDocumentBuildsNoCommand();
    void multiDocumentEditIsOneUndoStep();
    void untouchedDocumentsBuildNoCommand();
};

void TestDocumentUndoObserver::recordsFirstOldAndLastNewValue_data()
{
    QTest::addColumn<QString>("titleBefore"); // empty: the record has no title
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<bool>("command");
    QTest::addColumn<QString>("titleAfterUndo");
    QTest::addColumn<QString>("titleAfterRedo");
    QTest::newRow("no change") << u"A"_s << Edit {} << false << u"A"_s << u"A"_s;
    QTest::newRow("equal value") << u"A"_s << Edit { { Document::TitleField, u"A"_s } } << false
                                 << u"A"_s << u"A"_s;
    // A new modified time on its own doesn't count as an edit, so no command is expected even
    // though a field was written.
    QTest::newRow("modified time only")
        << u"A"_s << Edit { { Document::ModifiedField, QDateTime::currentDateTimeUtc() } } << false
        << u"A"_s << u"A"_s;
    // Going A, B, C must give undo to A and redo to C; the intermediate B is not kept.
    QTest::newRow("changed twice")
        << u"A"_s << Edit { { Document::TitleField, u"B"_s }, { Document::TitleField, u"C"_s } }
        << true << u"A"_s << u"C"_s;
    // A command is still built when the final value equals the first one, because the setter saw
    // two real changes. Undo and redo then both give A.
    QTest::newRow("changed and changed back")
        << u"A"_s << Edit { { Document::TitleField, u"B"_s }, { Document::TitleField, u"A"_s } }
        << true << u"A"_s << u"A"_s;
    // A title can be changed but not blanked by an edit; its undo goes back to no title.
    QTest::newRow("first title of an untitled record")
        << QString() << Edit { { Document::TitleField, u"B"_s } } << true << QString() << u"B"_s;
}

void TestDocumentUndoObserver::recordsFirstOldAndLastNewValue()
{
    QFETCH(QString, titleBefore);
    QFETCH(Edit, edit);
    QFETCH(bool, command);
    QFETCH(QString, titleAfterUndo);
    QFETCH(QString, titleAfterRedo);
    const Document::Pointer document = Document::create();
    document->setFieldValue(Document::TitleField, titleBefore);

    // Declared outside the block below so that the command is still there once the observer has
    // been destroyed.
    std::unique_ptr<DocumentChangeCommand> change;
    {
        DocumentUndoObserver observer(document);
        applyEdit(document, edit);
        change.reset(observer.createDocumentChangeCommand());
    }
    QCOMPARE(bool(change), command);
    if (!change)
        return;
    QCOMPARE(change->text(), u"Document Edit"_s);
    // The command outlives its observer.
    change->undo();
    QCOMPARE(document->fieldValue<QString>(Document::TitleField), titleAfterUndo);
    // Reading a missing title also gives an empty string, so the key itself is checked: undoing a
    // first title has to remove the field, not store an empty value.
    QCOMPARE(document->fields().contains(Document::TitleField), !titleAfterUndo.isEmpty());
    change->redo();
    QCOMPARE(document->fieldValue<QString>(Document::TitleField), titleAfterRedo);
}

void TestDocumentUndoObserver::nullDocumentBuildsNoCommand()
{
    DocumentUndoObserver observer(Document::Pointer {});
    QVERIFY(!observer.createDocumentChangeCommand());
    MassDocumentUndoObserver mass({ Document::Pointer {} });
    QVERIFY(!mass.createUndoCommand());
}

void TestDocumentUndoObserver::multiDocumentEditIsOneUndoStep()
{
    const QList<Document::Pointer> documents { Document::create(), Document::create(),
        Document::create() };
    documents[0]->setFieldValue(Document::TitleField, u"First"_s);
    documents[2]->setFieldValue(Document::TitleField, u"Third"_s);
    documents[2]->setFieldValue(Document::YearField, 1990);
    // Full copies of the field maps, taken before the observer exists, serve as the expected state
    // after undo.
    const QList<QHash<Document::Field, QVariant>> before { documents[0]->fields(),
        documents[1]->fields(), documents[2]->fields() };

    QUndoStack stack;
    {
        MassDocumentUndoObserver observer(documents);
        documents[0]->setFieldValue(Document::TitleField, u"First, revised"_s);
        documents[0]->setFieldValue(
            Document::AuthorsField, QList<QStringList> { { u"Ada"_s, u"Lovelace"_s } });
        documents[2]->setFieldValue(Document::YearField, 1991);
        documents[2]->setFieldValue(Document::YearField, 1992);
        documents[2]->setFieldValue(Document::TitleField, u"Third, revised"_s);
        QUndoCommand *command = observer.createUndoCommand();
        QVERIFY(command);
        // Five writes touch two documents, so there are two children: one per changed document,
        // not one per field or write. The untouched middle document adds none.
        QCOMPARE(command->childCount(), 2);
        QCOMPARE(command->text(), u"Document Edit"_s);
        // The stack takes ownership, and push() calls redo() at once on documents that already
        // hold the new values. The copies below are taken after that call.
        stack.push(command);
    }
    const QList<QHash<Document::Field, QVariant>> after { documents[0]->fields(),
        documents[1]->fields(), documents[2]->fields() };
    QCOMPARE(documents[0]->fieldValue<QString>(Document::TitleField), u"First, revised"_s);
    QCOMPARE(documents[2]->year(), 1992);
    QCOMPARE(stack.count(), 1);

    // One undo must restore all three documents. Comparing whole maps also catches leftover keys,
    // such as the authors that the first document did not have before.
    stack.undo();
    for (int i = 0; i < documents.size(); ++i)
        QCOMPARE(documents[i]->fields(), before[i]);
    stack.redo();
    for (int i = 0; i < documents.size(); ++i)
        QCOMPARE(documents[i]->fields(), after[i]);
}

void TestDocumentUndoObserver::untouchedDocumentsBuildNoCommand()
{
    const QList<Document::Pointer> documents { Document::create(), Document::create() };
    MassDocumentUndoObserver observer(documents);
    documents[0]->updateModifiedTime();
    // A command built with a parent attaches itself to it, so the child count shows that nothing
    // was left behind besides the null result.
    QUndoCommand parent;
    QVERIFY(!observer.createUndoCommand(&parent));
    QCOMPARE(parent.childCount(), 0);
}

// Starts a QCoreApplication without a GUI, so these tests run without a display.
QTEST_GUILESS_MAIN(TestDocumentUndoObserver)
#include "tst_DocumentUndoObserver.moc"
