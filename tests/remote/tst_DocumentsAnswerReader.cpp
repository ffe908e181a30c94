/*
 * Feeds hand-built XML answers to DocumentsAnswerReader and checks what it returns for each remote
 * method. Small helpers build the body, put it in a memory buffer and advance an XmlStreamReader
 * to the root element; the outcome, the parsed answer and the reported percentages come back
 * together as one value. The tests then compare that value with expectations: document lists and
 * their statuses, search ids and fetch parameters, canonical candidates, progress reports,
 * documents written by RemoteDocumentXmlParser, and the sharing of repeated strings. No state
 * passes from one test to another.
 */
#include <remote/DocumentsAnswerReader.h>

#include "RemoteDocumentFixture.h"

#include <remote/RemoteDocumentXmlParser.h>
#include <shared/XmlStreamReader.h>

#include <QBuffer>
#include <QDomDocument>
#include <QTest>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

// Wraps inner in the root element for the method, so "get" yields m:getDocumentsResult. Inner and
// rootAttributes are inserted as they stand: markup in them stays live, and rootAttributes has to
// begin with a space or it would run into the namespace declaration.
QByteArray answer(
    const QByteArray &method, const QByteArray &inner, const QByteArray &rootAttributes = {})
{
    const QByteArray root = "m:" + method + "DocumentsResult";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root
        + " xmlns:m=\"https://www.quillery.org/api\"" + rootAttributes + ">" + inner + "</" + root
        + ">\n";
}

// Builds a minimal document element. The title is not escaped, and the id is always written, even
// when it is 0; a document without an id has to be spelled out by hand.
QByteArray document(int id, const QByteArray &title)
{
    return "<m:document><m:id>" + QByteArray::number(id)
        + "</m:id><m:type>JournalArticle</m:type>"
          "<m:title>"
        + title + "</m:title></m:document>";
}

// The outcome of one read. As ok starts out false, a body in which no root element is found counts
// as a failed read.
struct Reading
{
    bool ok = false;
    DocumentsAnswer answer;
    QList<int> progress;
};

// Runs one complete read. The request id is fixed at 17, which the canonical lookup test expects
// to find again, and the body's size is handed over as the total against which progress is
// measured.
Reading readAnswer(const QString &method, const QByteArray &body, const QStringList &uuids = {})
{
    QBuffer buffer;
    // The data has to be set before the buffer is opened, since QBuffer ignores setData() while it
    // is open.
    buffer.setData(body);
    buffer.open(QIODevice::ReadOnly);
    XmlStreamReader reader(&buffer);
    // With namespace processing off, the prefix stays part of an element's name, and the answers
    // here write theirs as "m:...".
    reader.setNamespaceProcessing(false);
    Reading reading;
    if (!reader.readToStartElement())
        return reading;
    DocumentsAnswerReader documentsReader;
    reading.ok = documentsReader.read(
        method, 17, &reader, quint64(body.size()), uuids,
        [&reading](int percentage) { reading.progress.append(percentage); }, &reading.answer);
    return reading;
}

} // namespace

// Qt Test runs each private slot as a test, and calls a slot ending in _data first to supply the
// rows for the test it is named after.
class TestDocumentsAnswerReader : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void lists_data();
    void lists();
    void searchIdAndFetchParameters();
    void canonicalLookup();
    void progressOnlyPastTheFirstMebibyte();
    void writtenDocumentsReadBack_data();
    void writtenDocumentsReadBack();
    void recurringValuesShareOneCopy();
};

