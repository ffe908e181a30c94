/*
 * Checks the document record: its field values, its observers, its folders and the names of its
 * enumerations. Much of it rests on RecordingObserver, which writes notices as text lines, so a
 * test can compare the exact order and content of what observers were told. Another large part
 * sends values through the different ways of building a record (setter, field list, hash, held
 * fields, clone) and expects the same value and type back, however the record keeps them inside.
 * The type tests near the end share one registry of types for the whole process, so their order
 * matters.
 */
#include <data/records/Document.h>
#include <data/records/DocumentFile.h>
#include <data/records/DocumentType.h>
#include <data/records/DocumentValueComparison.h>
#include <data/records/Folder.h>

#include <QBuffer>
#include <QMetaType>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

#include <malloc.h>

using namespace Qt::StringLiterals;

namespace {

// Writes every notice as one line, with the value shown as text.
class RecordingObserver : public DocumentObserver
{
public:
    // The log belongs to the test and must outlive the observer. Several observers can write to
    // one log, which then shows the order between them; the name tells them apart.
    explicit RecordingObserver(QStringList *log, const QString &name = u"o"_s)
        : m_log(log)
        , m_name(name)
    {
    }

    // The line is written before the hook runs, so whatever the hook sets off, such as the removal
    // of this observer, appears after it in the log.
    void documentAboutToBeModified(
        Document::Pointer, Document::Field field, const QVariant &oldValue) override
    {
        record(u"before"_s, field, oldValue);
        if (onAboutToBeModified)
            onAboutToBeModified();
    }
    void documentModified(
        Document::Pointer, Document::Field field, const QVariant &newValue) override
    {
        record(u"after"_s, field, newValue);
    }
    // The hook comes last and no member is touched after it, because
    // removeSurvivesAnObserverDestroyedByTheRequest deletes this observer from inside the hook.
    void documentRemovalRequested(Document::Pointer document) override
    {
        m_log->append(m_name + u" removalRequested"_s);
        if (onRemovalRequested)
            onRemovalRequested(document);
    }
    void documentRemoved(Document::Pointer) override { m_log->append(m_name + u" removed"_s); }
    void documentAddedToFolder(Document::Pointer, Folder *folder) override
    {
        m_log->append(m_name + u" added to "_s + folder->name());
    }
    void documentRemovedFromFolder(Document::Pointer, Folder *folder) override
    {
        m_log->append(m_name + u" removed from "_s + folder->name());
    }

    // Both hooks are empty unless a test sets them; they let an observer act on the document in
    // the middle of a notification pass.
    std::function<void()> onAboutToBeModified;
    std::function<void(Document::Pointer)> onRemovalRequested;

private:
    // Gives lines such as "o after YearField '1999'". An invalid variant and an empty text both
    // show as '', so the log alone does not tell them apart.
    void record(const QString &pass, Document::Field field, const QVariant &value)
    {
        m_log->append(u"%1 %2 %3 '%4'"_s.arg(m_name, pass, Document::nameFromField(field),
            Quillery::documentVariantToString(value)));
    }

    QStringList *m_log;
    QString m_name;
};

// One row for setFieldValue: the state before, the change, and what must follow from it. An empty
// list of notices means that the change is ignored.
struct FieldChange
{
    // Applied before the observer is registered, so these values leave no lines in the log.
    QList<std::pair<Document::Field, QVariant>> setUp;
    Document::Field field;
    QVariant value;
    QStringList notices;
    bool stored; // whether the field has an entry afterwards
};

} // namespace

Q_DECLARE_METATYPE(FieldChange)

class TestDocument : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void newDocumentHoldsTheDefaults();
    void setFieldValueTellsObserversBeforeAndAfter_data();
    void setFieldValueTellsObserversBeforeAndAfter();
    void deadObserverIsSkippedAndPurged();
    void observersMayRegisterDuringAPass();
    void observerRegisteredTwiceIsToldTwiceAndRemovedOnce();
    void everyObserverOfManyIsToldInOrder();
    void removeAsksEveryObserverAndLeavesNone();
    void removeSurvivesAnObserverDestroyedByTheRequest();
    void equalityComparesValuesAndFolders();
    void fieldsStayInFieldOrder();
    void longTextsComeBackExactly_data();
    void longTextsComeBackExactly();
    void editsOfLongTextsAreKept();
    void linksComeBackExactly_data();
    void linksComeBackExactly();
    void smallValuesKeepTheirTypesAndValues_data();
    void smallValuesKeepTheirTypesAndValues();
    void flagEqualsItsTextInTheList();
    void packedValuesTakeLessMemory_data();
    void packedValuesTakeLessMemory();
    void everyFieldIsFoundWhereverItLies_data();
    void everyFieldIsFoundWhereverItLies();
    void folderMembership();
    void keywordsAndUrlsAreStoredWithoutRepeats();
    void sourceTypeImpliesType_data();
    void sourceTypeImpliesType();
    void typeSetFromItsObserverIsIgnored();
    void yearAndMonthTexts_data();
    void yearAndMonthTexts();
    void setMonthFromAName();
    void monthFromVariant_data();
    void monthFromVariant();
    void peopleLineListsAuthorsElseEditors();
    void cloneGetsNewIdentityAndDropsRemoteLinks();
    void enumerationsRoundTripThroughTheirNames_data();
    void enumerationsRoundTripThroughTheirNames();
    void namesThatAreNoKey_data();
    void namesThatAreNoKey();
    void plainIntegersReadAsZero();
    void builtInTypes();
    void typesMetAtRunTimeGetIdsAbove1000();
    void metaTypesAreKnownByTheirNames();
    void generateHashIsSha1OfTheRest();
};

// The number of default fields is checked exactly, so a default that is added or dropped shows up
// here and not just in the fields compared one by one below.
void TestDocument::newDocumentHoldsTheDefaults()
{
    const Document::Pointer fresh = Document::create();
    QCOMPARE(fresh->fields().size(), 7);
    QCOMPARE(fresh->thisPtr(), fresh);
    QVERIFY(!fresh->isSaved());
    QVERIFY(fresh->folders().isEmpty());
    // 32 hexadecimal digits, 4 hyphens and 2 braces make 38 characters.
    QCOMPARE(fresh->uuid().size(), 38);
    QVERIFY(fresh->uuid().startsWith(u'{'));
    // The views show a placeholder in place of the missing title; the record holds none.
    QVERIFY(!fresh->fields().contains(Document::TitleField));
    QCOMPARE(fresh->type(), Document::Generic);
    QCOMPARE(fresh->fieldValue<QVariant>(Document::ImporterField).value<Document::Importer>(),
        Document::UnknownImporter);
    QCOMPARE(fresh->privacy(), Document::NormalDocument);
    // The flag is present and false; an absent flag would give an invalid variant, as
    // fieldsStayInFieldOrder shows for a record made from a list.
    QCOMPARE(fresh->fieldValue<QVariant>(Document::ConfirmedField), QVariant(false));

    // A given uuid is taken as it stands, without a check of its form.
    QCOMPARE(Document::create(u"{Given-Text}"_s)->uuid(), u"{Given-Text}"_s);
    QVERIFY(Document::create()->uuid() != fresh->uuid());
}

