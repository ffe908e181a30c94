/*
 * Checks the rules by which a removal command is judged. From the shown entry's class name, its
 * removal type, the Shift and Control keys and the platform, Decision::decide() gives an effect, a
 * route and a permanently flag. One pair of functions runs a row per entry through four modifier
 * combinations; the other hands a removal type, the flag and two counts to Decision::question()
 * and compares the wording. Only plain values go in and come out, so no window or library takes
 * part and the rows do not depend on each other.
 */
#include <ui/mainwindow/DocumentRemovalDecision.h>

#include <QTest>

using namespace Qt::StringLiterals;

using Decision = DocumentRemovalDecision;
using Effect = DocumentRemovalDecision::Effect;
using Effects = QList<Effect>;

class TestDocumentRemovalDecision : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decidesByEntryAndModifiers_data();
    void decidesByEntryAndModifiers();
    void asksWithTheFixedTexts_data();
    void asksWithTheFixedTexts();
};

void TestDocumentRemovalDecision::decidesByEntryAndModifiers_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<int>("removalType");
    QTest::addColumn<bool>("parentIsTrash");
    QTest::addColumn<bool>("mac");
    // For no modifier, Shift, Control, and both.
    QTest::addColumn<Effects>("effects");

    // With these names { Out, Trash, Out, Ask } reads: a plain removal takes the document out of
    // the collection, Shift sends it to the trash, Control alone changes nothing, and both keys
    // ask.
    constexpr auto Keep = Effect::Nothing;
    constexpr auto Out = Effect::RemoveFromCollection;
    constexpr auto Trash = Effect::MoveToTrash;
    constexpr auto Ask = Effect::DeleteAfterQuestion;

    QTest::newRow("all documents")
        << u"NoOpFilter"_s << 2 << false << false << Effects { Trash, Trash, Trash, Ask };
    QTest::newRow("recently added")
        << u"RecentlyAddedFilter"_s << 2 << false << false << Effects { Trash, Trash, Trash, Ask };
    QTest::newRow("folder") << u"Folder"_s << 1 << false << false
                            << Effects { Out, Trash, Out, Ask };
    // On mac the two keys swap their parts: Shift alone still takes the document out, Control
    // alone sends it to the trash.
    QTest::newRow("folder, mac") << u"Folder"_s << 1 << false << true
                                 << Effects { Out, Out, Trash, Ask };
    QTest::newRow("favorites") << u"FavouritesFilter"_s << 1 << false << false
                               << Effects { Out, Trash, Out, Ask };
    QTest::newRow("group") << u"SharedGroup"_s << 2 << false << false
                           << Effects { Trash, Trash, Trash, Ask };
    // Same class name as the row above, but type 0 instead of 2: the type decides, and not even
    // both keys get past it.
    QTest::newRow("read-only group")
        << u"SharedGroup"_s << 0 << false << false << Effects { Keep, Keep, Keep, Keep };
    QTest::newRow("folder of a read-only group")
        << u"Folder"_s << 0 << false << false << Effects { Keep, Keep, Keep, Keep };
    QTest::newRow("trash") << u"DeletedFilter"_s << 3 << false << false
                           << Effects { Ask, Ask, Ask, Ask };
    QTest::newRow("trash, mac") << u"DeletedFilter"_s << 3 << false << true
                                << Effects { Ask, Ask, Ask, Ask };
    // Same class name as the first row; here type 3 under the trash turns Trash into Ask.
    QTest::newRow("all deleted documents")
        << u"NoOpFilter"_s << 3 << true << false << Effects { Ask, Ask, Ask, Ask };
    QTest::newRow("other entry under the trash")
        << u"FieldValueFilter"_s << 3 << true << false << Effects { Ask, Ask, Ask, Ask };
    QTest::newRow("services") << u"ServicesFilter"_s << 3 << false << false
                              << Effects { Ask, Ask, Ask, Ask };
}

