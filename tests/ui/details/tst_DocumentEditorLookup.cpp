/*
 * Checks the static rules of DocumentEditor with tables of rows, and its merging and live citation
 * key check on real editor objects. Each _data() function fills a table, and the test function of
 * the same name runs once per row, fetching columns by name. The last test joins a shown editor to
 * a stub search engine that returns every document it holds, so deciding which hits count as
 * duplicates is left to the editor. That test is one long sequence in which each step starts from
 * the key typed before it.
 */
#include <common/SandboxedTestMain.h>
#include <data/records/Document.h>
#include <data/records/FieldDescriptor.h>
#include <GatedSearchEngine.h>
#include <data/search/SearchEngine.h>
#include <ui/details/DocumentEditor.h>

#include <QLineEdit>
#include <QTextEdit>

#include <QStandardPaths>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTest>

using namespace Qt::StringLiterals;

using People = QList<QStringList>;

namespace {

// Answers every search with all its documents, as a word search of keys finds "Smith-2010a"
// for "smith".
class EveryDocumentSearchEngine final : public GatedSearchEngine
{
public:
    // Stops searches while this class's part of the object is still whole. After this body ends,
    // documents is destroyed and the find() override is gone, so a search still running would work
    // on a dead list.
    ~EveryDocumentSearchEngine() override { stopSearches(); }

    // Looks documents up by uuid, the same value that find() puts into its result, not by citation
    // key. An unknown key yields a null pointer.
    Document::Pointer documentForKey(const QString &key) const override
    {
        for (const Document::Pointer &document : documents) {
            if (document->uuid() == key)
                return document;
        }
        return {};
    }
    // Filled by the test before the engine is handed to an editor; there is no lock around it, so
    // don't change it while a search may be running.
    QList<Document::Pointer> documents;

protected:
    // Ignores the parameters, so a search for "smith" and one for "Mine2020" give the same hits,
    // the shown document among them.
    SearchResult find(const QList<SearchParameters> &) override
    {
        SearchResult result;
        // std::as_const keeps the loop from detaching the shared list, since this method is not
        // const.
        for (const Document::Pointer &document : std::as_const(documents))
            result.addResult(document->uuid(), {}, 1);
        return result;
    }
};

} // namespace

// The rules by which the metadata editor sends identifiers, accepts lookup answers, merges them
// and judges citation keys.
class TestDocumentEditorLookup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls initTestCase() once before the other slots, so the registrations made there
    // hold for all of them.
    void initTestCase();
    void prepareTextLookup_data();
    void prepareTextLookup();
    void lookupResultMatches_data();
    void lookupResultMatches();
    void mergeNameField_data();
    void mergeNameField();
    void mergeUrlsKeepsFirstOccurrences();
    void citationKeyInUse_data();
    void citationKeyInUse();
    void shownDocumentsOwnKeyIsNoDuplicate();
    void citationKeyCheckThroughTheSearchEngine();
};

void TestDocumentEditorLookup::initTestCase()
{
    // Comes first so that standard paths looked up by the later calls already point to the test
    // locations.
    QStandardPaths::setTestModeEnabled(true);
    Document::registerMetaTypes();
    Document::registerDocumentTypes();
    FieldDescriptor::initialiseDefaultUserFields();
}