// The rows fall into three kinds: a value that counts as empty removes the entry or does nothing,
// a value equal to the present one does nothing, and the rest are stored. A real change gives a
// notice before, with the old value, and one after, with the new.
void TestDocument::setFieldValueTellsObserversBeforeAndAfter_data()
{
    QTest::addColumn<FieldChange>("change");
    const auto note = std::make_pair(Document::NoteField, QVariant(u"old"_s));
    const QStringList tags { u"a"_s, u"b"_s };
    QTest::newRow("empty text on an absent field")
        << FieldChange { {}, Document::NoteField, QVariant(QString()), {}, false };
    QTest::newRow("empty text removes a value") << FieldChange { { note }, Document::NoteField,
        QVariant(QString()), { u"o before NoteField 'old'"_s, u"o after NoteField ''"_s }, false };
    QTest::newRow("invalid variant removes a value") << FieldChange { { note }, Document::NoteField,
        QVariant(), { u"o before NoteField 'old'"_s, u"o after NoteField ''"_s }, false };
    // The second notice carries the value as it was passed, 0, although the field has no entry
    // afterwards.
    QTest::newRow("year 0 removes the year")
        << FieldChange { { { Document::YearField, 1999 } }, Document::YearField, QVariant(0),
               { u"o before YearField '1999'"_s, u"o after YearField '0'"_s }, false };
    // Unlike the year 0, false on an absent flag is a change and leaves an entry.
    QTest::newRow("false is a value")
        << FieldChange { {}, Document::FavouriteField, QVariant(false),
               { u"o before FavouriteField ''"_s, u"o after FavouriteField 'false'"_s }, true };
    // A title made of blanks is ignored rather than treated as a removal: the old title stays and
    // no one is told. An empty text on a note, by contrast, takes the note out.
    QTest::newRow("blank title is refused")
        << FieldChange { { { Document::TitleField, QVariant(u"Growth"_s) } },
               Document::TitleField, QVariant(u"  \t"_s), {}, true };
    QTest::newRow("blank title on a record without one")
        << FieldChange { {}, Document::TitleField, QVariant(u"  \t"_s), {}, false };
    QTest::newRow("new title") << FieldChange { {}, Document::TitleField, QVariant(u"Growth"_s),
        { u"o before TitleField ''"_s, u"o after TitleField 'Growth'"_s }, true };
    QTest::newRow("equal list") << FieldChange { { { Document::TagsField, tags } },
        Document::TagsField, QVariant(tags), {}, true };
    // Values of different types compare by their text forms, so the number 5 stays in place when
    // "5" is set over it.
    QTest::newRow("integer equal to its text") << FieldChange { { { Document::DayField, 5 } },
        Document::DayField, QVariant(u"5"_s), {}, true };
    QTest::newRow("empty people list on an absent field") << FieldChange { {},
        Document::AuthorsField, QVariant::fromValue(QList<QStringList>()), {}, false };
}

// The observer joins after the set-up values are in, so the log holds just the notices of the one
// change under test.
void TestDocument::setFieldValueTellsObserversBeforeAndAfter()
{
    QFETCH(FieldChange, change);
    const Document::Pointer document = Document::create();
    for (const auto &[field, value] : std::as_const(change.setUp))
        document->setFieldValue(field, value);
    QStringList log;
    RecordingObserver observer(&log);
    document->addObserver(&observer);

    document->setFieldValue(change.field, change.value);

    QCOMPARE(log, change.notices);
    QCOMPARE(document->fields().contains(change.field), change.stored);
}

// An observer may be destroyed without being removed first. The document must then neither call it
// nor list it, and a null observer is not taken on at all.
void TestDocument::deadObserverIsSkippedAndPurged()
{
    const Document::Pointer document = Document::create();
    QStringList log;
    RecordingObserver survivor(&log, u"survivor"_s);
    auto doomed = std::make_unique<RecordingObserver>(&log, u"doomed"_s);
    document->addObserver(doomed.get());
    document->addObserver(&survivor);
    document->addObserver(nullptr);
    // No removeObserver call comes before this; the document has to notice the death by itself.
    doomed.reset();
    QCOMPARE(document->observers(), QList<DocumentObserver *> { &survivor });

    document->setFieldValue(Document::NoteField, u"n"_s);

    QCOMPARE(log,
        (QStringList { u"survivor before NoteField ''"_s, u"survivor after NoteField 'n'"_s }));
    log.clear();
    // Only the survivor is left to remove; it is told once.
    document->removeObserver(&survivor);
    QCOMPARE(log, QStringList { u"survivor removed"_s });
}

// Changes the list of observers from inside a notice. The first observer takes itself off and
// registers another while the pass before the change is running; the newcomer misses that pass but
// is told in the pass after the same change.
void TestDocument::observersMayRegisterDuringAPass()
{
    const Document::Pointer document = Document::create();
    QStringList log;
    RecordingObserver leaving(&log, u"leaving"_s);
    RecordingObserver late(&log, u"late"_s);
    leaving.onAboutToBeModified = [&] {
        document->removeObserver(&leaving);
        document->addObserver(&late);
    };
    document->addObserver(&leaving);

    document->setFieldValue(Document::NoteField, u"n"_s);

    QCOMPARE(log,
        (QStringList { u"leaving before NoteField ''"_s, u"leaving removed"_s,
            u"late after NoteField 'n'"_s }));
    log.clear();
    // Without this, the observer would take itself off again in the next pass and the two could
    // not be seen side by side.
    leaving.onAboutToBeModified = nullptr;
    document->addObserver(&leaving);
    document->setFieldValue(Document::NoteField, u"m"_s);
    QCOMPARE(log,
        (QStringList { u"late before NoteField 'n'"_s, u"leaving before NoteField 'n'"_s,
            u"late after NoteField 'm'"_s, u"leaving after NoteField 'm'"_s }));
}

// The list's first few places are made at once and it grows beyond them: no observer is lost
// at the change, and one removed from the middle leaves the others in their order.
void TestDocument::everyObserverOfManyIsToldInOrder()
{
    const Document::Pointer document = Document::create();
    QStringList log;
    std::vector<std::unique_ptr<RecordingObserver>> observers;
    QStringList expected;
    // Nine observers, named o0 to o8. The one in the middle, o4, is removed afterwards and so has
    // no line in the expected log.
    for (int i = 0; i < 9; ++i) {
        observers.push_back(std::make_unique<RecordingObserver>(&log, u"o%1"_s.arg(i)));
        document->addObserver(observers.back().get());
        if (i != 4)
            expected.append(u"o%1 after NoteField 'n'"_s.arg(i));
    }
    document->removeObserver(observers.at(4).get());
    // Drops the "removed" notice of o4, which is not part of what is compared.
    log.clear();
    document->setFieldValue(Document::NoteField, u"n"_s);
    // Keeps the notices after the change, one for each remaining observer, which is enough to show
    // both order and completeness.
    log.removeIf([](const QString &line) { return line.contains(u" before "_s); });
    QCOMPARE(log, expected);
}

// Registrations are counted, not merged: two of them give two lines in each of the two passes, 4
// in all. A single removeObserver takes both away and tells the observer once; removing one that
// was never registered tells no one.
void TestDocument::observerRegisteredTwiceIsToldTwiceAndRemovedOnce()
{
    const Document::Pointer document = Document::create();
    QStringList log;
    RecordingObserver observer(&log);
    RecordingObserver stranger(&log, u"stranger"_s);
    document->addObserver(&observer);
    document->addObserver(&observer);

    document->setFieldValue(Document::YearField, 2001);
    QCOMPARE(log.size(), 4);

    log.clear();
    document->removeObserver(&observer);
    document->removeObserver(&stranger);
    QCOMPARE(log, QStringList { u"o removed"_s });
    QVERIFY(document->observers().isEmpty());
}

// The request and the removal of an observer belong together: the first one is asked and taken off
// before the second is asked. The log would show both requests first if remove() worked in two
// passes.
void TestDocument::removeAsksEveryObserverAndLeavesNone()
{
    const Document::Pointer document = Document::create();
    QStringList log;
    RecordingObserver first(&log, u"first"_s);
    RecordingObserver second(&log, u"second"_s);
    document->addObserver(&first);
    document->addObserver(&second);

    document->remove();

    QCOMPARE(log,
        (QStringList { u"first removalRequested"_s, u"first removed"_s,
            u"second removalRequested"_s, u"second removed"_s }));
    QVERIFY(document->observers().isEmpty());
}

void TestDocument::removeSurvivesAnObserverDestroyedByTheRequest()
{
    const Document::Pointer document = Document::create();
    QStringList log;
    auto selfDestroying = std::make_unique<RecordingObserver>(&log, u"gone"_s);
    RecordingObserver other(&log, u"other"_s);
    // The observer dies inside its own notice. It therefore gets no "removed" line, and the
    // document has to go on to the next observer without touching the dead one.
    selfDestroying->onRemovalRequested = [&](Document::Pointer) { selfDestroying.reset(); };
    document->addObserver(selfDestroying.get());
    document->addObserver(&other);

    document->remove();

    QCOMPARE(log,
        (QStringList {
            u"gone removalRequested"_s, u"other removalRequested"_s, u"other removed"_s }));
    QVERIFY(document->observers().isEmpty());
}

// Both records have the same uuid and tags. The id set on one of them plays no part in the
// comparison, while a single differing field does. The part that folders play is checked in
// folderMembership.
void TestDocument::equalityComparesValuesAndFolders()
{
    const Document::Pointer a = Document::create(u"{a}"_s);
    const Document::Pointer b = Document::create(u"{a}"_s);
    a->setFieldValue(Document::TagsField, QStringList { u"x"_s });
    b->setFieldValue(Document::TagsField, QStringList { u"x"_s });
    a->setId(1);
    QVERIFY(*a == *b);
    b->setFieldValue(Document::DayField, 3);
    QVERIFY(*a != *b);
}

