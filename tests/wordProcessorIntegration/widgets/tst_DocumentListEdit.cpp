/*
 * Drives a DocumentListEdit through its public calls and simulated keys, and checks its text,
 * selection, signals and citations. reset turns citations into text tokens, each closed by a
 * semicolon, with a selected search hint behind them that typing replaces. Most tests build
 * documents with makeDocument, wrap them with citationOf, hand them to reset, then move the cursor
 * or type and read the outcome back from citations(). Each test makes its own edit, so they share
 * nothing but the types registered in initTestCase.
 */
#include <wordProcessorIntegration/widgets/DocumentListEdit.h>

#include "RecordTestSupport.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// An empty surname or a year of 0 leaves that field unset, which is how the data rows ask for a
// document without author or year.
Document::Pointer makeDocument(const QString &surname, int year)
{
    Document::Pointer document = Document::create();
    if (!surname.isEmpty()) {
        // An author is a pair of given name and surname, in that order: "Smith" shows up in the
        // token, "Ann" doesn't.
        document->setFieldValue(Document::AuthorsField,
            QVariant::fromValue(QList<QStringList> { { u"Ann"_s, surname } }));
    }
    if (year != 0)
        document->setFieldValue(Document::YearField, year);
    return document;
}

DocumentListEdit::Citation citationOf(
    const Document::Pointer &document, const DocumentListEdit::CitationOptions &options = {})
{
    DocumentListEdit::Citation citation;
    citation.document = document;
    DocumentListEdit::setOptions(&citation, options);
    return citation;
}

QList<Document::Pointer> documentsOf(const QList<DocumentListEdit::Citation> &citations)
{
    QList<Document::Pointer> documents;
    for (const DocumentListEdit::Citation &citation : citations)
        documents.append(citation.document);
    return documents;
}

// reset puts this behind the last separator when it is given citations; without any it shows a
// longer hint that names the group.
const QString hint = u"Search for additional reference"_s;

} // namespace

