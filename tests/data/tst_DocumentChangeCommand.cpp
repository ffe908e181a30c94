/*
 * Checks when two DocumentChangeCommands in a row on a QUndoStack become one undo step, and that
 * undo and redo restore the right values. The test sets each field before pushing the matching
 * command, and push runs the command's redo at once, so the new value is applied over itself.
 */
#include <data/Document.h>
#include <data/DocumentChangeCommand.h>

#include <QTest>
#include <QUndoStack>

using namespace Qt::StringLiterals;

namespace {

using Values = QHash<Document::Field, QVariant>;

} // namespace

class TestDocumentChangeCommand : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void namesItsParent();
    void mergesEditsOfTheSameFields_data();
    void mergesEditsOfTheSameFields();
};

void TestDocumentChangeCommand::namesItsParent()
{
    QUndoCommand parent;
    new DocumentChangeCommand(Document::create(), {}, {}, &parent); // owned by parent
    QCOMPARE(parent.childCount(), 1);
    // The parent was created without a text, so this one was set by constructing the child.
    QCOMPARE(parent.text(), u"Document Edit"_s);
}

void TestDocumentChangeCommand::mergesEditsOfTheSameFields_data()
{
    QTest::addColumn<bool>("sameDocument");
    QTest::addColumn<Document::Field>("secondField");
    QTest::addColumn<int>("steps");
    // Merging needs both the same document and the same field; changing either leaves two steps.
    QTest::newRow("same field of one document") << true << Document::TitleField << 1;
    QTest::newRow("other field") << true << Document::NoteField << 2;
    QTest::newRow("other document") << false << Document::TitleField << 2;
}

// Two edits in a row, each pushed as its own command; undoing everything restores the start.
void TestDocumentChangeCommand::mergesEditsOfTheSameFields()
{
    QFETCH(bool, sameDocument);
    QFETCH(Document::Field, secondField);
    QFETCH(int, steps);
    const Document::Pointer first = Document::create();
    const Document::Pointer second = sameDocument ? first : Document::create();
    first->setFieldValue(Document::TitleField, u"A"_s);
    second->setFieldValue(secondField, u"A"_s);

    QUndoStack stack;
    first->setFieldValue(Document::TitleField, u"B"_s);
    stack.push(new DocumentChangeCommand(first, Values { { Document::TitleField, u"A"_s } },
        Values { { Document::TitleField, u"B"_s } }));
    second->setFieldValue(secondField, u"C"_s);
    stack.push(new DocumentChangeCommand(
        second, Values { { secondField, u"A"_s } }, Values { { secondField, u"C"_s } }));

    // When merged, the single step leads from A to C and the B in between is no longer a stop.
    QCOMPARE(stack.count(), steps);
    stack.undo();
    // With one merged step this second undo has nothing left to do and QUndoStack ignores it, as
    // it does the second redo.
    stack.undo();
    QCOMPARE(first->fieldValue<QString>(Document::TitleField), u"A"_s);
    QCOMPARE(second->fieldValue<QString>(secondField), u"A"_s);
    stack.redo();
    stack.redo();
    QCOMPARE(second->fieldValue<QString>(secondField), u"C"_s);
}

QTEST_GUILESS_MAIN(TestDocumentChangeCommand)
#include "tst_DocumentChangeCommand.moc"