void TestDocument::everyFieldIsFoundWhereverItLies_data()
{
    // Lists that end before, at and after the first few entries, which are looked at in order,
    // with fields at either end of the numbering and gaps between them.
    QTest::addColumn<QList<int>>("fields");
    QTest::newRow("none") << QList<int>();
    QTest::newRow("one") << QList<int> { Document::DeletionPendingField };
    // The fields are given by number, here with 0 as the lowest; the values are made up from these
    // numbers in the test.
    QTest::newRow("three, gaps") << QList<int> { 0, Document::FavouriteField, Document::YearField };
    QTest::newRow("four") << QList<int> { Document::ConfirmedField, Document::DeletionPendingField,
        Document::ReadField, Document::TitleField };
    QTest::newRow("five") << QList<int> { Document::DeletionPendingField, Document::FavouriteField,
        Document::TypeField, Document::UuidField, Document::BibtexNoteField };
    QTest::newRow("many, the first ones missing") << QList<int> { Document::TypeField,
        Document::UuidField, Document::AbstractField, Document::AuthorsField, Document::TitleField,
        Document::DoiField, Document::PagesField, Document::YearField };
}

// Stores a text that names its own field number in each listed field, then asks for every number
// up to BibtexNoteField. A lookup that stops at a wrong entry returns the text of another field,
// and one for a missing field must return an invalid variant, not a neighbour.
void TestDocument::everyFieldIsFoundWhereverItLies()
{
    QFETCH(QList<int>, fields);
    Document::FieldList list;
    for (const int field : std::as_const(fields))
        list.append({ Document::Field(field), QVariant(u"value %1"_s.arg(field)) });
    const Document::Pointer document = Document::createWithFields(list);
    for (int field = 0; field <= Document::BibtexNoteField; ++field) {
        const QVariant expected
            = fields.contains(field) ? QVariant(u"value %1"_s.arg(field)) : QVariant();
        QCOMPARE(document->fieldValue<QVariant>(Document::Field(field)), expected);
    }
}

void TestDocument::fieldsStayInFieldOrder()
{
    using Entry = std::pair<Document::Field, QVariant>;
    // Reduces a list to its field numbers, so that order is compared apart from the values.
    const auto order = [](const Document::FieldList &list) {
        QList<Document::Field> fields;
        for (const Entry &entry : list)
            fields.append(entry.first);
        return fields;
    };

    // A list in any order, with a field given twice: put in order, the last value kept.
    const Document::Pointer loaded = Document::createWithFields({ Entry{ Document::TitleField,
        u"First"_s }, Entry{ Document::AbstractField, u"Text"_s }, Entry{ Document::TitleField,
        u"Second"_s }, Entry{ Document::UuidField, u"{u}"_s } });
    QCOMPARE(order(loaded->fieldList()),
        QList<Document::Field>({ Document::UuidField, Document::AbstractField,
            Document::TitleField }));
    QCOMPARE(loaded->fieldValue<QString>(Document::TitleField), u"Second"_s);
    QCOMPARE(loaded->thisPtr(), loaded);
    // A record made from a list gets no defaults: the flag that create() sets to false is absent
    // here.
    QVERIFY(!loaded->fieldValue<QVariant>(Document::ConfirmedField).isValid());

    // Changes keep the order; an empty value takes the entry out.
    loaded->setFieldValue(Document::ConfirmedField, true);
    loaded->setFieldValue(Document::YearField, 1999);
    loaded->setFieldValue(Document::AbstractField, QString());
    // The flag added last comes first and the year goes behind the title, so the place follows
    // from the field and not from the time of the change. The abstract is gone, as the empty text
    // removed it.
    QCOMPARE(order(loaded->fieldList()),
        QList<Document::Field>({ Document::ConfirmedField, Document::UuidField,
            Document::TitleField, Document::YearField }));
    QCOMPARE(loaded->fields().value(Document::YearField).toInt(), 1999);

    // The hash form round-trips and compares equal; a copy of the list does not follow changes.
    const Document::Pointer copy = Document::create(loaded->uuid());
    copy->setFields(loaded->fields());
    QVERIFY(*copy == *loaded);
    // This copy must keep the old title when the record changes on the next line; the comparison
    // with copy at the end proves it, since copy was made from the same state.
    const Document::FieldList before = loaded->fieldList();
    loaded->setFieldValue(Document::TitleField, u"Third"_s);
    QVERIFY(*copy != *loaded);
    QCOMPARE(before, copy->fieldList());
}

// Texts chosen to break a compact form of storage: pure ASCII, accents, other scripts, and
// characters that some encodings lose. The ASCII sample has 48 characters and is repeated 20
// times, 960 in all.
void TestDocument::longTextsComeBackExactly_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    const QString ascii = u"Growth and form of plants under changing light. "_s.repeated(20);
    QTest::newRow("ASCII abstract") << int(Document::AbstractField) << ascii;
    QTest::newRow("accents, dashes and quotes")
        << int(Document::AbstractField)
        << u"Über die Größe der Zellen – „Wachstum“ and “form”: 5 µm, naïve café. "_s.repeated(8);
    QTest::newRow("Greek and Chinese") << int(
        Document::AbstractField) << u"Η ανάπτυξη των φυτών. 植物的生长与形态。"_s.repeated(10);
    // Each of these two characters takes two UTF-16 units, so a count of characters and a count of
    // units differ.
    QTest::newRow("characters beyond the first plane")
        << int(Document::AbstractField) << ascii + u"\U0001F331 \U0001D11E"_s;
    // A high surrogate without its low half has no valid UTF-8 form; a text that went through
    // plain UTF-8 would come back with a replacement character.
    QTest::newRow("lone surrogate")
        << int(Document::AbstractField) << ascii + QChar(0xD800) + u"tail"_s;
    // A store that took NUL as the end of a text would give back "before" alone.
    QTest::newRow("NUL inside") << int(Document::AbstractField)
                                << u"before"_s + QChar(0) + u"after"_s;
    QTest::newRow("one character") << int(Document::AbstractField) << u"x"_s;
    // A zero-width no-break space that begins a text, as a value read after a file's
    // byte-order mark holds one.
    QTest::newRow("byte-order mark first")
        << int(Document::AbstractField) << QChar(0xFEFF) + u"Growth and form"_s;
    // Two marks in a row also catch a decoder that drops just one at the start: the text would
    // come back one character short.
    QTest::newRow("title after byte-order marks")
        << int(Document::TitleField) << QString(2, QChar(0xFEFF)) + u"Über die Größe"_s;
    QTest::newRow("note") << int(Document::NoteField)
                          << u"<m:note>Read again &amp; compare with chapter 3.</m:note>"_s;
    QTest::newRow("BibTeX note") << int(Document::BibtexNoteField) << u"Reprinted 1961."_s;
    QTest::newRow("title") << int(Document::TitleField)
                           << u"Growth and form of plants under changing light"_s;
    QTest::newRow("title with accents and a dash")
        << int(Document::TitleField) << u"Über die Größe der Zellen – eine Übersicht"_s;
    QTest::newRow("title in Greek") << int(Document::TitleField) << u"Η ανάπτυξη των φυτών"_s;
    QTest::newRow("very long title") << int(Document::TitleField) << ascii.repeated(10);
    QTest::newRow("DOI") << int(Document::DoiField) << u"10.1000/182"_s;
    QTest::newRow("pages") << int(Document::PagesField) << u"1905–1910"_s;
    QTest::newRow("citation key") << int(Document::CitationKeyField) << u"zorn1999a"_s;
    QTest::newRow("ISBN") << int(Document::IsbnField) << u"978-3-16-148410-0"_s;
}

