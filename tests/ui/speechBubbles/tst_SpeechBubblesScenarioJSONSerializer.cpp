/*
 * Checks how scenarios get from JSON files into objects and back. Malformed input goes through
 * loadText(), which writes the text to a temporary file for the serializer to read, while single
 * bubbles are built straight from variants. The round trip writes a fully filled scenario,
 * compares the file with a stored golden and reads it back field by field. Scenarios and bubbles
 * that the serializer hands out here belong to the test, which deletes them or holds them in a
 * unique_ptr.
 */
#include <ui/speechBubbles/SpeechBubble.h>
#include <ui/speechBubbles/SpeechBubblesScenarioJSONSerializer.h>

#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

class TestSpeechBubblesScenarioJSONSerializer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readingFiles_data();
    void readingFiles();
    void bubbleDefaults();
    void namesInAnyCase();
    void roundTrip();

private:
    // The caller owns the returned scenarios and has to delete them.
    QList<SpeechBubblesScenario *> loadText(const QByteArray &text);
    QTemporaryDir m_dir;
};

QList<SpeechBubblesScenario *> TestSpeechBubblesScenarioJSONSerializer::loadText(
    const QByteArray &text)
{
    const QString path = m_dir.filePath(u"scenarios.json"_s);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    file.write(text);
    // Flushes the text before the serializer opens the same path.
    file.close();
    return SpeechBubblesScenarioJSONSerializer::loadScenarios(path);
}

void TestSpeechBubblesScenarioJSONSerializer::readingFiles_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QList<int>>("steps");

    QTest::newRow("empty array") << "[]"_ba << QStringList() << QList<int>();
    QTest::newRow("object, not array")
        << R"({"id":"a","bubbles":[{}]})"_ba << QStringList() << QList<int>();
    QTest::newRow("not JSON") << "this is no JSON ["_ba << QStringList() << QList<int>();
    // A scenario needs a non-empty id and at least one bubble. Each of the four entries breaks one
    // of these rules, so none is kept.
    QTest::newRow("no bubbles key, empty bubbles, empty id")
        << R"([{"id":"a"},{"id":"b","bubbles":[]},{"id":"","bubbles":[{}]},{"title":"t","bubbles":[{}]}])"_ba
        << QStringList() << QList<int>();
    // A bubble entry that is not an object still counts as a step. It becomes a bubble with the
    // reader's defaults, which bubbleDefaults() spells out.
    QTest::newRow("bubbles [42] is one step")
        << R"([{"id":"a","bubbles":[42]}])"_ba << QStringList { u"a"_s } << QList<int> { 1 };
    // The string between the two scenarios is passed over without ending the reading, so the step
    // counts are 2 and 1.
    QTest::newRow("duplicate ids are both kept, in order")
        << R"([{"id":"x","bubbles":[{},{}]},"junk",{"id":"x","bubbles":[{}]}])"_ba
        << QStringList { u"x"_s, u"x"_s } << QList<int> { 2, 1 };
}

void TestSpeechBubblesScenarioJSONSerializer::readingFiles()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, ids);
    QFETCH(QList<int>, steps);
    const QList<SpeechBubblesScenario *> scenarios = loadText(text);
    QStringList readIds;
    QList<int> readSteps;
    for (const SpeechBubblesScenario *scenario : scenarios) {
        readIds << scenario->id();
        readSteps << scenario->steps();
    }
    // Deleted before the comparisons: QCOMPARE returns from the function when it fails, and the
    // scenarios would then leak.
    qDeleteAll(scenarios);
    QCOMPARE(readIds, ids);
    QCOMPARE(readSteps, steps);
    // A path without a file gives an empty list, just like unusable text.
    QVERIFY(SpeechBubblesScenarioJSONSerializer::loadScenarios(m_dir.filePath(u"missing"_s)).isEmpty());
}