// The sent column is compared exactly, so letter case and leftover blanks count. Surrounding
// blanks go and the prefix matches in any case, but the identifier keeps its case: "
// DOI:10.1000/XYZ " becomes "10.1000/XYZ".
void TestDocumentEditorLookup::prepareTextLookup_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sent");
    QTest::newRow("prefix in capitals and blanks around") << u"doi"_s << u"  DOI:10.1000/XYZ "_s
                                                          << u"10.1000/XYZ"_s;
    QTest::newRow("mixed-case prefix") << u"doi"_s << u"dOi:10.1/a"_s << u"10.1/a"_s;
    QTest::newRow("only one prefix removed") << u"doi"_s << u"doi:doi:10.1/a"_s << u"doi:10.1/a"_s;
    // Trimming happens only around the whole text, not again after the prefix is cut. The link row
    // with "DOI: dx.doi.org/" differs: there the blank goes together with the host.
    QTest::newRow("blank after the colon stays") << u"doi"_s << u"doi: 10.1/a"_s << u" 10.1/a"_s;
    QTest::newRow("DOI link") << u"doi"_s << u" https://doi.org/10.1000/XYZ"_s
                              << u"10.1000/XYZ"_s;
    QTest::newRow("DOI link without its scheme")
        << u"doi"_s << u"DOI: dx.doi.org/10.1000/XYZ"_s << u"10.1000/XYZ"_s;
    QTest::newRow("DOI label without its colon, as citation indexes write it")
        << u"doi"_s << u"DOI 10.1000/XYZ"_s << u"10.1000/XYZ"_s;
    QTest::newRow("PMID label without its colon")
        << u"pmid"_s << u"PMID 31452104"_s << u"31452104"_s;
    QTest::newRow("link of another site stays")
        << u"doi"_s << u"https://example.org/10.1000/XYZ"_s << u"https://example.org/10.1000/XYZ"_s;
    // The version suffix is sent along, although lookupResultMatches() disregards it when the
    // answer comes back.
    QTest::newRow("arXiv link") << u"arxiv"_s << u"https://arxiv.org/abs/2103.01234v2"_s
                                << u"2103.01234v2"_s;
    // The kind chooses which prefix may be cut, so a wrong label stays visible in what is sent.
    QTest::newRow("prefix of another kind stays") << u"pmid"_s << u"doi:123"_s << u"doi:123"_s;
    QTest::newRow("prefix not at the start stays") << u"arxiv"_s << u"x arxiv:1234"_s
                                                   << u"x arxiv:1234"_s;
}

void TestDocumentEditorLookup::prepareTextLookup()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(QString, sent);
    QCOMPARE(DocumentEditor::prepareTextLookup(kind, text), sent);
}

// The first three columns describe the answer, the next three the texts in the editors. One
// agreeing identifier is enough for a match in these rows.
void TestDocumentEditorLookup::lookupResultMatches_data()
{
    QTest::addColumn<QString>("resultDoi");
    QTest::addColumn<QString>("resultPmid");
    QTest::addColumn<QString>("resultArxiv");
    QTest::addColumn<QString>("doiText");
    QTest::addColumn<QString>("pmidText");
    QTest::addColumn<QString>("arxivText");
    QTest::addColumn<bool>("matches");
    QTest::newRow("doi in other letter case") << u"10.1000/XYZ"_s << QString() << QString()
                                              << u"10.1000/xyz"_s << QString() << QString() << true;
    QTest::newRow("other doi") << u"10.1000/XYZ"_s << QString() << QString() << u"10.1000/abc"_s
                               << QString() << QString() << false;
    // Two empty strings are equal, so a bare comparison would accept an answer without a DOI for
    // an empty editor.
    QTest::newRow("empty doi never matches") << QString() << QString() << QString() << QString()
                                             << QString() << QString() << false;
    // PMIDs are compared as numbers: "0012345" reads as 12345.
    QTest::newRow("pmid with leading zeros") << QString() << u"12345"_s << QString() << QString()
                                             << u"0012345"_s << QString() << true;
    // A missing PMID must not be taken for the number 0, which is what the editor text "0"
    // converts to.
    QTest::newRow("result without pmid") << QString() << QString() << QString() << QString()
                                         << u"0"_s << QString() << false;
    // The trailing letter makes the whole text invalid; it must not be read as 12345.
    QTest::newRow("pmid editor not a number") << QString() << u"12345"_s << QString() << QString()
                                              << u"12345x"_s << QString() << false;
    QTest::newRow("arxiv with other version") << QString() << QString() << u"1234.5678v2"_s
                                              << QString() << QString() << u"1234.5678v1"_s << true;
    // The version mark counts in capitals too, so "1234.5678V2" and "1234.5678" name the same
    // paper.
    QTest::newRow("arxiv without version") << QString() << QString() << u"1234.5678V2"_s
                                           << QString() << QString() << u"1234.5678"_s << true;
    QTest::newRow("empty arxiv editor never matches") << QString() << QString() << QString()
                                                      << QString() << QString() << QString()
                                                      << false;
    QTest::newRow("other arxiv id") << QString() << QString() << u"1234.5678"_s << QString()
                                    << QString() << u"1234.5679"_s << false;
}

