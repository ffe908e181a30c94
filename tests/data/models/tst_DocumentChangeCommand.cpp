#include <data/models/DocumentChangeCommand.h>
#include <data/records/Document.h>

#include <QTest>
#include <QUndoStack>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

using Values = QHash<Document::Field, QVariant>;
using FieldList = QList<Document::Field>;

// Sets the fields to the text and pushes the edit as its own command, as the undo observer
// would record it.
void edit(QUndoStack &stack, const Document::Pointer &document, const FieldList &fields,
    const QString &text)
{
    Values oldValues;
    Values newValues;
    for (Document::Field field : fields) {
        oldValues.insert(field, document->fieldValue<QVariant>(field));
        document->setFieldValue(field, QVariant(text));
        newValues.insert(field, QVariant(text));
    }
    stack.push(new DocumentChangeCommand(document, oldValues, newValues));
}

} // namespace

class TestDocumentChangeCommand : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void namesItsParent();
    void mergesEditsWithinTheFieldsOfTheFirst_data();
    void mergesEditsWithinTheFieldsOfTheFirst();
    void editsOfTwoDocumentsNeverMerge();
    void editThatTakesTheFirstBackIsAStepOfItsOwn();
    void valuesOfAHistoryClearedUnderAKeeperAreFreedLater_data();
    void valuesOfAHistoryClearedUnderAKeeperAreFreedLater();
};

void TestDocumentChangeCommand::initTestCase()
{
    Document::registerMetaTypes();
    Document::registerDocumentTypes();
}

void TestDocumentChangeCommand::namesItsParent()
{
    QUndoCommand parent;
    new DocumentChangeCommand(Document::create(), {}, {}, &parent); // owned by parent
    new DocumentChangeCommand(Document::create(), {}, {}, &parent); // owned by parent
    QCOMPARE(parent.childCount(), 2);
    QCOMPARE(parent.text(), u"Document Edit"_s);
    QCOMPARE(parent.child(0)->text(), u"Document Edit"_s);
}

void TestDocumentChangeCommand::mergesEditsWithinTheFieldsOfTheFirst_data()
{
    QTest::addColumn<FieldList>("first");
    QTest::addColumn<FieldList>("second");
    QTest::addColumn<int>("steps");
    const FieldList title { Document::TitleField };
    const FieldList titleAndNote { Document::TitleField, Document::NoteField };
    const FieldList note { Document::NoteField };
    QTest::newRow("title twice") << title << title << 1;
    QTest::newRow("title, then title and note") << title << titleAndNote << 2;
    QTest::newRow("title and note, then note") << titleAndNote << note << 1;
    QTest::newRow("title, then note") << title << note << 2;
}

void TestDocumentChangeCommand::mergesEditsWithinTheFieldsOfTheFirst()
{
    QFETCH(FieldList, first);
    QFETCH(FieldList, second);
    QFETCH(int, steps);
    const Document::Pointer document = Document::create();
    document->setFieldValue(Document::TitleField, u"Start"_s);
    document->setFieldValue(Document::NoteField, u"Start"_s);

    QUndoStack stack;
    edit(stack, document, first, u"First"_s);
    edit(stack, document, second, u"Second"_s);
    QCOMPARE(stack.count(), steps);

    const Values afterBoth = document->fields();
    while (stack.canUndo())
        stack.undo();
    QCOMPARE(document->fieldValue<QString>(Document::TitleField), u"Start"_s);
    QCOMPARE(document->fieldValue<QString>(Document::NoteField), u"Start"_s);
    while (stack.canRedo())
        stack.redo();
    QCOMPARE(document->fields(), afterBoth);
}

void TestDocumentChangeCommand::editsOfTwoDocumentsNeverMerge()
{
    const Document::Pointer first = Document::create();
    const Document::Pointer second = Document::create();
    QUndoStack stack;
    edit(stack, first, { Document::NoteField }, u"Same"_s);
    edit(stack, second, { Document::NoteField }, u"Same"_s);
    QCOMPARE(stack.count(), 2);
    stack.undo();
    QCOMPARE(first->note(), u"Same"_s);
    QVERIFY(second->note().isEmpty());
}

// Tags added to a document, and later taken off again: folded together, the step would change
// nothing, so Undo seemed to do nothing and the tags could not be had back.
void TestDocumentChangeCommand::editThatTakesTheFirstBackIsAStepOfItsOwn()
{
    const Document::Pointer document = Document::create();
    document->setFieldValue(Document::TitleField, u"Start"_s);
    QUndoStack stack;
    edit(stack, document, { Document::TitleField }, u"First"_s);
    edit(stack, document, { Document::TitleField }, u"Start"_s);
    QCOMPARE(stack.count(), 2);
    stack.undo();
    QCOMPARE(document->fieldValue<QString>(Document::TitleField), u"First"_s);
    stack.undo();
    QCOMPARE(document->fieldValue<QString>(Document::TitleField), u"Start"_s);
    stack.redo();
    stack.redo();
    QCOMPARE(document->fieldValue<QString>(Document::TitleField), u"Start"_s);
    // Further edits of the field still fold into the one that is on top.
    edit(stack, document, { Document::TitleField }, u"Third"_s);
    QCOMPARE(stack.count(), 2);
}

void TestDocumentChangeCommand::valuesOfAHistoryClearedUnderAKeeperAreFreedLater_data()
{
    // How the keeper ends: "handed on" to be freed in later turns, "gone" without that, or
    // handed on to a context that goes before the turns come.
    QTest::addColumn<QString>("ending");
    QTest::addColumn<bool>("freedInLaterTurns");
    QTest::newRow("handed on") << u"handed on"_s << true;
    QTest::newRow("gone") << u"gone"_s << false;
    QTest::newRow("context gone") << u"context gone"_s << false;
}

// An undo history of many steps cleared at once leaves their values to a keeper: the window's
// turn is not spent freeing them.
void TestDocumentChangeCommand::valuesOfAHistoryClearedUnderAKeeperAreFreedLater()
{
    QFETCH(QString, ending);
    QFETCH(bool, freedInLaterTurns);
    // Shared with the values of the steps: alone again once they are freed.
    const QString title = u"On Growth and Form"_s.repeated(2);
    const QList<Document::Pointer> documents { Document::create(), Document::create(),
        Document::create() };
    QUndoStack stack;
    for (const Document::Pointer &document : documents)
        edit(stack, document, { Document::TitleField }, title);
    for (const Document::Pointer &document : documents)
        document->setFieldValue(Document::TitleField, QVariant());
    QVERIFY(!title.isDetached());
    auto context = std::make_unique<QObject>();
    {
        DocumentChangeCommand::ValueKeeper keeper;
        stack.clear();
        QCOMPARE(stack.count(), 0);
        QCOMPARE(keeper.keptCount(), 6);
        QVERIFY(!title.isDetached());
        if (ending != u"gone")
            keeper.freeInSlices(context.get());
    }
    if (ending == u"context gone")
        context.reset();
    QCOMPARE(title.isDetached(), !freedInLaterTurns);
    QTRY_VERIFY(title.isDetached());

    // With no keeper, a command frees its values at once.
    edit(stack, documents.first(), { Document::TitleField }, title);
    documents.first()->setFieldValue(Document::TitleField, QVariant());
    QVERIFY(!title.isDetached());
    stack.clear();
    QVERIFY(title.isDetached());
}

QTEST_GUILESS_MAIN(TestDocumentChangeCommand)
#include "tst_DocumentChangeCommand.moc"