void TestDocumentsAnswerReader::lists_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("revision");

    // The common list of two documents with distinct ids, 5 and 6, so neither is dropped as a
    // repeat.
    const QByteArray two = "<m:documents>" + document(5, "A") + document(6, "B") + "</m:documents>";
    const int asRead = RemoteEnums::ObjectModified; // as the reader gives it
    QTest::newRow("get") << u"get"_s << answer("get", two + "<m:revision>r9</m:revision>") << true
                         << QStringList { u"A"_s, u"B"_s } << asRead << u"r9"_s;
    QTest::newRow("get, token before the list")
        << u"get"_s << answer("get", "<m:revision>r1</m:revision>" + two) << true
        << QStringList { u"A"_s, u"B"_s } << asRead << u"r1"_s;
    // A "get" answer fails as a whole when the revision is missing or empty, even though its
    // documents are well formed. The other methods in this table succeed without one.
    QTest::newRow("get without a token")
        << u"get"_s << answer("get", two) << false << QStringList() << asRead << QString();
    QTest::newRow("get with an empty token") << u"get"_s << answer("get", two + "<m:revision/>")
                                             << false << QStringList() << asRead << QString();
    // An empty list is a valid result as long as the token is there.
    QTest::newRow("get, empty list with a token")
        << u"get"_s << answer("get", "<m:documents/><m:revision>r2</m:revision>") << true
        << QStringList() << asRead << u"r2"_s;
    // Taken as the server's id 0, such a document stood for no document there: linked to id 0,
    // a document of the library was never sent again, and the next one without an id was merged
    // into it.
    const QByteArray unnamed = "<m:document><m:type>JournalArticle</m:type><m:title>C</m:title>"
                               "</m:document>";
    QTest::newRow("get, a document without an id")
        << u"get"_s
        << answer("get",
               "<m:documents>" + document(5, "A") + unnamed
                   + "</m:documents><m:revision>r3</m:revision>")
        << false << QStringList() << asRead << QString();
    // The number has to fill the whole id: "5x" is not read as 5, and this one document fails the
    // answer despite its valid token.
    QTest::newRow("get, a document whose id is no number")
        << u"get"_s
        << answer("get",
               "<m:documents><m:document><m:id>5x</m:id><m:title>C</m:title>"
               "</m:document></m:documents><m:revision>r3</m:revision>")
        << false << QStringList() << asRead << QString();
    // For create, update and unlink, the method decides the status that each document in the list
    // receives.
    QTest::newRow("create") << u"create"_s << answer("create", two) << true
                            << QStringList { u"A"_s, u"B"_s } << int(RemoteEnums::ObjectCreated)
                            << QString();
    QTest::newRow("update") << u"update"_s << answer("update", two) << true
                            << QStringList { u"A"_s, u"B"_s } << int(RemoteEnums::ObjectModified)
                            << QString();
    QTest::newRow("unlink") << u"unlink"_s << answer("unlink", two) << true
                            << QStringList { u"A"_s, u"B"_s } << int(RemoteEnums::ObjectRemoved)
                            << QString();
    // Ids 5, 5, 6 with titles A, B, C leave A and C: the second 5 is skipped without failing the
    // answer.
    QTest::newRow("repeated remote id: the first stays")
        << u"lookup"_s
        << answer("lookup",
               "<m:documents>" + document(5, "A") + document(5, "B") + document(6, "C")
                   + "</m:documents>")
        << true << QStringList { u"A"_s, u"C"_s } << asRead << QString();
    // An explicit id of 0 is accepted and exempt from the check for repeats, so both documents
    // stay.
    QTest::newRow("remote id 0 repeats freely")
        << u"process"_s
        << answer(
               "process", "<m:documents>" + document(0, "A") + document(0, "B") + "</m:documents>")
        << true << QStringList { u"A"_s, u"B"_s } << asRead << QString();
    QTest::newRow("documents outside m:documents are not the list")
        << u"lookup"_s << answer("lookup", "<m:other>" + document(1, "X") + "</m:other>" + two)
        << true << QStringList { u"A"_s, u"B"_s } << asRead << QString();
    QByteArray cut = answer("create", two);
    // The closing root tag and its newline take 27 bytes, so cutting 30 also removes the "ts>" of
    // "</m:documents>". Both documents are complete by then, yet the answer must fail.
    cut.chop(30);
    QTest::newRow("cut answer") << u"create"_s << cut << false << QStringList()
                                << int(RemoteEnums::ObjectCreated) << QString();
    // The root is m:createDocumentsResult while "update" was asked for, so the names do not match.
    QTest::newRow("root of another method")
        << u"update"_s << answer("create", two) << false << QStringList() << asRead << QString();
    QTest::newRow("malformed inside a document")
        << u"lookup"_s
        << answer("lookup", "<m:documents><m:document><m:id>1</m:title></m:document></m:documents>")
        << false << QStringList() << asRead << QString();
}