// The reader's defaults for missing keys differ from the editor's (the constructor's).
void TestSpeechBubblesScenarioJSONSerializer::bubbleDefaults()
{
    // With no parent given, the unique_ptr is the sole owner. The number 42 converts to an empty
    // map, so each key counts as absent.
    std::unique_ptr<SpeechBubble> read(
        SpeechBubblesScenarioJSONSerializer::speechBubbleFromQVariant(QVariant(42), nullptr));
    QVERIFY(read);
    // Zero by zero, not the -1 by -1 of a default-constructed QSize.
    QCOMPARE(read->size, QSize(0, 0));
    QCOMPARE(read->dynamicOffset, QPoint(0, 0));
    QCOMPARE(read->staticOffset, QPoint(0, 0));
    QCOMPARE(read->arrow, SpeechBubble::NoArrow);
    QCOMPARE(read->arrowOffset, 0);
    QVERIFY(read->title.isEmpty() && read->content.isEmpty() && read->targetWidget.isEmpty());
    QVERIFY(read->actions.isEmpty() && read->conditions.isEmpty());

    const SpeechBubble fresh;
    QCOMPARE(fresh.size, QSize(250, 100));
    QCOMPARE(fresh.dynamicOffset, QPoint(50, 50));
    QCOMPARE(fresh.staticOffset, QPoint(0, 0));
    QCOMPARE(fresh.arrowOffset, 50);
    QCOMPARE(fresh.arrow, SpeechBubble::NoArrow);
}

void TestSpeechBubblesScenarioJSONSerializer::namesInAnyCase()
{
    const QVariantMap object = QJsonDocument::fromJson(R"({
        "arrow": "toparrow",
        "actions": [
            {"name": "selecttab", "parameters": {"type": "right", "name": "notes"}},
            {"name": "NoSuchAction"},
            {"name": "InvalidAction"},
            {"name": "SHOWDOCUMENTVIEW"}
        ],
        "conditions": [
            {"name": "Bogus", "parameters": {"count": 1}},
            {"name": "documentscount", "parameters": {"count": 3, "operator": "<"}}
        ]
    })")
                                   .toVariant()
                                   .toMap();
    std::unique_ptr<SpeechBubble> bubble(
        SpeechBubblesScenarioJSONSerializer::speechBubbleFromQVariant(object, nullptr));
    // The file spells this in lower case, and the match ignores case, as it does for the action
    // and condition names below.
    QCOMPARE(bubble->arrow, SpeechBubble::TopArrow);
    // Four actions go in. The second and third are dropped without affecting their neighbours, so
    // ShowDocumentView moves up to index 1.
    QCOMPARE(bubble->actions.size(), 2);
    QCOMPARE(bubble->actions.at(0).type, SpeechBubble::SelectTab);
    QCOMPARE(bubble->actions.at(0).parameters,
        (QVariantMap { { u"type"_s, u"right"_s }, { u"name"_s, u"notes"_s } }));
    QCOMPARE(bubble->actions.at(1).type, SpeechBubble::ShowDocumentView);
    QVERIFY(bubble->actions.at(1).parameters.isEmpty());
    // The unknown condition is left out instead of being kept as one that fails, so the bubble
    // depends on the document count alone.
    QCOMPARE(bubble->conditions.size(), 1);
    QCOMPARE(bubble->conditions.at(0).type, SpeechBubble::DocumentsCount);

    std::unique_ptr<SpeechBubble> unknownArrow(SpeechBubblesScenarioJSONSerializer::speechBubbleFromQVariant(
        QVariantMap { { u"arrow"_s, u"Sideways"_s } }, nullptr));
    // An arrow name that matches nothing falls back to no arrow and does not reject the bubble.
    QCOMPARE(unknownArrow->arrow, SpeechBubble::NoArrow);
}