void TestDocumentEditorLookup::lookupResultMatches()
{
    QFETCH(QString, resultDoi);
    QFETCH(QString, resultPmid);
    QFETCH(QString, resultArxiv);
    QFETCH(QString, doiText);
    QFETCH(QString, pmidText);
    QFETCH(QString, arxivText);
    QFETCH(bool, matches);
    const Document::Pointer result = Document::create();
    result->setFieldValue(Document::DoiField, resultDoi);
    // An empty string converts to 0, so setting it regardless would give the answer a PMID of 0
    // and the row "result without pmid" would no longer test an absent one.
    if (!resultPmid.isEmpty())
        result->setPmid(resultPmid.toULongLong());
    result->setFieldValue(Document::ArxivIdField, resultArxiv);
    QCOMPARE(DocumentEditor::lookupResultMatches(result, doiText, pmidText, arxivText), matches);
}

// Each person is a list of parts with the last name at the end; an institution has a single part.
// The incoming list settles who is listed and in which order, and the current list only supplies
// fuller given names.
void TestDocumentEditorLookup::mergeNameField_data()
{
    QTest::addColumn<People>("current");
    QTest::addColumn<People>("incoming");
    QTest::addColumn<People>("merged");
    QTest::newRow("initial takes the full given name")
        << People { { u"Marie"_s, u"Curie"_s } } << People { { u"M."_s, u"Curie"_s } }
        << People { { u"Marie"_s, u"Curie"_s } };
    QTest::newRow("initial without full stop, other case")
        << People { { u"Marie"_s, u"Curie"_s } } << People { { u"m"_s, u"Curie"_s } }
        << People { { u"Marie"_s, u"Curie"_s } };
    // Parts are compared pairwise, so three against two cannot be paired and the longer current
    // name is lost, even though "M." and "Curie" would fit.
    QTest::newRow("different number of parts: incoming wins")
        << People { { u"Marie"_s, u"Salomea"_s, u"Curie"_s } }
        << People { { u"M."_s, u"Curie"_s } } << People { { u"M."_s, u"Curie"_s } };
    QTest::newRow("other given name stays incoming")
        << People { { u"Pierre"_s, u"Curie"_s } } << People { { u"M."_s, u"Curie"_s } }
        << People { { u"M."_s, u"Curie"_s } };
    // Einstein is dropped because he is not incoming, "M." Curie becomes Marie although she stood
    // second in the current list, and Bohr is added unchanged.
    QTest::newRow("incoming order and persons decide")
        << People { { u"Albert"_s, u"Einstein"_s }, { u"Marie"_s, u"Curie"_s } }
        << People { { u"M."_s, u"Curie"_s }, { u"N."_s, u"Bohr"_s } }
        << People { { u"Marie"_s, u"Curie"_s }, { u"N."_s, u"Bohr"_s } };
    QTest::newRow("last name compared exactly")
        << People { { u"Marie"_s, u"curie"_s } } << People { { u"M."_s, u"Curie"_s } }
        << People { { u"M."_s, u"Curie"_s } };
    // Letters of every script are word characters: a given name in another script, or an
    // initial that is not a Latin letter, is no prefix of every current name.
    QTest::newRow("other given name in Chinese stays incoming")
        << People { { u"小明"_s, u"王"_s } } << People { { u"大伟"_s, u"王"_s } }
        << People { { u"大伟"_s, u"王"_s } };
    QTest::newRow("initial of an accented letter stays incoming")
        << People { { u"Bengt"_s, u"Åberg"_s } } << People { { u"Å."_s, u"Åberg"_s } }
        << People { { u"Å."_s, u"Åberg"_s } };
    QTest::newRow("accented initial takes the full given name")
        << People { { u"Émile"_s, u"Zola"_s } } << People { { u"É."_s, u"Zola"_s } }
        << People { { u"Émile"_s, u"Zola"_s } };
    QTest::newRow("nothing current") << People {} << People { { u"M."_s, u"Curie"_s } }
                                     << People { { u"M."_s, u"Curie"_s } };
    QTest::newRow("institution") << People { { u"World Health Organization"_s } }
                                 << People { { u"World Health Organization"_s } }
                                 << People { { u"World Health Organization"_s } };
}