void TestDocumentsAnswerReader::lists()
{
    QFETCH(QString, method);
    QFETCH(QByteArray, body);
    QFETCH(bool, ok);
    QFETCH(QStringList, titles);
    QFETCH(int, status);
    QFETCH(QString, revision);

    const Reading reading = readAnswer(method, body);
    QCOMPARE(reading.ok, ok);
    // For a failed read only the result is checked; the titles, status and revision in such rows
    // are placeholders.
    if (!ok)
        return;
    QStringList read;
    for (const RemoteDocument &document : reading.answer.documents) {
        // Ends the test on a null pointer before the next line dereferences it.
        QVERIFY(document.document);
        read.append(document.document->fieldValue<QString>(Document::TitleField));
        QCOMPARE(int(document.status), status);
    }
    QCOMPARE(read, titles);
    QCOMPARE(reading.answer.revision, revision);
    // These bodies are far smaller than a mebibyte, so no percentage may be reported.
    QVERIFY(reading.progress.isEmpty());
}

void TestDocumentsAnswerReader::searchIdAndFetchParameters()
{
    const Reading search = readAnswer(u"search"_s,
        answer("search", "<m:documents>" + document(0, "Found") + "</m:documents>",
            " m:id=\"uuid-1\""));
    QVERIFY(search.ok);
    QCOMPARE(search.answer.searchId, u"uuid-1"_s);
    QCOMPARE(search.answer.documents.size(), 1);

    // This answer has no document list at all. Checking the second header by index also pins the
    // order in which headers are kept.
    const Reading fetch = readAnswer(u"fetchParameters"_s,
        answer("fetchParameters",
            "<m:uri>https://scholar.example/s?q=a%20b</m:uri><m:headers>"
            "<m:header m:name=\"Accept\">text/html</m:header>"
            "<m:header m:name=\"X-Two\">2</m:header></m:headers>"));
    QVERIFY(fetch.ok);
    QCOMPARE(fetch.answer.parameters.uri, QUrl(u"https://scholar.example/s?q=a%20b"_s));
    QCOMPARE(fetch.answer.parameters.headers.size(), 2);
    QCOMPARE(fetch.answer.parameters.headers.at(1).name, u"X-Two"_s);
    QCOMPARE(fetch.answer.parameters.headers.at(1).value, u"2"_s);
}