// Sends one text along the different ways into a record and reads it back through the different
// ways out. The result must be the same text in a plain QString, whatever form the record holds it
// in.
void TestDocument::longTextsComeBackExactly()
{
    QFETCH(int, field);
    QFETCH(QString, text);
    const auto key = Document::Field(field);
    using Entry = std::pair<Document::Field, QVariant>;
    const Document::Pointer set = Document::create(u"{s}"_s);
    set->setFieldValue(key, text);
    const Document::Pointer read = Document::createWithFields(
        { Entry { Document::UuidField, u"{r}"_s }, Entry { key, text } });
    const Document::Pointer fromHash = Document::create(u"{h}"_s);
    fromHash->setFields(set->fields());

    // The ways in are the setter, a field list, the hash form, the held fields, a field list taken
    // from another record, and a clone.
    const QList<Document::Pointer> records { set, read, fromHash,
        Document::createWithFields(set->heldFields()), Document::createWithFields(set->fieldList()),
        set->clone() };
    for (const Document::Pointer &record : records) {
        QCOMPARE(record->fieldValue<QString>(key), text);
        const QVariant value = record->fieldValue<QVariant>(key);
        // The variant has to be of type QString: a packed form that showed through here would
        // break callers that look at the type.
        QCOMPARE(value.metaType(), QMetaType::fromType<QString>());
        QCOMPARE(value.toString(), text);
        QCOMPARE(record->fields().value(key), QVariant(text));
        const Document::FieldList list = record->fieldList();
        const auto entry = std::find_if(
            list.cbegin(), list.cend(), [key](const Entry &entry) { return entry.first == key; });
        QVERIFY(entry != list.cend());
        QCOMPARE(entry->second.metaType(), QMetaType::fromType<QString>());
        QCOMPARE(entry->second.toString(), text);
    }
    // note() must give the text when the field is the note, and nothing when the text went into
    // some other field.
    QCOMPARE(set->note(), key == Document::NoteField ? text : QString());
    // The same text makes equal records, however each got it.
    const Document::Pointer copy = Document::createWithFields(set->heldFields());
    QVERIFY(*copy == *set);
    QVERIFY(*Document::createWithFields(set->fieldList()) == *set);
    // One more character at the end is enough to make the records differ, so equality looks at the
    // whole text.
    copy->setFieldValue(key, text + u"."_s);
    QVERIFY(*copy != *set);
}

// Follows one abstract through a repeated set, a real edit, a hand-over to another record and a
// removal. Held fields are shared between holders, so an edit must part from the shared data
// first, or it would show in the copies taken earlier.
void TestDocument::editsOfLongTextsAreKept()
{
    const QString first = u"A first abstract, long enough to be held packed. "_s.repeated(10);
    const QString second = u"A second abstract – with a dash. "_s.repeated(10);
    const Document::Pointer document = Document::create();
    document->setFieldValue(Document::AbstractField, first);
    // Keeps the state before any edit; it serves below both to show that nothing was copied and to
    // bring the old text back.
    const Document::HeldFields before = document->heldFields();
    QStringList log;
    RecordingObserver observer(&log);
    document->addObserver(&observer);

    // The same text again, also as a copy of its own, changes nothing.
    document->setFieldValue(Document::AbstractField, QString(first.constData(), first.size()));
    QVERIFY(log.isEmpty());
    // Still the same shared data: a change that is ignored must not even make a copy of the
    // fields.
    QVERIFY(document->heldFields().isSharedWith(before));

    document->setFieldValue(Document::AbstractField, second);
    // The observers get the old and new texts in full and readable, as they would for a short
    // value.
    QCOMPARE(log,
        QStringList({ u"o before AbstractField '%1'"_s.arg(first),
            u"o after AbstractField '%1'"_s.arg(second) }));
    QCOMPARE(document->fieldValue<QString>(Document::AbstractField), second);
    QVERIFY(!document->heldFields().isSharedWith(before));
    // A copy made of the fields taken before keeps the text of then.
    QCOMPARE(
        Document::createWithFields(before)->fieldValue<QString>(Document::AbstractField), first);

    // A record given the held fields of another edits them as its own.
    const Document::Pointer edited = Document::create();
    // Both records now share their fields. The edit that follows must reach edited alone, which
    // the two comparisons after it check from either side.
    edited->setHeldFields(document->heldFields());
    edited->setFieldValue(Document::AbstractField, first);
    QCOMPARE(edited->fieldValue<QString>(Document::AbstractField), first);
    QCOMPARE(document->fieldValue<QString>(Document::AbstractField), second);

    log.clear();
    document->setFieldValue(Document::AbstractField, QString());
    QCOMPARE(log,
        QStringList(
            { u"o before AbstractField '%1'"_s.arg(second), u"o after AbstractField ''"_s }));
    QVERIFY(!document->fields().contains(Document::AbstractField));
    document->removeObserver(&observer);
}

// The links differ in which of their parts are filled and in how far their text differs from their
// encoded form, since a link rebuilt from text must not change in either respect.
void TestDocument::linksComeBackExactly_data()
{
    QTest::addColumn<QList<QUrl>>("urls");
    QTest::newRow("one") << QList<QUrl> { QUrl(u"https://example.org/articles/5cd11c003929"_s) };
    QTest::newRow("query, fragment, port and user")
        << QList<QUrl> { QUrl(u"http://reader@example.org:8080/a/b?x=1&y=%20z#part"_s),
               QUrl(u"https://doi.org/10.1000/182"_s) };
    // A host and a path outside ASCII have an encoded and a readable form; the link must compare
    // equal and also show the same text.
    QTest::newRow("non-ASCII host and path")
        << QList<QUrl> { QUrl(u"https://bücher.example/straße?q=ä"_s),
               QUrl(u"https://例え.テスト/パス"_s) };
    QTest::newRow("spaces and a line feed typed in")
        << QList<QUrl> { QUrl(u"https://example.org/a b"_s),
               QUrl(u"https://example.org/line\nfeed"_s) };
    // The # belongs to the file name. fromLocalFile takes it as part of the path, and if it were
    // read back as plain link text, the rest of the name would turn into a fragment.
    QTest::newRow("file, mail and relative links")
        << QList<QUrl> { QUrl::fromLocalFile(u"/home/reader/Papers/a #1.pdf"_s),
               QUrl(u"mailto:reader@example.org"_s), QUrl(u"articles/5"_s) };
    // The empty link has to keep its place between the others, so the list must come back with
    // three entries and not two.
    QTest::newRow("an empty link among others")
        << QList<QUrl> { QUrl(u"https://example.org/"_s), QUrl(), QUrl(u"https://b.example/"_s) };
    // The bracket of the address is never closed, which makes the link invalid. It must come back
    // as one invalid link and not vanish from the list.
    QTest::newRow("invalid link") << QList<QUrl> { QUrl(u"http://[::1"_s) };
}

// Reads the links back from records built in four ways and compares them as links, by their text
// and by their validity. Afterwards it checks that setting the same list tells no one and that one
// added link gives the usual two notices.
void TestDocument::linksComeBackExactly()
{
    QFETCH(QList<QUrl>, urls);
    using Entry = std::pair<Document::Field, QVariant>;
    const Document::Pointer set = Document::create(u"{s}"_s);
    set->setFieldValue(Document::UrlsField, QVariant::fromValue(urls));
    const Document::Pointer read
        = Document::createWithFields({ Entry { Document::UuidField, u"{r}"_s },
            Entry { Document::UrlsField, QVariant::fromValue(urls) } });
    const QList<Document::Pointer> records { set, read,
        Document::createWithFields(set->heldFields()), set->clone() };
    for (const Document::Pointer &record : records) {
        const QList<QUrl> back = record->urls();
        QCOMPARE(back, urls);
        // The lists are known to be equal in length by now, so both can be indexed together. The
        // text and validity are compared as well, since a mismatch there names the part that was
        // lost.
        for (qsizetype i = 0; i < urls.size(); ++i) {
            QCOMPARE(back.at(i).toString(), urls.at(i).toString());
            QCOMPARE(back.at(i).isValid(), urls.at(i).isValid());
        }
        const QVariant value = record->fieldValue<QVariant>(Document::UrlsField);
        QCOMPARE(value.metaType(), QMetaType::fromType<QList<QUrl>>());
        QCOMPARE(record->fields().value(Document::UrlsField).value<QList<QUrl>>(), urls);
    }
    QVERIFY(*Document::createWithFields(set->heldFields()) == *set);

    // An edit is kept, and the same links again change nothing.
    QStringList log;
    RecordingObserver observer(&log);
    set->addObserver(&observer);
    set->setUrls(urls);
    QVERIFY(log.isEmpty());
    QList<QUrl> more = urls;
    more.append(QUrl(u"https://example.org/added"_s));
    set->setUrls(more);
    QCOMPARE(log.size(), 2);
    QCOMPARE(set->urls(), more);
    set->removeObserver(&observer);
}

