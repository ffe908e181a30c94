#include "DocumentEditorTestSupport.h"

#include <common/CatalogueStandIn.h>
#include <common/SandboxedTestMain.h>
#include <common/webservice/LoopbackTls.h>
#include <data/records/Document.h>
#include <data/records/FieldDescriptor.h>
#include <remote/RemoteDocumentsProxy.h>
#include <ui/details/DocumentEditor.h>
#include <ui/details/LookupWidget.h>

#include <QLineEdit>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTextEdit>

using namespace Qt::StringLiterals;

// The metadata editor looks identifiers up and searches through the XML API's documents
// object, here against the stand-in of the web service on the loopback address, over https.
class TestDocumentEditorRemoteLookup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void lookupMergesIntoTheEditorsOnly_data();
    void lookupMergesIntoTheEditorsOnly();
    void mergeKeepsUnsavedEdits();
    void answerForOtherIdentifiersIsDropped();
    void anotherDocumentShownMeanwhileLooksUpItsOwn();
    void searchMergesTheFirstResult();
    void lookupWithoutAServiceSaysItFailed();

private:
    Document::Pointer newArticle(const QString &title);

    // Declared before the proxy, so that at destruction, which runs in reverse order, the proxy
    // goes first and the server it talks to goes last.
    std::unique_ptr<CatalogueStandIn> m_catalogue;
    std::unique_ptr<RemoteDocumentsProxy> m_proxy;
};

void TestDocumentEditorRemoteLookup::initTestCase()
{
    // Redirects the standard locations to test directories, so it has to come before anything that
    // resolves such a path.
    QStandardPaths::setTestModeEnabled(true);
    Document::registerMetaTypes();
    Document::registerDocumentTypes();
    // The answers and errors travel as signal arguments. Registering their types lets signal spies
    // and queued connections store and copy them.
    qRegisterMetaType<QList<RemoteDocument>>();
    qRegisterMetaType<ApiError>();
    FieldDescriptor::initialiseDefaultUserFields();
    QVERIFY(LoopbackTls::trustAuthority());
    m_catalogue = std::make_unique<CatalogueStandIn>(LoopbackTls::serverConfiguration());
    QVERIFY(m_catalogue->isListening());
    m_catalogue->addProvider(u"catalogue"_s, u"The Catalogue"_s, false);
    // Each of the three entries carries one kind of identifier and its own title and year, so the
    // merged text tells which entry answered: 1905 for the DOI, 2001 for the PMID, 2019 for the
    // arXiv id.
    m_catalogue->addEntry(CatalogueStandIn::entry(u"JournalArticle"_s,
        { { u"TitleField"_s, u"Catalogue Title"_s }, { u"DoiField"_s, u"10.1000/XYZ123"_s },
            { u"YearField"_s, 1905 } }));
    m_catalogue->addEntry(CatalogueStandIn::entry(u"JournalArticle"_s,
        { { u"TitleField"_s, u"PubMed Title"_s }, { u"PmidField"_s, u"12345"_s },
            { u"YearField"_s, 2001 } }));
    m_catalogue->addEntry(CatalogueStandIn::entry(u"JournalArticle"_s,
        { { u"TitleField"_s, u"Preprint Title"_s }, { u"ArxivIdField"_s, u"1234.5678v3"_s },
            { u"YearField"_s, 2019 } }));
}

void TestDocumentEditorRemoteLookup::init()
{
    // Replacing the proxy destroys the one of the test before, together with any request it still
    // had open. The editors are locals of the tests, so none of them still points at the old
    // proxy.
    m_proxy = std::make_unique<RemoteDocumentsProxy>(
        Account(u"reader@example.org"_s, u"0123456789abcdef"_s, m_catalogue->url()));
}

// Sets only the type and the title. The year and the identifiers stay empty, so whatever appears
// in them later was typed by the test or merged from an answer.
Document::Pointer TestDocumentEditorRemoteLookup::newArticle(const QString &title)
{
    const Document::Pointer document = Document::create();
    document->setType(Document::JournalArticle);
    document->setFieldValue(Document::TitleField, title);
    return document;
}