class TestDocumentListEdit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // QSignalSpy keeps signal arguments as QVariants, so the option type has to be known to
        // the meta-type system before updateOptionFields is spied on.
        registerRecordTypes();
        qRegisterMetaType<DocumentListEdit::CitationOptions>();
    }

    void tokens_data()
    {
        QTest::addColumn<QString>("surname");
        QTest::addColumn<int>("year");
        QTest::addColumn<QString>("token");
        QTest::newRow("surname and year") << u"Smith"_s << 2001 << u"Smith 2001"_s;
        QTest::newRow("no year") << u"Smith"_s << 0 << u"Smith"_s;
        QTest::newRow("no author, no year") << QString() << 0 << u"No Author"_s;
        QTest::newRow("no author") << QString() << 1999 << u"No Author 1999"_s;
    }
    void tokens()
    {
        QFETCH(QString, surname);
        QFETCH(int, year);
        QFETCH(QString, token);
        DocumentListEdit edit;
        QCOMPARE(edit.displayString(makeDocument(surname, year), true), token);
    }

    void sameTokenOfTwoDocumentsGetsCounter()
    {
        DocumentListEdit edit;
        const Document::Pointer first = makeDocument(u"Smith"_s, 2001);
        const Document::Pointer second = makeDocument(u"Smith"_s, 2001);
        edit.reset({ citationOf(first), citationOf(second) }, u"My Library"_s);
        QCOMPARE(edit.text(), u"Smith 2001;Smith 2001 (1);"_s + hint);
        // A document already in the list keeps its token when asked again; it isn't counted as a
        // newcomer.
        QCOMPARE(edit.displayString(first, true), u"Smith 2001"_s);
        // A third document that isn't listed gets the next number: the plain name and (1) are
        // taken, so it becomes (2).
        QCOMPARE(edit.displayString(makeDocument(u"Smith"_s, 2001), true), u"Smith 2001 (2)"_s);
        QCOMPARE(documentsOf(edit.citations()), (QList<Document::Pointer> { first, second }));
    }

    // A token is one segment of the list whatever the name holds: a citation whose token were
    // empty or split at a separator would drop out of the citation.
    void oddNamesStayOneToken_data()
    {
        QTest::addColumn<QStringList>("author");
        QTest::addColumn<int>("year");
        QTest::newRow("given name only") << QStringList { u"Plato"_s, QString() } << 0;
        QTest::newRow("blank surname") << QStringList { u"Ann"_s, u" "_s } << 0;
        QTest::newRow("separator in the name") << QStringList { u"Smith;Jones"_s } << 2001;
    }
    void oddNamesStayOneToken()
    {
        QFETCH(QStringList, author);
        QFETCH(int, year);
        const Document::Pointer odd = makeDocument(QString(), year);
        odd->setFieldValue(
            Document::AuthorsField, QVariant::fromValue(QList<QStringList> { author }));
        const Document::Pointer jones = makeDocument(u"Jones"_s, 1999);
        DocumentListEdit edit;
        // The braces give locator type, locator, prefix, suffix and the suppress-author flag, in
        // that order. reset returns false because it shows tokens and not just the search hint.
        QVERIFY(!edit.reset({ citationOf(odd, { 1, u"12"_s, {}, {}, false }), citationOf(jones) },
            u"My Library"_s));
        const QList<DocumentListEdit::Citation> citations = edit.citations();
        QCOMPARE(documentsOf(citations), (QList<Document::Pointer> { odd, jones }));
        QCOMPARE(citations.at(0).locator, u"12"_s);
    }

    void segmentAtPosition_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("segment");
        // In "A;;B" the segment number is the count of semicolons before the position: position 2
        // has one before it and lies in the empty segment 1, positions 3 and 4 have two and lie in
        // segment 2. The text is 4 long, so 4 is still valid and 5 gives -1.
        QTest::newRow("right after A") << 1 << 0;
        QTest::newRow("between separators") << 2 << 1;
        QTest::newRow("before B") << 3 << 2;
        QTest::newRow("end") << 4 << 2;
        QTest::newRow("past the end") << 5 << -1;
    }
    void segmentAtPosition()
    {
        QFETCH(int, position);
        QFETCH(int, segment);
        DocumentListEdit edit;
        edit.setText(u"A;;B"_s);
        QCOMPARE(edit.getDocumentPosition(position), segment);
    }

    void resetShowsTokensOrSearchHint()
    {
        DocumentListEdit edit;
        const bool onlyHint = edit.reset({ citationOf(makeDocument(u"Smith"_s, 2001)),
                                             citationOf(makeDocument(u"Jones"_s, 1999)) },
            u"My Library"_s);
        QVERIFY(!onlyHint);
        QCOMPARE(edit.text(), u"Smith 2001;Jones 1999;"_s + hint);
        QCOMPARE(edit.selectedText(), hint);

        // With no citations reset returns true, and the hint takes up the whole text and the whole
        // selection.
        QVERIFY(edit.reset({}, u"My Library"_s));
        QCOMPARE(edit.text(), u"Search by author, title or year in My Library"_s);
        QCOMPARE(edit.selectedText(), edit.text());
        QVERIFY(edit.citations().isEmpty());
    }

    // Typing over the hint searches; Return with a highlighted suggestion makes it a token.
    void typedQueryBecomesToken()
    {
        DocumentListEdit edit;
        edit.show();
        edit.reset({}, u"My Library"_s);
        QSignalSpy queries(&edit, &DocumentListEdit::searchQueryChanged);
        QTest::keyClicks(&edit, u"smi"_s);
        QCOMPARE(queries.last().at(0).toString(), u"smi"_s);

        const Document::Pointer smith = makeDocument(u"Smith"_s, 2001);
        // No suggestion is highlighted yet: the call returns false and the typed text stays, even
        // though a full citation is passed.
        QVERIFY(!edit.confirmCurrentlySelectedDocument(citationOf(smith)));
        QCOMPARE(edit.text(), u"smi"_s);

        // Stands for the highlight in the suggestion list. The same call now succeeds, swaps "smi"
        // for the token and puts the hint back, selected for the next search.
        edit.setMostRecentlySelectedDocument(smith);
        QSignalSpy hidden(&edit, &DocumentListEdit::hideSuggestionList);
        QVERIFY(edit.confirmCurrentlySelectedDocument(citationOf(smith)));
        QCOMPARE(edit.text(), u"Smith 2001;"_s + hint);
        QCOMPARE(edit.selectedText(), hint);
        QCOMPARE(hidden.count(), 1);
        QCOMPARE(documentsOf(edit.citations()), QList<Document::Pointer> { smith });
    }

    // Moving into a token selects it whole and shows its options; moving starts no search.
    void cursorIntoTokenSelectsItAndShowsOptions()
    {
        DocumentListEdit edit;
        const Document::Pointer smith = makeDocument(u"Smith"_s, 2001);
        const Document::Pointer jones = makeDocument(u"Jones"_s, 1999);
        edit.reset({ citationOf(smith, { 1, u"12"_s, {}, {}, false }),
                       citationOf(jones, { 3, u"3"_s, u"see"_s, {}, true }) },
            u"My Library"_s);
        QSignalSpy selected(&edit, &DocumentListEdit::selectedDocumentChanged);
        QSignalSpy options(&edit, &DocumentListEdit::updateOptionFields);
        QSignalSpy queries(&edit, &DocumentListEdit::searchQueryChanged);

        edit.setCursorPosition(2);
        QCOMPARE(edit.selectedText(), u"Smith 2001"_s);
        QCOMPARE(selected.count(), 1);
        QCOMPARE(selected.last().at(0).toString(), u"Smith 2001"_s);
        QCOMPARE(options.count(), 1);
        QCOMPARE(options.last().at(0).value<DocumentListEdit::CitationOptions>().locator, u"12"_s);

        // The first token has 10 characters and its separator one, so the second begins at
        // position 11 and 13 falls inside it.
        edit.setCursorPosition(13);
        QCOMPARE(edit.selectedText(), u"Jones 1999"_s);
        const auto shown = options.last().at(0).value<DocumentListEdit::CitationOptions>();
        QCOMPARE(shown.locatorType, 3);
        QCOMPARE(shown.prefix, u"see"_s);
        QVERIFY(shown.suppressAuthor);
        QVERIFY(queries.isEmpty());

        // The cursor is still in the second token, so the new options go to that citation; the
        // first must keep its locator.
        edit.setCitationOptionsCurrent({ 4, u"7"_s, {}, {}, false });
        const QList<DocumentListEdit::Citation> citations = edit.citations();
        QCOMPARE(citations.at(0).locator, u"12"_s);
        QCOMPARE(citations.at(1).locatorType, 4);
        QCOMPARE(citations.at(1).locator, u"7"_s);
    }

    // The editor lists the document of the token under the cursor; leaving the token with that
    // suggestion highlighted confirms it again and keeps what the user set for it.
    void reconfirmedTokenKeepsItsOptions()
    {
        DocumentListEdit edit;
        const Document::Pointer smith = makeDocument(u"Smith"_s, 2001);
        const Document::Pointer jones = makeDocument(u"Jones"_s, 1999);
        // Every option of the first citation is something other than zero, empty or false, so a
        // confirmation that swapped in blank options would show.
        edit.reset(
            { citationOf(smith, { 3, u"12"_s, u"see"_s, u"fig. 2"_s, true }), citationOf(jones) },
            u"My Library"_s);
        edit.setCursorPosition(2);
        // The highlight must be set while the cursor is in the token, because it is the move out
        // of it in the next line that confirms.
        edit.setMostRecentlySelectedDocument(smith);
        edit.setCursorPosition(13);

        const QList<DocumentListEdit::Citation> citations = edit.citations();
        QCOMPARE(documentsOf(citations), (QList<Document::Pointer> { smith, jones }));
        QCOMPARE(citations.at(0).locatorType, 3);
        QCOMPARE(citations.at(0).locator, u"12"_s);
        QCOMPARE(citations.at(0).prefix, u"see"_s);
        QCOMPARE(citations.at(0).suffix, u"fig. 2"_s);
        QVERIFY(citations.at(0).suppressAuthor);
    }

    void deletedTokenLosesItsCitation()
    {
        DocumentListEdit edit;
        edit.show();
        const Document::Pointer smith = makeDocument(u"Smith"_s, 2001);
        const Document::Pointer jones = makeDocument(u"Jones"_s, 1999);
        edit.reset({ citationOf(smith), citationOf(jones) }, u"My Library"_s);
        // Entering the token selects it whole, so a single Backspace removes all ten characters
        // and leaves only its separator.
        edit.setCursorPosition(2);
        QTest::keyClick(&edit, Qt::Key_Backspace);
        // The hint went when the cursor left it.
        QCOMPARE(edit.text(), u";Jones 1999;"_s);
        QCOMPARE(documentsOf(edit.citations()), QList<Document::Pointer> { jones });
    }

    // Deleting the separator and the typed text behind a token leaves the cursor in it: the
    // query is the token's plain form, so that the editor lists its document again.
    void cursorLeftInTokenSearchesItsDocument()
    {
        DocumentListEdit edit;
        edit.show();
        const Document::Pointer first = makeDocument(u"Smith"_s, 2001);
        const Document::Pointer second = makeDocument(u"Smith"_s, 2001);
        edit.reset({ citationOf(first), citationOf(second) }, u"My Library"_s);
        // Replaces the selected hint, so the text is "Smith 2001;Smith 2001 (1);x". The first
        // Backspace then removes the x and the second the last separator, which leaves the cursor
        // at the end of the second token.
        QTest::keyClicks(&edit, u"x"_s);
        QSignalSpy queries(&edit, &DocumentListEdit::searchQueryChanged);
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QCOMPARE(edit.text(), u"Smith 2001;Smith 2001 (1)"_s);
        // The signal carries the name without the counter, while the stored query keeps "(1)". The
        // counter tells the two equal names apart, so the uuid is that of the second document.
        QCOMPARE(queries.last().at(0).toString(), u"Smith 2001"_s);
        QCOMPARE(edit.mostRecentSearchQuery(), u"Smith 2001 (1)"_s);
        QCOMPARE(edit.getUuidOfRecentQuery(), second->uuid());
    }

    void switchToGroup_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("allSelected");
        QTest::newRow("typed text stays") << u"darw"_s << u"darw"_s << false;
        QTest::newRow("nothing typed")
            << QString() << u"Search by author, title or year in Lab"_s << true;
    }
    void switchToGroup()
    {
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QFETCH(bool, allSelected);
        DocumentListEdit edit;
        edit.show();
        edit.reset({ citationOf(makeDocument(u"Smith"_s, 2001)) }, u"My Library"_s);
        // An empty string sends no key, so in the second row the old hint is still there when the
        // group changes and gives way to the one for the new group.
        QTest::keyClicks(&edit, typed);
        edit.switchToGroup(u"Lab"_s);
        QCOMPARE(edit.text(), text);
        // Typed text must not end up selected as a whole, or the next key would wipe it; the hint
        // must, so that the next key replaces it.
        QCOMPARE(edit.selectedText() == edit.text(), allSelected);
        QVERIFY(edit.citations().isEmpty());
    }

    void keysReachTheEditor()
    {
        DocumentListEdit edit;
        QSignalSpy moves(&edit, &DocumentListEdit::verticalCursorKeyPress);
        QSignalSpy escapes(&edit, &DocumentListEdit::escapeKeyPressed);
        QTest::keyClick(&edit, Qt::Key_Up);
        QTest::keyClick(&edit, Qt::Key_Down);
        QTest::keyClick(&edit, Qt::Key_Escape);
        QCOMPARE(moves.count(), 2);
        QCOMPARE(moves.at(0).at(0).toInt(), -1);
        QCOMPARE(moves.at(1).at(0).toInt(), 1);
        QCOMPARE(escapes.count(), 1);
    }
};

QTEST_MAIN(TestDocumentListEdit)
#include "tst_DocumentListEdit.moc"