// Flags, enumerations, times and the year, each as a value of the field's own type, and then some
// of another type. Both kinds must come back with the type they were given.
void TestDocument::smallValuesKeepTheirTypesAndValues_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("favourite") << int(Document::FavouriteField) << QVariant(true);
    QTest::newRow("read false") << int(Document::ReadField) << QVariant(false);
    QTest::newRow("confirmed") << int(Document::ConfirmedField) << QVariant(true);
    QTest::newRow("deletion pending") << int(Document::DeletionPendingField) << QVariant(true);
    QTest::newRow("deduplicated") << int(Document::DeduplicatedField) << QVariant(true);
    QTest::newRow("type") << int(Document::TypeField)
                          << QVariant::fromValue(Document::JournalArticle);
    QTest::newRow("type met at run time")
        << int(Document::TypeField) << QVariant::fromValue(Document::Type(1234));
    QTest::newRow("importer") << int(Document::ImporterField)
                              << QVariant::fromValue(Document::ZoteroImporter);
    QTest::newRow("privacy") << int(Document::PrivacyField)
                             << QVariant::fromValue(Document::PublishedDocument);
    QTest::newRow("added, UTC") << int(Document::AddedField)
                                << QVariant(QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC));
    // On this day clocks in much of Europe jump from 2:00 to 3:00, so in such a zone 2:30 does not
    // exist. The value must come back the same in whatever zone the test runs.
    QTest::newRow("modified, local time")
        << int(Document::ModifiedField) << QVariant(QDateTime(QDate(2024, 3, 31), QTime(2, 30)));
    // The offset is 3600 seconds, one hour ahead of UTC, and the time has 999 milliseconds:
    // neither the offset nor the part below a second may be lost.
    QTest::newRow("added at an offset") << int(Document::AddedField)
                                        << QVariant(QDateTime(QDate(1999, 12, 31),
                                               QTime(23, 59, 59, 999), Qt::OffsetFromUTC, 3600));
    QTest::newRow("year") << int(Document::YearField) << QVariant(1999);
    QTest::newRow("year before the common era") << int(Document::YearField) << QVariant(-44);
    // 70000 is more than 65535, the largest number that fits sixteen bits, and must not be cut
    // down.
    QTest::newRow("type beyond sixteen bits")
        << int(Document::TypeField) << QVariant::fromValue(Document::Type(70000));
    // Values of another type than the field's own are kept as given.
    QTest::newRow("favourite as a number") << int(Document::FavouriteField) << QVariant(1);
    QTest::newRow("read as a text") << int(Document::ReadField) << QVariant(u"true"_s);
    QTest::newRow("type as a number") << int(Document::TypeField) << QVariant(9);
    QTest::newRow("privacy as a number") << int(Document::PrivacyField) << QVariant(1);
    QTest::newRow("year as a text") << int(Document::YearField) << QVariant(u"1999"_s);
    QTest::newRow("added as a date") << int(Document::AddedField) << QVariant(QDate(2001, 2, 3));
}

// Takes one value through setter, field list, hash, held fields and clone, and compares value and
// type in each record. It then clears the field and sets it again, to see that an entry can go and
// come back with its type intact.
void TestDocument::smallValuesKeepTheirTypesAndValues()
{
    QFETCH(int, field);
    QFETCH(QVariant, value);
    const auto key = Document::Field(field);
    using Entry = std::pair<Document::Field, QVariant>;
    const Document::Pointer set = Document::create(u"{s}"_s);
    set->setFieldValue(key, value);
    // This record gets no defaults and holds a uuid and a title besides the value, so the value
    // has to be found among others and the checks on its type field below see what was given and
    // nothing more.
    const Document::Pointer read
        = Document::createWithFields({ Entry { Document::UuidField, u"{r}"_s },
            Entry { key, value }, Entry { Document::TitleField, u"Growth"_s } });
    const Document::Pointer fromHash = Document::create(u"{h}"_s);
    fromHash->setFields(set->fields());
    QList<Document::Pointer> records { set, read, fromHash,
        Document::createWithFields(set->heldFields()) };
    // A copy is added when it is made.
    if (key != Document::AddedField)
        records.append(set->clone());
    for (const Document::Pointer &record : std::as_const(records)) {
        const QVariant back = record->fieldValue<QVariant>(key);
        QCOMPARE(back.metaType(), value.metaType());
        QVERIFY(Quillery::valueEquals(back, value));
        // Two QDateTime values are equal when they mean the same instant, so one in UTC could pass
        // for one in local time. Time specification, offset and the text with milliseconds are
        // therefore compared separately.
        if (value.metaType() == QMetaType::fromType<QDateTime>()) {
            QCOMPARE(back.toDateTime().timeSpec(), value.toDateTime().timeSpec());
            QCOMPARE(back.toDateTime().offsetFromUtc(), value.toDateTime().offsetFromUtc());
            QCOMPARE(back.toDateTime().toString(Qt::ISODateWithMs),
                value.toDateTime().toString(Qt::ISODateWithMs));
        }
        QCOMPARE(record->fields().value(key).metaType(), value.metaType());
        // Reading the field as a bool must agree with the conversion of QVariant, also for values
        // that are not flags, such as a year or a text.
        QCOMPARE(record->fieldValue<bool>(key), value.toBool());
        const Document::FieldList list = record->fieldList();
        // Values that are kept apart from the list must be merged back at their proper places, so
        // the full list is checked for field order.
        QVERIFY(std::is_sorted(list.cbegin(), list.cend(),
            [](const Entry &a, const Entry &b) { return a.first < b.first; }));
        const auto entry = std::find_if(
            list.cbegin(), list.cend(), [key](const Entry &entry) { return entry.first == key; });
        QVERIFY(entry != list.cend());
        QCOMPARE(entry->second.metaType(), value.metaType());
    }
    // Without a value of its own type the type reads 0.
    QCOMPARE(read->type(),
        value.metaType() == QMetaType::fromType<Document::Type>() ? value.value<Document::Type>()
                                                                  : Document::Bill);
    // The type counts as set as soon as its field has an entry, even one of a plain number that
    // type() reads as 0.
    QCOMPARE(read->isTypeSet(), key == Document::TypeField);
    QVERIFY(*Document::createWithFields(set->heldFields()) == *set);

    // Cleared, the field has no entry; set again, it comes back. (No value stands for false,
    // which is no change.)
    if (Quillery::valueEquals(value, QVariant()))
        return;
    QStringList log;
    RecordingObserver observer(&log);
    set->addObserver(&observer);
    set->setFieldValue(key, QVariant());
    QVERIFY(!set->fields().contains(key));
    QVERIFY(!set->fieldValue<QVariant>(key).isValid());
    // One notice before and one after the removal; nothing else may have been told since the
    // observer joined.
    QCOMPARE(log.size(), 2);
    set->setFieldValue(key, value);
    QCOMPARE(set->fieldValue<QVariant>(key).metaType(), value.metaType());
    // The same value once more, which must not be announced: 2 notices for the removal and 2 for
    // the value set again make the 4 expected, not 6.
    set->setFieldValue(key, value);
    QCOMPARE(log.size(), 4);
    set->removeObserver(&observer);
}

// A flag and a text of the same content must compare equal between two records even if the record
// holds a flag in another way than a text. Both records get the same uuid, as they would differ by
// it otherwise.
void TestDocument::flagEqualsItsTextInTheList()
{
    // As values of different types compare: by their text forms.
    const Document::Pointer flag = Document::create(u"{a}"_s);
    flag->setFieldValue(Document::FavouriteField, true);
    const Document::Pointer text = Document::create(u"{a}"_s);
    text->setFieldValue(Document::FavouriteField, QVariant(u"true"_s));
    QVERIFY(*flag == *text);
    text->setFieldValue(Document::FavouriteField, QVariant(u"false"_s));
    QVERIFY(*flag != *text);
    // Setting the text form over the flag changes nothing either.
    QStringList log;
    RecordingObserver observer(&log);
    flag->addObserver(&observer);
    flag->setFieldValue(Document::FavouriteField, QVariant(u"true"_s));
    QVERIFY(log.isEmpty());
    // The text was taken as no change, so the field still holds a bool and not the text "true".
    QCOMPARE(flag->fieldValue<QVariant>(Document::FavouriteField), QVariant(true));
    flag->removeObserver(&observer);
}

// The bounds are bytes of heap for one value, or for the whole group of small values in the last
// row. They lie between the cost of the packed form and that of the plain one, so falling back to
// plain storage fails the test.
void TestDocument::packedValuesTakeLessMemory_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("bound");
    // An abstract mostly in ASCII takes about a byte a character, where its UTF-16 takes two
    // (9,600 bytes here); three parsed web links take about 1,000 bytes.
    QTest::newRow("abstract") << int(Document::AbstractField) << 5500;
    QTest::newRow("title") << int(Document::TitleField) << 5500;
    QTest::newRow("web links") << int(Document::UrlsField) << 400;
    // An attached file's hash and parsed links take about 550 bytes.
    QTest::newRow("attached files") << int(Document::FilesField) << 300;
    // The flags, enumerations, times and year of a record read from the library, 440 bytes as
    // entries of the list.
    QTest::newRow("flags, enumerations, times and year") << int(Document::FavouriteField) << 100;
}