// Writing and reading back keeps every field; a bubble without actions and conditions writes
// neither key; progress is never written. The written file is compared with a golden.
void TestSpeechBubblesScenarioJSONSerializer::roundTrip()
{
    auto *scenario = new SpeechBubblesScenario(u"tour"_s, u"Tour"_s);
    scenario->setDescription(u"For authors"_s);
    // Status and step are set away from their initial values, so finding New and 0 after reading
    // proves that neither reached the file.
    scenario->setStatus(SpeechBubblesScenario::Completed);
    scenario->setLastShownStep(1);
    // The content has an umlaut, markup and an entity, which must come back unchanged. The right
    // button's text is empty on purpose.
    auto *first = new SpeechBubble(u"one"_s, u"action:addFilesAction"_s, u"Add"_s,
        u"<p>Äpfel &amp; PDFs</p>"_s, u"Next"_s, u""_s, SpeechBubble::RightArrow, 30, QSize(200, 90));
    first->dynamicOffset = QPoint(100, 0);
    first->staticOffset = QPoint(-3, 7);
    first->targetSignal = u"clicked()"_s;
    first->actions = { { SpeechBubble::SelectTab, { { u"type"_s, u"main"_s }, { u"index"_s, 2 } } },
        { SpeechBubble::OpenFirstDocument, {} } };
    first->conditions = { { SpeechBubble::Platform, { { u"include"_s, u"Linux,Windows"_s } } },
        { SpeechBubble::IsFirstRun, { { u"value"_s, false } } } };
    // Keeps the constructor's values apart from the id. Its 250 by 100 size must be written out,
    // because the reader would put 0 by 0 in place of an absent key.
    auto *second = new SpeechBubble();
    second->id = u"two"_s;
    scenario->appendBubble(first);
    scenario->appendBubble(second);
    const QList<SpeechBubblesScenario *> scenarios { scenario };

    const QString path = m_dir.filePath(u"written.json"_s);
    QVERIFY(SpeechBubblesScenarioJSONSerializer::saveScenarios(scenarios, path));
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QJsonDocument writtenDocument = QJsonDocument::fromJson(written.readAll());
    QFile golden(QFINDTESTDATA("data/roundTrip.json"));
    QVERIFY(golden.open(QIODevice::ReadOnly));
    // Parsed documents are compared, so indentation and the order of keys make no difference.
    QCOMPARE(writtenDocument, QJsonDocument::fromJson(golden.readAll()));

    const QList<SpeechBubblesScenario *> read = SpeechBubblesScenarioJSONSerializer::loadScenarios(path);
    QCOMPARE(read.size(), 1);
    const SpeechBubblesScenario *back = read.first();
    QCOMPARE(back->id(), u"tour"_s);
    QCOMPARE(back->title(), u"Tour"_s);
    QCOMPARE(back->description(), u"For authors"_s);
    QCOMPARE(back->status(), int(SpeechBubblesScenario::New));
    QCOMPARE(back->lastShownStep(), 0);
    QCOMPARE(back->steps(), 2);
    for (int i = 0; i < 2; ++i) {
        const SpeechBubble *a = scenario->bubble(i);
        const SpeechBubble *b = back->bubble(i);
        QCOMPARE(b->id, a->id);
        QCOMPARE(b->size, a->size);
        QCOMPARE(b->dynamicOffset, a->dynamicOffset);
        QCOMPARE(b->staticOffset, a->staticOffset);
        QCOMPARE(b->targetWidget, a->targetWidget);
        QCOMPARE(b->targetSignal, a->targetSignal);
        QCOMPARE(b->title, a->title);
        QCOMPARE(b->content, a->content);
        QCOMPARE(b->leftButtonText, a->leftButtonText);
        QCOMPARE(b->rightButtonText, a->rightButtonText);
        QCOMPARE(b->arrow, a->arrow);
        QCOMPARE(b->arrowOffset, a->arrowOffset);
        // A number read from JSON may come back as another numeric type than the int stored above.
        // QVariant compares numbers by value, so 2 still equals 2.
        QCOMPARE(b->actions, a->actions);
        QCOMPARE(b->conditions, a->conditions);
    }
    qDeleteAll(read);
    qDeleteAll(scenarios);
}

QTEST_MAIN(TestSpeechBubblesScenarioJSONSerializer)
#include "tst_SpeechBubblesScenarioJSONSerializer.moc"