void TestDocumentEditorRemoteLookup::lookupMergesIntoTheEditorsOnly_data()
{
    QTest::addColumn<Document::Field>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("year");
    // The typed text differs from the stored "10.1000/XYZ123" in its prefix and in its case, and
    // still has to find that entry.
    QTest::newRow("doi with prefix") << Document::DoiField << u"doi:10.1000/xyz123"_s
                                     << u"Catalogue Title"_s << u"1905"_s;
    // As papers print it: the blank after the colon reaches the service, which answers for
    // the identifier.
    QTest::newRow("doi with prefix and a blank")
        << Document::DoiField << u"DOI: 10.1000/xyz123"_s << u"Catalogue Title"_s << u"1905"_s;
    // "0012345" has to find the entry stored as "12345".
    QTest::newRow("pmid with leading zeros") << Document::PmidField << u"0012345"_s
                                             << u"PubMed Title"_s << u"2001"_s;
    // The entry is stored as version 3 and asked for as version 1. The version suffix must not
    // keep the answer from being accepted.
    QTest::newRow("arxiv of another version") << Document::ArxivIdField << u"1234.5678v1"_s
                                              << u"Preprint Title"_s << u"2019"_s;
}

void TestDocumentEditorRemoteLookup::lookupMergesIntoTheEditorsOnly()
{
    QFETCH(Document::Field, field);
    QFETCH(QString, typed);
    QFETCH(QString, title);
    QFETCH(QString, year);
    const Document::Pointer document = newArticle(u"Draft"_s);
    DocumentEditor editor;
    editor.setLookupProxy(m_proxy.get());
    editor.setDocument(document);
    typeInto(editor, field, typed);
    // Created after the typing, so that only changes made by the merge are counted.
    QSignalSpy merged(&editor, &DocumentEditor::automaticFieldChange);
    editor.lookupIdentifier(field);
    // Waiting for the title is enough. The year is compared without another wait, which requires
    // the merge to fill the fields in one go.
    QTRY_COMPARE(shownText(editor, Document::TitleField), title);
    QCOMPARE(shownText(editor, Document::YearField), year);
    // Title and year make two changes. The lower bound leaves room for further fields an answer
    // may fill.
    QVERIFY(merged.count() >= 2);
    // The document changes when the editor is saved, not before.
    QCOMPARE(document->fieldValue<QString>(Document::TitleField), u"Draft"_s);
    editor.save();
    QCOMPARE(document->fieldValue<QString>(Document::TitleField), title);
    QCOMPARE(document->year(), year.toInt());
}

void TestDocumentEditorRemoteLookup::mergeKeepsUnsavedEdits()
{
    const Document::Pointer document = newArticle(u"Draft"_s);
    DocumentEditor editor;
    editor.setLookupProxy(m_proxy.get());
    editor.setDocument(document);
    typeInto(editor, Document::TitleField, u"My own title"_s);
    typeInto(editor, Document::DoiField, u"10.1000/XYZ123"_s);
    editor.lookupIdentifier(Document::DoiField);
    // Waits on the year, because the title is meant to stay as typed and so cannot show that the
    // answer has come.
    QTRY_COMPARE(shownText(editor, Document::YearField), u"1905"_s);
    // The typed title wins over "Catalogue Title". In the test above the title "Draft" came from
    // the document, not from typing, and there the merge may replace it.
    QCOMPARE(shownText(editor, Document::TitleField), u"My own title"_s);
    editor.save();
    QCOMPARE(document->fieldValue<QString>(Document::TitleField), u"My own title"_s);
    QCOMPARE(document->year(), 1905);
}

void TestDocumentEditorRemoteLookup::answerForOtherIdentifiersIsDropped()
{
    const Document::Pointer document = newArticle(u"Draft"_s);
    DocumentEditor editor;
    editor.setLookupProxy(m_proxy.get());
    editor.setDocument(document);
    typeInto(editor, Document::DoiField, u"10.1000/XYZ123"_s);
    // Watches the proxy, not the editor, and is in place before the lookup starts, so the answer
    // cannot slip by. qOverload picks the lookedUp signal that carries a list.
    QSignalSpy answered(
        m_proxy.get(), qOverload<QList<RemoteDocument>>(&RemoteDocumentsProxy::lookedUp));
    editor.lookupIdentifier(Document::DoiField);
    // The user changes the identifier before the answer arrives.
    typeInto(editor, Document::DoiField, u"10.1000/other"_s);
    QVERIFY(answered.wait(5000));
    // The answer reaches the editor as a second queued signal, after the one waited for.
    const auto *lookup = editor.findChild<LookupWidget *>(u"documentEditorDoiFieldLookupButton"_s);
    QVERIFY(lookup);
    // Idle, not Succeeded, is the state after a dropped answer. Waiting for it also makes sure the
    // editor has dealt with the answer, since an unchanged title on its own could just mean that
    // nothing has arrived yet.
    QTRY_COMPARE(lookup->state(), LookupWidget::Idle);
    QCOMPARE(shownText(editor, Document::TitleField), u"Draft"_s);
}

