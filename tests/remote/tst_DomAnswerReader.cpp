#include <remote/DomAnswerReader.h>

#include <QDomDocument>
#include <QStringEncoder>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

constexpr int Deepest = DomAnswerReader::DeepestElement;

// A note of the given number of nested "m:bold" elements below an answer's "m:document": every
// fiftieth holds a word before the next, every seventieth a blank after it (layout, no text of
// the DOM) and every ninetieth a word in a CDATA section after it. Counted from the answer, the
// bold elements lie from level 4 down. With collapsed set, the element at the deepest level
// read holds the text of everything below it instead, as a DOM of it gives that text.
QByteArray deepNote(int levels, bool collapsed = false, const QByteArray &prolog = {},
    const QByteArray &id = "<m:id>5</m:id>")
{
    const auto levelOf = [](int i) { return 4 + i; };
    QByteArray xml = prolog + "<m:answer xmlns:m=\"urn:test\"><m:document>" + id + "<m:note>";
    for (int i = 0; i < levels; ++i) {
        if (!collapsed || levelOf(i) <= Deepest)
            xml += "<m:bold>";
        if (i % 50 == 0)
            xml += " w" + QByteArray::number(i);
    }
    xml += "deep words";
    for (int i = levels - 1; i >= 0; --i) {
        const bool below = collapsed && levelOf(i) >= Deepest;
        if (i % 70 == 0 && !below)
            xml += "\n  ";
        if (i % 90 == 0)
            xml += below ? "c" + QByteArray::number(i)
                         : "<![CDATA[c" + QByteArray::number(i) + "]]>";
        if (!collapsed || levelOf(i) <= Deepest)
            xml += "</m:bold>";
    }
    return xml + "</m:note><m:title>After</m:title></m:document></m:answer>";
}

// The answer in the given encoding: UTF-16 with its byte-order mark, or UTF-7, in which every
// "<" after the declaration goes out as "+ADw-".
QByteArray encoded(const QByteArray &answer, const QByteArray &encoding)
{
    if (encoding == "UTF-16") {
        QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
        return encoder(QString::fromUtf8(answer));
    }
    if (encoding == "UTF-7") {
        const qsizetype body = answer.indexOf("?>") + 2;
        return answer.left(body) + answer.mid(body).replace("<", "+ADw-");
    }
    return answer;
}

QString domText(const QByteArray &xml)
{
    QDomDocument document;
    if (!document.setContent(xml, false))
        return u"(not read)"_s;
    return document.toString(-1);
}

} // namespace

class TestDomAnswerReader : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readsAsTheToolkitReads_data();
    void readsAsTheToolkitReads();
    void deepElementHoldsItsText_data();
    void deepElementHoldsItsText();
    void brokenAnswerFails_data();
    void brokenAnswerFails();
};

void TestDomAnswerReader::readsAsTheToolkitReads_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("an answer with a declaration, a comment and attributes")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><!-- a comment -->"
                      "<m:answer xmlns:m=\"urn:test\" m:version=\"2\"><m:id>5</m:id>"
                      "<m:title>Caf\xc3\xa9 &amp; <![CDATA[<b>]]></m:title>\n  <m:empty/>"
                      "</m:answer>");
    QTest::newRow("another encoding declared")
        << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><m:answer xmlns:m=\"urn:t\">"
                      "<m:title>Caf\xe9</m:title></m:answer>");
    QTest::newRow("a note as deep as an answer is read") << deepNote(Deepest - 3);
}

// An answer no deeper than answers are read gives the toolkit's own DOM.
void TestDomAnswerReader::readsAsTheToolkitReads()
{
    QFETCH(QByteArray, answer);
    QDomDocument document;
    QVERIFY(DomAnswerReader::read(answer, &document));
    QCOMPARE(document.toString(-1), domText(answer));
}