void TestDocumentEditorLookup::mergeNameField()
{
    QFETCH(People, current);
    QFETCH(People, incoming);
    QFETCH(People, merged);
    DocumentEditor editor;
    // value<People>() gives an empty list if the variant holds an unrelated type, so a wrong
    // result type fails the comparison as well.
    const QVariant result = editor.mergeNameField(
        QVariant::fromValue(current), QVariant::fromValue(incoming));
    QCOMPARE(result.value<People>(), merged);
}

// Unlike names, current URLs are kept and come first: {u1, u2} with {u2, u3} gives u1, u2, u3, the
// shared u2 appearing once.
void TestDocumentEditorLookup::mergeUrlsKeepsFirstOccurrences()
{
    DocumentEditor editor;
    const QUrl u1(u"https://a.example/1"_s);
    const QUrl u2(u"https://a.example/2"_s);
    const QUrl u3(u"https://a.example/3"_s);
    const QVariant merged
        = editor.mergeUrlsField({ u1, u2 }, QVariant::fromValue(QList<QUrl> { u2, u3 }));
    // The extra parentheses are needed because the preprocessor would otherwise split the braced
    // list at its commas into further macro arguments.
    QCOMPARE(merged.value<QList<QUrl>>(), (QList<QUrl> { u1, u2, u3 }));
}

void TestDocumentEditorLookup::citationKeyInUse_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("foundKeys");
    QTest::addColumn<bool>("inUse");
    QTest::newRow("equal key of another document") << u"Smith-2010a"_s
                                                   << QStringList { u"Smith-2010a"_s } << true;
    // A word search for "smith" finds this document, so being found is not enough; the keys must
    // be equal, letter case included.
    QTest::newRow("word match is no duplicate") << u"smith"_s << QStringList { u"Smith-2010a"_s }
                                                << false;
    QTest::newRow("longer key is no duplicate") << u"Smith-2010a"_s << QStringList { u"smith"_s }
                                                << false;
    QTest::newRow("other letter case is no duplicate") << u"smith2010"_s
                                                       << QStringList { u"Smith2010"_s } << false;
    QTest::newRow("one of several") << u"Doe2001"_s
                                    << QStringList { u"Doe2001a"_s, u"Doe2001"_s } << true;
    QTest::newRow("nothing found") << u"Doe2001"_s << QStringList {} << false;
    // The two empty keys are equal, yet documents without a key must not count as duplicates of
    // each other.
    QTest::newRow("empty key") << QString() << QStringList { QString() } << false;
}

void TestDocumentEditorLookup::citationKeyInUse()
{
    QFETCH(QString, key);
    QFETCH(QStringList, foundKeys);
    QFETCH(bool, inUse);
    QList<Document::Pointer> found;
    for (const QString &foundKey : std::as_const(foundKeys)) {
        const Document::Pointer document = Document::create();
        document->setFieldValue(Document::CitationKeyField, foundKey);
        found.append(document);
    }
    // The last argument is the uuid of the document being edited. None of the found documents is
    // meant to have it, so none is left out as the editor's own.
    QCOMPARE(DocumentEditor::isCitationKeyInUse(key, found, u"shown-uuid"_s), inUse);
}

// Same key as in the first row of citationKeyInUse_data(), but the uuid is equal too, which turns
// the answer from true to false.
void TestDocumentEditorLookup::shownDocumentsOwnKeyIsNoDuplicate()
{
    const Document::Pointer shown = Document::create();
    shown->setFieldValue(Document::CitationKeyField, u"Smith-2010a"_s);
    QVERIFY(!DocumentEditor::isCitationKeyInUse(u"Smith-2010a"_s, { shown }, shown->uuid()));
}