void TestDocumentsAnswerReader::canonicalLookup()
{
    const QByteArray entity = "<m:canonicalEntity><m:id>c-1</m:id><m:type>article</m:type>"
                              "<m:lastModified>1700000000123</m:lastModified>"
                              "<m:catalogUrl>https://www.quillery.org/catalogue/c-1</m:catalogUrl>"
                              "<m:downloadUrl>https://files.example/c-1.pdf</m:downloadUrl>"
        + document(0, "Catalogue title") + "</m:canonicalEntity>";
    // A date that is no number does not fail the answer: it reads as 0. The entity also lacks a
    // document, so its metadata has to be null.
    const QByteArray second = "<m:canonicalEntity><m:id>c-2</m:id>"
                              "<m:lastModified>soon</m:lastModified></m:canonicalEntity>";
    // Three uuids, one of them null, go with four m:candidates elements. They come back unchanged,
    // while the count of 4 follows the answer.
    const QStringList uuids { u"{a}"_s, QString(), u"{c}"_s };
    const Reading reading = readAnswer(u"canonicalLookup"_s,
        answer("canonicalLookup",
            "<m:candidates>" + entity + second
                + "</m:candidates>"
                  "<m:candidates><m:error>No <m:b>match</m:b></m:error></m:candidates>"
                  "<m:candidates><m:error>first</m:error><m:error>second</m:error></m:candidates>"
                  "<m:candidates/>"),
        uuids);
    QVERIFY(reading.ok);
    const CanonicalLookupResult &result = reading.answer.canonicalLookup;
    QCOMPARE(result.requestId(), 17);
    QCOMPARE(result.count(), 4);
    QCOMPARE(result.uuids(), uuids);
    QCOMPARE(result.candidates(0).size(), 2);
    const CanonicalDocument first = result.candidates(0).at(0);
    QCOMPARE(first.id(), u"c-1"_s);
    QCOMPARE(first.lastModified(), 1700000000123ull);
    QCOMPARE(first.catalogUrl(), QUrl(u"https://www.quillery.org/catalogue/c-1"_s));
    QCOMPARE(first.downloadUrl(), QUrl(u"https://files.example/c-1.pdf"_s));
    QVERIFY(first.metadata());
    QCOMPARE(first.metadata()->fieldValue<QString>(Document::TitleField), u"Catalogue title"_s);
    QCOMPARE(result.candidates(0).at(1).id(), u"c-2"_s);
    QCOMPARE(result.candidates(0).at(1).lastModified(), 0ull);
    QVERIFY(!result.candidates(0).at(1).metadata());
    QVERIFY(result.candidates(1).isEmpty());
    QVERIFY(result.candidates(3).isEmpty());
    // Errors are keyed by the position of their m:candidates element. Text in nested markup is
    // joined, giving "No match", and of two errors in one element the last stays. Position 3 is
    // empty and has neither candidates nor an error.
    const QHash<int, QString> errors { { 1, u"No match"_s }, { 2, u"second"_s } };
    QCOMPARE(result.errors(), errors);
}

void TestDocumentsAnswerReader::progressOnlyPastTheFirstMebibyte()
{
    // Each document takes about 2,090 bytes, so 400 make some 0.84 million, below the 1,048,576 of
    // a mebibyte, and 5,000 make some 10.5 million. Ids count up from 1 because repeated ones
    // would be dropped and the document counts would fall short.
    const QByteArray filler(2000, 'x');
    QByteArray small = "<m:documents>";
    for (int i = 1; i <= 400; ++i)
        small += document(i, filler);
    QByteArray large = "<m:documents>";
    for (int i = 1; i <= 5000; ++i)
        large += document(i, filler);
    small += "</m:documents><m:revision>r</m:revision>";
    large += "</m:documents><m:revision>r</m:revision>";

    const Reading quiet = readAnswer(u"get"_s, answer("get", small));
    QVERIFY(quiet.ok);
    QVERIFY(quiet.answer.documents.size() == 400);
    QVERIFY(quiet.progress.isEmpty());

    const Reading loud = readAnswer(u"get"_s, answer("get", large));
    QVERIFY(loud.ok);
    QCOMPARE(loud.answer.documents.size(), 5000);
    // Steps of more than a twentieth fit into the body at most 20 times.
    QVERIFY2(!loud.progress.isEmpty() && loud.progress.size() <= 20,
        qPrintable(QString::number(loud.progress.size())));
    // Each step is more than a twentieth of the body past the last one.
    QVERIFY(loud.progress.first() > 5);
    // The bound is 5 and not more because the percentages are whole numbers: a step from 10.9 to
    // 15.95, cut to 10 and 15, still differs by 5.
    for (qsizetype i = 1; i < loud.progress.size(); ++i)
        QVERIFY(loud.progress.at(i) - loud.progress.at(i - 1) >= 5);
    QVERIFY(loud.progress.last() <= 100);
}

void TestDocumentsAnswerReader::writtenDocumentsReadBack_data()
{
    QTest::addColumn<int>("flags");
    // The numbers are bit sets cast to OutputFlags: 7 is 3 with the bit of value 4 added, and 2 is
    // 3 without the bit of value 1.
    QTest::newRow("field values") << 3;
    QTest::newRow("unset fields as empty elements") << 7;
    QTest::newRow("group only") << 2;
}