// Measures heap use by difference: 200 records without the value, 200 with it, and the surplus
// divided by 200. What both kinds of record have in common cancels out. At the end the last record
// is read back, so a small size cannot come from a lost value.
void TestDocument::packedValuesTakeLessMemory()
{
    QFETCH(int, field);
    QFETCH(int, bound);
    const auto key = Document::Field(field);
    const QString text = u"Growth and form of plants under changing light. "_s.repeated(100);
    const auto valueFor = [&](int i) {
        if (key == Document::UrlsField) {
            // arg() replaces the lowest marker that is left: i goes into %1 here, and the calls
            // below fill %2. For i = 5 the three links end in 5/1, 5/2 and 5/3.
            const QString link = u"https://example.org/articles/%1/%2"_s.arg(i);
            return QVariant::fromValue(
                QList<QUrl> { QUrl(link.arg(1)), QUrl(link.arg(2)), QUrl(link.arg(3)) });
        }
        if (key == Document::FilesField) {
            const QString hash = QString::number(i).rightJustified(40, u'0');
            return QVariant::fromValue(QList<DocumentFile> { DocumentFile(hash,
                QUrl::fromLocalFile(u"/home/reader/Papers/%1.pdf"_s.arg(hash.left(12))), QUrl()) });
        }
        // The number makes the texts differ from record to record, and the sum is a fresh string,
        // so no two records can share one buffer and hide its cost.
        return QVariant(text + QString::number(i));
    };
    // As the store reads a record: its flags and enumerations among its fields.
    const QString uuid = u"{u}"_s;
    // Builds a record from a list, without the defaults that create() sets. With the values it
    // holds eleven entries more than the bare one, which has just the uuid.
    const auto readRecord = [&](bool withValues) {
        using Entry = std::pair<Document::Field, QVariant>;
        Document::FieldList fields { Entry { Document::UuidField, uuid } };
        if (withValues) {
            fields = { Entry { Document::ConfirmedField, false },
                Entry { Document::DeduplicatedField, false },
                Entry { Document::DeletionPendingField, false },
                Entry { Document::FavouriteField, true }, Entry { Document::ReadField, false },
                Entry { Document::TypeField, QVariant::fromValue(Document::JournalArticle) },
                Entry { Document::UuidField, uuid },
                Entry { Document::AddedField, QDateTime::fromSecsSinceEpoch(1700000000) },
                Entry { Document::ModifiedField, QDateTime::fromSecsSinceEpoch(1700000100) },
                Entry { Document::ImporterField, QVariant::fromValue(Document::PdfImporter) },
                Entry { Document::PrivacyField, QVariant::fromValue(Document::NormalDocument) },
                Entry { Document::YearField, 1999 } };
        }
        return Document::createWithFields(std::move(fields));
    };
    const auto makeRecord = [&](int i, bool withValue) {
        // FavouriteField stands for the whole group of small values. It takes records made from a
        // list, since create() sets some of these fields itself and the bare record would already
        // hold them.
        if (key == Document::FavouriteField)
            return readRecord(withValue);
        const Document::Pointer document = Document::create();
        if (withValue)
            document->setFieldValue(key, valueFor(i));
        return document;
    };
    constexpr int Count = 200;
    // Counts the bytes in blocks that are allocated at the moment. mallinfo2 comes from glibc, as
    // does the malloc.h header above.
    const auto heapInUse = [] { return qint64(mallinfo2().uordblks); };
    qint64 taken[2] = {};
    QList<Document::Pointer> records[2];
    // The bool serves as the index: place 0 holds the records without the value and place 1 those
    // with it. Both sets stay alive to the end, so memory freed from one cannot be reused by the
    // other.
    for (const bool withValue : { false, true }) {
        // Room for the pointers is made before the first reading, so the growth of the list itself
        // is not counted.
        records[withValue].reserve(Count);
        const qint64 before = heapInUse();
        for (int i = 0; i < Count; ++i)
            records[withValue].append(makeRecord(i, withValue));
        taken[withValue] = heapInUse() - before;
    }
    // Where another allocator takes the place of glibc's, the count need not rise at all, and a
    // difference of two such readings says nothing.
    if (taken[false] <= 0)
        QSKIP("this heap does not count what it holds");
    // If the bare records took 200,000 bytes and the full ones 1,200,000, a value would cost
    // 1,000,000 / 200 = 5,000 bytes, which is within the bound of 5500.
    const qint64 perValue = (taken[true] - taken[false]) / Count;
    QVERIFY2(perValue < bound, qPrintable(u"%1 bytes a value"_s.arg(perValue)));
    // valueFor makes no value for the group of small fields, so there is nothing to compare for
    // it; smallValuesKeepTheirTypesAndValues covers their content.
    if (key != Document::FavouriteField)
        QCOMPARE(records[true].last()->fieldValue<QVariant>(key), valueFor(Count - 1));
}

// Folders are held as plain pointers, so both folders live in the test until its end. The child
// enters itself in its parent's list when it is made.
void TestDocument::folderMembership()
{
    const auto parent = std::make_unique<Folder>(u"parent"_s, nullptr, nullptr, nullptr);
    const auto child = std::make_unique<Folder>(u"child"_s, parent.get(), nullptr, nullptr);
    QCOMPARE(parent->childFolders(), QList<Folder *> { child.get() });
    const Document::Pointer document = Document::create();
    QStringList log;
    RecordingObserver observer(&log);
    document->addObserver(&observer);

    // Neither a second add of the same folder nor a null folder has an effect: one entry and one
    // notice remain.
    document->addToFolder(child.get());
    document->addToFolder(child.get());
    document->addToFolder(nullptr);
    QCOMPARE(document->folders(), QList<Folder *> { child.get() });
    QCOMPARE(log, QStringList { u"o added to child"_s });

    // The twin has the same uuid and fields and ends up in the same two folders, but joined them
    // in the other order: parent, child against child, parent. That alone makes the two records
    // unequal.
    const Document::Pointer twin = Document::create(document->uuid());
    twin->setFields(document->fields());
    twin->addToFolder(parent.get());
    twin->addToFolder(child.get());
    document->addToFolder(parent.get());
    QVERIFY(*document != *twin);

    log.clear();
    // Leaving a folder also means leaving the folders inside it, so the document is out of child
    // as well. The two calls together give one notice for each folder, the parent's first.
    document->removeFromFolder(parent.get());
    document->removeFromFolder(parent.get());
    QCOMPARE(document->folders(), QList<Folder *> {});
    QCOMPARE(log, (QStringList { u"o removed from parent"_s, u"o removed from child"_s }));
}

// Keywords and tags are sorted and lose their repeats, while links lose their repeats but stay in
// the given order. Both are cleaned before they are compared with the present value, so setting
// the same raw list again is no change.
void TestDocument::keywordsAndUrlsAreStoredWithoutRepeats()
{
    const Document::Pointer document = Document::create();
    QStringList log;
    RecordingObserver observer(&log);
    document->addObserver(&observer);

    const QStringList keywords { u"b"_s, u"a"_s, u"b"_s, u"A"_s };
    document->setKeywords(keywords);
    // Sorting goes by character code, where capitals come before small letters. "A" and "a" count
    // as two keywords; just the second "b" is a repeat.
    QCOMPARE(document->keywords(), (QStringList { u"A"_s, u"a"_s, u"b"_s }));
    log.clear();
    document->setKeywords(keywords);
    QVERIFY(log.isEmpty());
    // In order already, a repeat still goes; a list kept as given is the document's own.
    document->setTags({ u"a"_s, u"a"_s, u"b"_s });
    QCOMPARE(document->tags(), (QStringList { u"a"_s, u"b"_s }));
    QStringList inOrder { u"c"_s, u"d"_s };
    document->setTags(inOrder);
    // Changes the caller's list after it was handed over, which must not reach the tags in the
    // document.
    inOrder.first() = u"z"_s;
    QCOMPARE(document->tags(), (QStringList { u"c"_s, u"d"_s }));

    const QUrl x(u"https://example.org/x"_s);
    const QUrl y(u"https://example.org/y"_s);
    document->setUrls({ x, y, x });
    QCOMPARE(document->urls(), (QList<QUrl> { x, y }));
    log.clear();
    // The same links in another order are a real change, with a notice before and one after.
    document->setUrls({ y, x });
    QCOMPARE(document->urls(), (QList<QUrl> { y, x }));
    QCOMPARE(log.size(), 2);
}