void TestDocumentEditorLookup::citationKeyCheckThroughTheSearchEngine()
{
    // Declared before the editor, so it is destroyed after it and the pointer given to
    // setSearchEngine() stays valid for the editor's whole life.
    EveryDocumentSearchEngine engine;
    const Document::Pointer other = Document::create();
    other->setFieldValue(Document::CitationKeyField, u"Smith-2010a"_s);
    const Document::Pointer shown = Document::create();
    shown->setType(Document::JournalArticle);
    shown->setFieldValue(Document::CitationKeyField, u"Mine2020"_s);
    engine.documents = { other, shown };

    DocumentEditor editor;
    editor.setAdditionalFields({ Document::CitationKeyField });
    editor.setDocument(shown);
    editor.setSearchEngine(&engine);
    // isVisible() is true only when all ancestors are shown as well, so the checks of the
    // indicator need a shown editor.
    editor.show();
    QWidget *keyEditor = editor.fieldEditor(Document::CitationKeyField);
    QVERIFY(keyEditor);
    // Serves a single-line or a multi-line key editor. With any other widget nothing is typed, and
    // the first wait for a duplicate below times out.
    const auto type = [keyEditor](const QString &key) {
        if (auto *line = qobject_cast<QLineEdit *>(keyEditor))
            line->setText(key);
        else if (auto *text = qobject_cast<QTextEdit *>(keyEditor))
            text->setPlainText(key);
    };
    auto *indicator = editor.findChild<QWidget *>(u"documentEditorCitationKeyInUseLabel"_s);
    QVERIFY(indicator);

    type(u"Smith-2010a"_s);
    // The answer comes through the event loop, so the condition is polled while events are
    // processed.
    QTRY_VERIFY(editor.citationKeyInUse());
    QVERIFY(indicator->isVisible());
    type(u"smith"_s);
    QTRY_VERIFY(!editor.citationKeyInUse());
    QVERIFY(!indicator->isVisible());
    // Its own key does not make the shown document a duplicate of itself.
    type(u"Mine2020"_s);
    // The state is already false from the step before, so a polling check would pass at once
    // without waiting for the new search. The fixed wait gives a wrong late answer time to appear.
    QTest::qWait(200);
    QVERIFY(!editor.citationKeyInUse());

    // The note stays on the key's row when the rows above it change and the pane scrolls.
    QScrollArea pane;
    pane.setWidgetResizable(true);
    editor.setParent(nullptr);
    // The scroll area takes ownership of the widget and would delete it in its destructor, but the
    // editor lives on the stack.
    pane.setWidget(&editor);
    // Takes the editor back before the pane is destroyed, because this guard is declared after the
    // pane. It also runs when a failing QVERIFY returns early.
    const auto release = qScopeGuard([&pane] { pane.takeWidget(); });
    pane.resize(400, 250);
    pane.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pane));
    type(u"Smith-2010a"_s);
    QTRY_VERIFY(editor.citationKeyInUse());
    QTRY_VERIFY(indicator->isVisible());
    // Both rectangles are mapped to the pane, so scrolling and differing parents don't matter.
    // Only the note's centre must lie on the key editor: an editor at (100, 60) sized 200 by 24
    // accepts centres with x from 100 to 299 and y from 60 to 83.
    const auto onKeyRow = [&] {
        const QRect key(keyEditor->mapTo(&pane, QPoint(0, 0)), keyEditor->size());
        const QRect note(indicator->mapTo(&pane, QPoint(0, 0)), indicator->size());
        return key.contains(note.center());
    };
    QVERIFY(onKeyRow());
    editor.setFieldVisible(Document::VolumeField, false);
    editor.setFieldVisible(Document::PagesField, false);
    // Lets pending layout work finish first, so that ensureWidgetVisible() scrolls to the key
    // editor's new position and not its old one.
    QCoreApplication::processEvents();
    pane.ensureWidgetVisible(keyEditor);
    QCoreApplication::processEvents();
    // Polled, unlike the first check of the row, because the note may follow the moved row only
    // after further events.
    QTRY_VERIFY(onKeyRow());
}

// The Q_OBJECT class is defined in this .cpp, so the moc output has to be included here, after the
// definition.
QUILLERY_SANDBOXED_TEST_MAIN(TestDocumentEditorLookup)
#include "tst_DocumentEditorLookup.moc"