// The user moves on to another document while a lookup runs and looks that one up: its own
// answer is merged, the one for the document before is not.
void TestDocumentEditorRemoteLookup::anotherDocumentShownMeanwhileLooksUpItsOwn()
{
    DocumentEditor editor;
    editor.setLookupProxy(m_proxy.get());
    editor.setDocument(newArticle(u"First draft"_s));
    typeInto(editor, Document::DoiField, u"10.1000/XYZ123"_s);
    editor.lookupIdentifier(Document::DoiField);
    const Document::Pointer second = newArticle(u"Second draft"_s);
    editor.setDocument(second);
    typeInto(editor, Document::PmidField, u"12345"_s);
    const auto *lookup = editor.findChild<LookupWidget *>(u"documentEditorPmidFieldLookupButton"_s);
    QVERIFY(lookup);
    editor.lookupIdentifier(Document::PmidField);
    // Compared without waiting: lookupIdentifier() has to switch the button to Retrieving before
    // it returns, even though a lookup for the first document was started earlier.
    QCOMPARE(lookup->state(), LookupWidget::Retrieving);
    QTRY_COMPARE(lookup->state(), LookupWidget::Succeeded);
    // Had the answer for the first document been merged, "Catalogue Title" and 1905 would show
    // here.
    QCOMPARE(shownText(editor, Document::TitleField), u"PubMed Title"_s);
    QCOMPARE(shownText(editor, Document::YearField), u"2001"_s);
}

void TestDocumentEditorRemoteLookup::searchMergesTheFirstResult()
{
    // Lower case on purpose: the search has to find "PubMed Title" all the same, and the merge
    // then brings in the entry's spelling.
    const Document::Pointer document = newArticle(u"pubmed title"_s);
    DocumentEditor editor;
    QVERIFY(!editor.haveSearchProvider());
    // Set up before the first search(), so the final count of 1 also covers the search made
    // without a provider.
    QSignalSpy succeeded(&editor, &DocumentEditor::searchSucceeded);
    // Without providers the search does nothing at all.
    editor.setDocument(document);
    editor.search();
    editor.setLookupProxy(m_proxy.get());
    // The providers are not there as soon as the proxy is set; the list has to arrive first, hence
    // the wait.
    QTRY_VERIFY(editor.haveSearchProvider());
    QCOMPARE(editor.searchProviders().first().name(), u"The Catalogue"_s);
    editor.search();
    QVERIFY(succeeded.wait(5000));
    QCOMPARE(succeeded.count(), 1);
    QCOMPARE(shownText(editor, Document::PmidField), u"12345"_s);
    QCOMPARE(shownText(editor, Document::TitleField), u"PubMed Title"_s);
}

// Signed out there is no service to ask: the click shows the failure instead of nothing, and a
// lookup once the service is there still runs.
void TestDocumentEditorRemoteLookup::lookupWithoutAServiceSaysItFailed()
{
    const Document::Pointer document = newArticle(u"Draft"_s);
    DocumentEditor editor;
    editor.setDocument(document);
    typeInto(editor, Document::DoiField, u"10.1000/XYZ123"_s);
    const auto *lookup = editor.findChild<LookupWidget *>(u"documentEditorDoiFieldLookupButton"_s);
    QVERIFY(lookup);
    editor.lookupIdentifier(Document::DoiField);
    // No wait is needed, as without a proxy the failure is set within the call itself.
    QCOMPARE(lookup->state(), LookupWidget::Failed);
    QCOMPARE(shownText(editor, Document::TitleField), u"Draft"_s);

    editor.setLookupProxy(m_proxy.get());
    editor.lookupIdentifier(Document::DoiField);
    // Uses the same editor and field as the failed attempt, so the Failed state must not block a
    // later lookup.
    QTRY_COMPARE(shownText(editor, Document::TitleField), u"Catalogue Title"_s);
}

QUILLERY_SANDBOXED_TEST_MAIN(TestDocumentEditorRemoteLookup)
#include "tst_DocumentEditorRemoteLookup.moc"