// The source type is matched without regard to case, but as a whole: "book " with a blank at its
// end matches nothing. Texts without a match leave the type at Generic, which create() set.
void TestDocument::sourceTypeImpliesType_data()
{
    QTest::addColumn<QString>("sourceType");
    QTest::addColumn<Document::Type>("type");
    QTest::newRow("book section, any case") << u"Book Section"_s << Document::BookSection;
    QTest::newRow("inbook") << u"inbook"_s << Document::BookSection;
    QTest::newRow("article") << u"ARTICLE"_s << Document::JournalArticle;
    QTest::newRow("inproceedings") << u"inproceedings"_s << Document::ConferenceProceedings;
    QTest::newRow("working paper") << u"Working Paper"_s << Document::WorkingPaper;
    QTest::newRow("other text keeps the type") << u"Thesis"_s << Document::Generic;
    QTest::newRow("no exact match") << u"book "_s << Document::Generic;
}

// The type follows from the source type at the moment that text changes. It is not tied to it
// afterwards, so a type chosen by hand is not overruled by setting the same text once more.
void TestDocument::sourceTypeImpliesType()
{
    QFETCH(QString, sourceType);
    QFETCH(Document::Type, type);
    const Document::Pointer document = Document::create();
    document->setSourceType(sourceType);
    QCOMPARE(document->sourceType(), sourceType);
    QCOMPARE(document->type(), type);

    // The same text again changes nothing, even after the type changed.
    document->setType(Document::Patent);
    document->setSourceType(sourceType);
    QCOMPARE(document->type(), Document::Patent);
}

// The hook asks for another type while the first change is still being announced. The inner call
// must be ignored: let through, it would announce itself, run the hook again and so on without
// end. The log has just the two lines of the outer change.
void TestDocument::typeSetFromItsObserverIsIgnored()
{
    const Document::Pointer document = Document::create();
    QStringList log;
    RecordingObserver observer(&log);
    observer.onAboutToBeModified = [&] { document->setType(Document::Film); };
    document->addObserver(&observer);

    document->setType(Document::Book);

    QCOMPARE(document->type(), Document::Book);
    QCOMPARE(
        log, (QStringList { u"o before TypeField 'Generic'"_s, u"o after TypeField 'Book'"_s }));
}

// Years are filled up to four digits and months to two: 7 gives "0007" and 3 gives "03". A
// negative year gets no zeros, and a year of five digits is not cut.
void TestDocument::yearAndMonthTexts_data()
{
    QTest::addColumn<QVariant>("year");
    QTest::addColumn<QString>("yearText");
    QTest::addColumn<QVariant>("month");
    QTest::addColumn<QString>("monthText");
    QTest::newRow("absent") << QVariant() << QString() << QVariant() << QString();
    QTest::newRow("short year, one-digit month")
        << QVariant(987) << u"0987"_s << QVariant(3) << u"03"_s;
    QTest::newRow("tiny year") << QVariant(7) << u"0007"_s << QVariant(12) << u"12"_s;
    QTest::newRow("negative year") << QVariant(-50) << u"-50"_s << QVariant(10) << u"10"_s;
    QTest::newRow("five digits") << QVariant(12345) << u"12345"_s << QVariant() << QString();
}

void TestDocument::yearAndMonthTexts()
{
    QFETCH(QVariant, year);
    QFETCH(QString, yearText);
    QFETCH(QVariant, month);
    QFETCH(QString, monthText);
    const Document::Pointer document = Document::create();
    document->setFieldValue(Document::YearField, year);
    document->setFieldValue(Document::MonthField, month);
    QCOMPARE(document->yearAsYYYYString(), yearText);
    // A missing year must give a null text and not an empty one; QCOMPARE sees no difference
    // between the two, so this is compared apart.
    QCOMPARE(document->yearAsYYYYString().isNull(), yearText.isNull());
    QCOMPARE(document->monthAsMMString(), monthText);
    QCOMPARE(document->monthAsMMString().isNull(), monthText.isNull());
}

// The month name is taken from the system locale, so the test holds in whatever language the
// machine uses. It is passed in capitals, which shows that case does not matter.
void TestDocument::setMonthFromAName()
{
    const QLocale locale = QLocale::system();
    const Document::Pointer document = Document::create();
    document->setMonth(locale.monthName(11, QLocale::LongFormat).toUpper());
    QCOMPARE(document->fieldValue<int>(Document::MonthField), 11);
    // Neither an empty text nor an unknown name clears the month; the 11 from before has to stay.
    document->setMonth(QString());
    document->setMonth(u"xyz"_s);
    QCOMPARE(document->fieldValue<int>(Document::MonthField), 11);
}

// A month can come as a number, as digits in a text, or as a short or full name in the system's
// language. Whatever cannot be read as a month gives 0.
void TestDocument::monthFromVariant_data()
{
    const QLocale locale = QLocale::system();
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("month");
    QTest::newRow("integer") << QVariant(4) << 4;
    QTest::newRow("digit text") << QVariant(u"3"_s) << 3;
    QTest::newRow("zero text") << QVariant(u"0"_s) << 0;
    QTest::newRow("short name") << QVariant(locale.monthName(2, QLocale::ShortFormat)) << 2;
    QTest::newRow("full name") << QVariant(locale.monthName(9, QLocale::LongFormat)) << 9;
    QTest::newRow("no month") << QVariant(u"soon"_s) << 0;
}

void TestDocument::monthFromVariant()
{
    QFETCH(QVariant, value);
    QFETCH(int, month);
    QCOMPARE(Document::monthFromVariant(value), month);
}

// The last part of a person is the family name and goes first; the parts before it follow, joined
// by blanks, so A, B, C becomes "C, A B". People are separated by semicolons. Editors are shown
// just as long as there are no authors.
void TestDocument::peopleLineListsAuthorsElseEditors()
{
    const Document::Pointer document = Document::create();
    QCOMPARE(document->peopleLine(), QString());
    document->setFieldValue(Document::EditorsField, QList<QStringList> { { u"Ed"_s, u"Itor"_s } });
    QCOMPARE(document->peopleLine(), u"Itor, Ed"_s);
    document->setAuthors({ { u"A"_s, u"B"_s, u"C"_s }, { u"D"_s, u"E"_s } });
    QCOMPARE(document->peopleLine(), u"C, A B; E, D"_s);
}

// A clone is a new record: it gets its own uuid, a new time of adding and no id. It keeps the
// title, and of an attached file the hash and the local path, but not the remote link.
void TestDocument::cloneGetsNewIdentityAndDropsRemoteLinks()
{
    const Document::Pointer source = Document::create();
    source->setFieldValue(Document::TitleField, u"Original"_s);
    // A date far in the past makes the comparison below certain, as the time of the copy is later
    // on a machine whose clock is roughly right.
    const QDateTime longAgo(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC);
    source->setFieldValue(Document::AddedField, longAgo);
    const QUrl local = QUrl::fromLocalFile(u"/nowhere/paper.pdf"_s);
    source->setFieldValue(Document::FilesField,
        QList<DocumentFile> { DocumentFile(u"a1"_s, local, QUrl(u"https://example.org/f/a1"_s)) });
    source->setId(7);

    const Document::Pointer copy = source->clone();

    QVERIFY(copy->uuid() != source->uuid());
    QCOMPARE(copy->fieldValue<QString>(Document::TitleField), u"Original"_s);
    QVERIFY(copy->added() > longAgo);
    QCOMPARE(copy->files().size(), 1);
    QCOMPARE(copy->files().first().hash(), u"a1"_s);
    QCOMPARE(copy->files().first().localFile(), local);
    QVERIFY(copy->files().first().remoteFile().isEmpty());
    QCOMPARE(copy->id(), 0);
}