void TestDocumentsAnswerReader::writtenDocumentsReadBack()
{
    // A list answer that holds documents as this program writes them, indented or not.
    QFETCH(int, flags);
    QDomDocument xml;
    const QDomElement element = RemoteDocumentXmlParser::toDomElement(
        RemoteDocumentFixture::fixture(), xml, RemoteDocumentXmlParser::OutputFlags(flags));
    QString indented;
    QString compact;
    {
        QTextStream stream(&indented);
        element.save(stream, 2);
    }
    {
        QTextStream stream(&compact);
        // An indent of -1 adds no whitespace, whereas the 2 above puts line breaks and blanks
        // between elements; the reader has to cope with both.
        element.save(stream, -1);
    }
    for (const QString &written : { indented, compact }) {
        // The same element goes in twice, so its repeated id has to leave one document. That id,
        // 9876543210123, does not fit in 32 bits, which shows that it is read at full width.
        const Reading reading = readAnswer(u"update"_s,
            answer("update",
                "<m:documents>" + written.toUtf8() + written.toUtf8() + "</m:documents>"));
        QVERIFY2(reading.ok, qPrintable(written));
        QCOMPARE(reading.answer.documents.size(), 1);
        QCOMPARE(reading.answer.documents.first().remoteId, 9876543210123ull);
    }
}

void TestDocumentsAnswerReader::recurringValuesShareOneCopy()
{
    // An answer holds a whole library: the names, tags and publication that recur over its
    // documents are kept once, not once per document.
    QByteArray documents;
    // The two documents differ only in id and title. The double blank in "Ada  M." must not
    // produce an empty name part.
    for (int id = 1; id <= 2; ++id) {
        documents += "<m:document><m:id>" + QByteArray::number(id)
            + "</m:id><m:title>Paper " + QByteArray::number(id)
            + "</m:title><m:authors><m:names><m:name><m:givenName>Ada  M.</m:givenName>"
              "<m:surname>Lovelace</m:surname></m:name></m:names></m:authors>"
              "<m:tags><m:tag>engines</m:tag></m:tags>"
              "<m:publication>Notes on the Engine</m:publication></m:document>";
    }
    const Reading reading = readAnswer(
        u"get"_s, answer("get", "<m:documents>" + documents + "</m:documents><m:revision>r</m:revision>"));
    QVERIFY(reading.ok);
    QCOMPARE(reading.answer.documents.size(), 2);
    const Document::Pointer first = reading.answer.documents.at(0).document;
    const Document::Pointer second = reading.answer.documents.at(1).document;
    QVERIFY(first && second);
    const auto authors = [](const Document::Pointer &document) {
        return document->fieldValue<QList<QStringList>>(Document::AuthorsField);
    };
    QCOMPARE(authors(first), (QList<QList<QString>> { { u"Ada"_s, u"M."_s, u"Lovelace"_s } }));
    QCOMPARE(authors(second), authors(first));
    for (int part = 0; part < 3; ++part) {
        // Comparing constData() compares addresses, not text. QString copies share their buffer,
        // so equal addresses show that both documents hold the same one; data() could detach the
        // copy and defeat the check.
        QCOMPARE(authors(second).first().at(part).constData(),
            authors(first).first().at(part).constData());
    }
    const QStringList firstTags = first->fieldValue<QStringList>(Document::TagsField);
    const QStringList secondTags = second->fieldValue<QStringList>(Document::TagsField);
    QCOMPARE(secondTags, QStringList { u"engines"_s });
    QCOMPARE(secondTags.first().constData(), firstTags.first().constData());
    const QString firstPublication = first->fieldValue<QString>(Document::PublicationField);
    const QString secondPublication = second->fieldValue<QString>(Document::PublicationField);
    QCOMPARE(secondPublication, u"Notes on the Engine"_s);
    QCOMPARE(secondPublication.constData(), firstPublication.constData());
    // Titles differ from one document to the next and stay their own.
    QCOMPARE(second->fieldValue<QString>(Document::TitleField), u"Paper 2"_s);
}

// Runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestDocumentsAnswerReader)
#include "tst_DocumentsAnswerReader.moc"