// Type 1 is left out of the final cross-check: its rows have three different outcomes, while
// removalEffect() gets the type and one flag and so can tell at most two apart.
void TestDocumentRemovalDecision::decidesByEntryAndModifiers()
{
    QFETCH(QString, className);
    QFETCH(int, removalType);
    QFETCH(bool, parentIsTrash);
    QFETCH(bool, mac);
    QFETCH(Effects, effects);

    const Decision::Collection collection { className, removalType, parentIsTrash };
    // The index into this array is also the index into effects, so both orders must stay alike; a
    // combination added here needs a further effect in the rows and a higher loop bound.
    const struct
    {
        bool shift;
        bool control;
    } modifiers[] = { { false, false }, { true, false }, { false, true }, { true, true } };
    for (int i = 0; i < 4; ++i) {
        const auto decision
            = Decision::decide(collection, modifiers[i].shift, modifiers[i].control, mac);
        // Names the failing combination: "modifiers 2" is Control alone.
        const QByteArray where = "modifiers " + QByteArray::number(i);
        QVERIFY2(decision.effect == effects.at(i), where.constData());
        // Only the deletion routine asks, so nothing may be deleted for good past it.
        if (decision.effect == Effect::DeleteAfterQuestion)
            QVERIFY2(decision.route == Decision::Route::RemoveDocuments, where.constData());
        if (decision.effect == Effect::Nothing)
            QVERIFY2(decision.route == Decision::Route::None, where.constData());
        // The routine, given the same arguments, must do what was decided.
        if (decision.route == Decision::Route::RemoveDocuments && removalType != 1)
            QVERIFY2(Decision::removalEffect(removalType, decision.permanently) == decision.effect,
                where.constData());
    }
}

void TestDocumentRemovalDecision::asksWithTheFixedTexts_data()
{
    QTest::addColumn<int>("removalType");
    QTest::addColumn<bool>("permanently");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("deduplicated");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("informativeStart");

    // A move into the trash needs no question, so both texts stay empty even with a duplicate
    // among the three documents.
    QTest::newRow("into the trash") << 2 << false << 3 << 1 << QString() << QString();
    QTest::newRow("one from the trash")
        << 3 << false << 1 << 0 << u"Delete this document from your library?"_s << QString();
    // The flag alone brings up the question here: type 2 with permanently set reads like a
    // deletion from the trash.
    QTest::newRow("several for good")
        << 2 << true << 3 << 0 << u"Delete 3 documents from your library?"_s << QString();
    QTest::newRow("one put there by the duplicate check")
        << 3 << false << 1 << 1
        << u"Delete this document from your library?\n\nThis document was placed in the trash by "
           "the duplicate checking tool."_s
        << u"If you cited this document"_s;
    QTest::newRow("one of two put there by the duplicate check")
        << 3 << false << 2 << 1
        << u"Delete 2 documents from your library?\n\nOne of these documents was placed in the "
           "trash by the duplicate checking tool."_s
        << u"If you cited any of these documents"_s;
    // The wording goes by the two counts: 1 of 1 gives "This document", 1 of 2 "One of these
    // documents", 2 of 3 "Some of these documents".
    QTest::newRow("some put there by the duplicate check")
        << 3 << false << 3 << 2
        << u"Delete 3 documents from your library?\n\nSome of these documents were placed in the "
           "trash by the duplicate checking tool."_s
        << u"If you cited any of these documents"_s;
}

void TestDocumentRemovalDecision::asksWithTheFixedTexts()
{
    QFETCH(int, removalType);
    QFETCH(bool, permanently);
    QFETCH(int, count);
    QFETCH(int, deduplicated);
    QFETCH(QString, text);
    QFETCH(QString, informativeStart);

    const auto question = Decision::question(removalType, permanently, count, deduplicated);
    QCOMPARE(question.text, text);
    // startsWith() accepts an empty start for whatever text there is, so emptiness is compared
    // first; a row without a start thereby demands an empty informative text.
    QCOMPARE(question.informativeText.isEmpty(), informativeStart.isEmpty());
    QVERIFY2(question.informativeText.startsWith(informativeStart),
        qPrintable(question.informativeText));
}

QTEST_GUILESS_MAIN(TestDocumentRemovalDecision)
#include "tst_DocumentRemovalDecision.moc"