void TestDocument::enumerationsRoundTripThroughTheirNames_data()
{
    QTest::addColumn<QString>("enumName");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("name");
    QTest::newRow("field") << u"field"_s << QVariant::fromValue(Document::TitleField)
                           << u"TitleField"_s;
    QTest::newRow("last bibliographic field")
        << u"field"_s << QVariant::fromValue(Document::YearField) << u"YearField"_s;
    QTest::newRow("type") << u"type"_s << QVariant::fromValue(Document::JournalArticle)
                          << u"JournalArticle"_s;
    QTest::newRow("generic type") << u"type"_s << QVariant::fromValue(Document::Generic)
                                  << u"Generic"_s;
    QTest::newRow("importer") << u"importer"_s << QVariant::fromValue(Document::PdfImporter)
                              << u"PdfImporter"_s;
    QTest::newRow("unknown importer")
        << u"importer"_s << QVariant::fromValue(Document::UnknownImporter) << u"UnknownImporter"_s;
    QTest::newRow("privacy") << u"privacy"_s << QVariant::fromValue(Document::PublishedDocument)
                             << u"PublishedDocument"_s;
}

// Goes from value to name and back. nameFromEnum takes the name of the enumeration in any case,
// while variantFromName gets it in small letters, the form it knows.
void TestDocument::enumerationsRoundTripThroughTheirNames()
{
    QFETCH(QString, enumName);
    QFETCH(QVariant, value);
    QFETCH(QString, name);
    QCOMPARE(Document::nameFromEnum(enumName, value), name);
    QCOMPARE(Document::nameFromEnum(enumName.toUpper(), value), name);
    const QVariant back = Document::variantFromName(enumName, name);
    // The number alone would not do: a variant holding a plain int reads as 0 where the
    // enumeration's own type is asked for, as plainIntegersReadAsZero shows.
    QCOMPARE(back.metaType(), value.metaType());
    QCOMPARE(back.toInt(), value.toInt());
    // Names of fields, importers and privacy levels are found in any case. Type names are left out
    // because they must match exactly; builtInTypes shows that "journalarticle" is unknown.
    if (enumName != "type"_L1)
        QCOMPARE(Document::variantFromName(enumName, name.toLower()).toInt(), value.toInt());
}

void TestDocument::namesThatAreNoKey_data()
{
    QTest::addColumn<QString>("enumName");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("expected"); // invalid: variantFromName throws
    QTest::newRow("unknown type") << u"type"_s << u"Pamphlet"_s
                                  << QVariant::fromValue(Document::Generic);
    // The caption, with a blank, is what the user reads; the name has none, so the caption is as
    // unknown here as any other text.
    QTest::newRow("type caption") << u"type"_s << u"Journal Article"_s
                                  << QVariant::fromValue(Document::Generic);
    QTest::newRow("unknown importer")
        << u"importer"_s << u"Fax"_s << QVariant::fromValue(Document::UnknownImporter);
    QTest::newRow("unknown privacy") << u"privacy"_s << u"Secret"_s << QVariant();
    QTest::newRow("unknown field") << u"field"_s << u"ColourField"_s << QVariant();
    // The enumeration itself is not recognised in capitals. This gives an invalid variant without
    // an exception, unlike an unknown name in a known enumeration.
    QTest::newRow("enumeration name in capitals") << u"Field"_s << u"TitleField"_s << QVariant();
}

// Types and importers have a value to fall back on, so an unknown name gives that. Privacy and
// field have none: tryVariantFromName answers with an invalid variant and variantFromName throws.
void TestDocument::namesThatAreNoKey()
{
    QFETCH(QString, enumName);
    QFETCH(QString, text);
    QFETCH(QVariant, expected);
    const QVariant tried = Document::tryVariantFromName(enumName, text);
    QCOMPARE(tried.isValid(), expected.isValid());
    if (expected.isValid()) {
        QVERIFY(Quillery::valueEquals(tried, expected));
        QVERIFY(Quillery::valueEquals(Document::variantFromName(enumName, text), expected));
    } else if (enumName == "privacy"_L1 || enumName == "field"_L1) {
        QVERIFY_THROWS_EXCEPTION(NoValueException, Document::variantFromName(enumName, text));
    } else {
        QVERIFY(!Document::variantFromName(enumName, text).isValid());
    }
}

// A plain number stored in an enumeration field is not converted. The typed getters find no value
// of their own type and read 0, so the 9 that means JournalArticle gives Bill instead.
// nameFromEnum does accept a plain number for fields.
void TestDocument::plainIntegersReadAsZero()
{
    const Document::Pointer document = Document::create();
    document->setFieldValue(Document::TypeField, QVariant(9));
    document->setFieldValue(Document::PrivacyField, QVariant(1));
    QCOMPARE(document->type(), Document::Bill);
    QCOMPARE(document->privacy(), Document::NormalDocument);
    QCOMPARE(Document::nameFromEnum(u"field"_s, QVariant(9)), u"AddedFieldShort"_s);
    QCOMPARE(Document::nameFromEnum(u"TYPE"_s, QVariant::fromValue(Document::Type(9))),
        u"JournalArticle"_s);
    QCOMPARE(Document::nameFromEnum(u"colour"_s, QVariant(1)), QString());
    // A number outside the enumeration gives a null text, which callers can tell from a real name.
    QVERIFY(Document::nameFromField(Document::Field(500)).isNull());
}

void TestDocument::builtInTypes()
{
    Document::create();
    QList<Document::Type> builtIn;
    for (Document::Type type : Document::typeIds()) {
        // Types met at run time have ids above 1000 and may already be registered by other code in
        // this process; leaving them out keeps the count at the built-in ones.
        if (type < 1000)
            builtIn.append(type);
    }
    std::sort(builtIn.begin(), builtIn.end());
    QCOMPARE(builtIn.size(), 20);
    QCOMPARE(builtIn.first(), Document::Generic);
    QCOMPARE(builtIn.last(), Document::WorkingPaper);
    QCOMPARE(Document::typeId(u"JournalArticle"_s), 9);
    QCOMPARE(Document::typeId(u"journalarticle"_s), -1);
    QCOMPARE(Document::typeName(9), u"JournalArticle"_s);
    // An unknown id falls back to the name Generic, but its caption, two checks further down, is
    // "Unknown" instead.
    QCOMPARE(Document::typeName(500), u"Generic"_s);
    QCOMPARE(Document::typeStringFromType(Document::BookSection), u"Book Section"_s);
    QCOMPARE(Document::typeStringFromType(Document::Type(999)), u"Unknown"_s);

    // The id 9 is taken, and the first registration wins: the caption of JournalArticle stays as
    // it was.
    DocumentType::registerType(9, u"Other"_s, u"Other"_s);
    QCOMPARE(Document::typeStringFromType(Document::JournalArticle), u"Journal Article"_s);
}

// The exact numbers hold because these are the first types registered by name in this process. A
// test that registers another one earlier would shift them. namesThatAreNoKey also relies on
// "Pamphlet" still being unknown when it runs, which is before this.
void TestDocument::typesMetAtRunTimeGetIdsAbove1000()
{
    const int first = Document::registerTypeId(u"Pamphlet"_s);
    QCOMPARE(first, 1001);
    // The name is known by now, so create() gives back the type with its id rather than making a
    // second one.
    QCOMPARE(DocumentType::create(u"Pamphlet"_s).id(), 1001);
    QCOMPARE(DocumentType::fromId(1001).value().caption(), u"Pamphlet"_s);
    QCOMPARE(Document::registerTypeId(u"Leaflet"_s), 1002);
    QCOMPARE(Document::typeName(1002), u"Leaflet"_s);
    // Looking up a name does not register it, unlike registerTypeId.
    QVERIFY(!DocumentType::fromName(u"Brochure"_s).isSet());
}

// QMetaType::fromName finds a type by its text only if it has been registered under that exact
// spelling, including the form without a blank in QMap<QUrl,QString>.
void TestDocument::metaTypesAreKnownByTheirNames()
{
    Document::registerMetaTypes();
    const QList<QByteArray> names { "Document::Field", "Document::Type", "Document::Importer",
        "Document::Privacy", "Document::Pointer", "QList<Document::Pointer>", "QMap<QUrl,QString>",
        "QList<QUrl>", "QList<DocumentFile>", "QList<QStringList>" };
    for (const QByteArray &name : names)
        QVERIFY2(QMetaType::fromName(name).isValid(), name.constData());
}

void TestDocument::generateHashIsSha1OfTheRest()
{
    QByteArray bytes("skip:abc");
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    // Moves past "skip:", which is 5 bytes, so that hashing starts at "abc". The expected text is
    // the well-known SHA-1 of "abc"; a hash taken from the start of the device would differ.
    buffer.seek(5);
    QCOMPARE(Document::generateHash(&buffer), u"a9993e364706816aba3e25717850c26c9cd0d89d"_s);
}

QTEST_GUILESS_MAIN(TestDocument)
#include "tst_Document.moc"