void TestDomAnswerReader::deepElementHoldsItsText_data()
{
    QTest::addColumn<int>("levels");
    QTest::addColumn<QByteArray>("prolog");
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<QByteArray>("encoding");
    const QByteArray id = "<m:id>5</m:id>";
    const QByteArray utf8;
    QTest::newRow("one level deeper than read") << Deepest - 2 << QByteArray() << id << utf8;
    QTest::newRow("a thousand levels") << 1000 << QByteArray() << id << utf8;
    QTest::newRow("fifty thousand levels") << 50000 << QByteArray() << id << utf8;
    // None of these ends an element before the note, one level deeper than read.
    const QByteArray closers = QByteArray("</m:bold>").repeated(Deepest);
    QTest::newRow("end tags in a comment, a CDATA section and an attribute's value")
        << Deepest - 2 << QByteArray("<?pi </m:bold>?>")
        << "<m:id m:text=\"" + QByteArray("/>").repeated(Deepest) + "\" m:other='/>'>5<!--"
            + closers + "--><![CDATA[" + closers + "]]></m:id>"
        << utf8;
    QTest::newRow("a document type declared")
        << Deepest << QByteArray("<!DOCTYPE m:answer>") << id << utf8;
    QTest::newRow("carriage returns in text and attributes")
        << 1000 << QByteArray()
        << QByteArray("<m:id m:text=\"a&#13;b\">5</m:id><m:abstract>a&#13;b\r\nc&#xD;</m:abstract>")
        << utf8;
    // In UTF-16 the bytes of U+2F3C U+4E3E read as "</>", more often than the note nests.
    QTest::newRow("UTF-16 whose characters' bytes read as end tags")
        << 1000 << QByteArray()
        << "<m:id>5</m:id><m:abstract>" + QByteArray("\xe2\xbc\xbc\xe4\xb8\xbe").repeated(2100)
            + "</m:abstract>"
        << QByteArray("UTF-16");
    QTest::newRow("UTF-7, its markup written as +ADw-")
        << 1000 << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-7\"?>") << id
        << QByteArray("UTF-7");
}

// Below the deepest level read only the text counts, as the note's reader takes it; what comes
// after the deep element is read as it came.
void TestDomAnswerReader::deepElementHoldsItsText()
{
    QFETCH(int, levels);
    QFETCH(QByteArray, prolog);
    QFETCH(QByteArray, id);
    QFETCH(QByteArray, encoding);
    QDomDocument document;
    QString message;
    QVERIFY2(DomAnswerReader::read(
                 encoded(deepNote(levels, false, prolog, id), encoding), &document, &message),
        qPrintable(message));
    // A deep answer is read again in UTF-8, which its declaration then names.
    QByteArray readProlog = prolog;
    if (!encoding.isEmpty())
        readProlog.replace('"' + encoding + '"', "\"UTF-8\"");
    QCOMPARE(document.toString(-1), domText(deepNote(levels, true, readProlog, id)));
    QCOMPARE(document.documentElement().firstChildElement().lastChildElement().text(), u"After"_s);
}

void TestDomAnswerReader::brokenAnswerFails_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("line");
    QByteArray deep = deepNote(1000);
    deep.replace("<m:title>After</m:title>", "\n<m:title>After</m:titel>");
    QTest::newRow("deep, then a tag that does not close") << deep << int(deep.count('\n')) + 1;
    const QByteArray cut = deepNote(1000).left(10000);
    QTest::newRow("deep and cut off") << cut << int(cut.count('\n')) + 1;
    QTest::newRow("shallow and broken") << QByteArray("<m:answer>\n\n<m:id></m:answer>") << 3;
}

void TestDomAnswerReader::brokenAnswerFails()
{
    QFETCH(QByteArray, answer);
    QFETCH(int, line);
    QDomDocument document;
    QString message;
    int errorLine = 0;
    int column = 0;
    QVERIFY(!DomAnswerReader::read(answer, &document, &message, &errorLine, &column));
    QVERIFY(!message.isEmpty());
    QCOMPARE(errorLine, line);
    QVERIFY(column > 0);
}

QTEST_GUILESS_MAIN(TestDomAnswerReader)
#include "tst_DomAnswerReader.moc"
