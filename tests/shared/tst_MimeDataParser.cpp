/*
 * Checks which links are taken out of a QMimeData object and which of its formats they come from.
 * A data row describes the URL list, text and HTML of one object, and the test compares the links
 * found, as strings and in order, with those expected. The rows show the precedence that the list
 * of format names repeats: URL list first, then text, then HTML.
 */
#include <shared/MimeDataParser.h>

#include <QMimeData>
#include <QTest>

using namespace Qt::StringLiterals;

class TestMimeDataParser : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void parseUrlList_data();
    void parseUrlList();
    void urlMimeFormats();
};

// One drag or clipboard content. A member left empty by {} leaves its format out of the QMimeData
// altogether.
struct MimeCase
{
    QList<QUrl> urls;
    QString text;
    QString html;
    QStringList expected;
};
Q_DECLARE_METATYPE(MimeCase)

void TestMimeDataParser::parseUrlList_data()
{
    QTest::addColumn<MimeCase>("row");
    const QUrl file = QUrl::fromLocalFile(u"/home/user/paper.pdf"_s);
    QTest::newRow("url list wins over text")
        << MimeCase { { file }, u"https://example.org/a"_s, {}, { file.toString() } };
    // The lines are judged one by one: the blank line and the one without a scheme give nothing,
    // and the blanks around the second link are gone from the result.
    QTest::newRow("text lines with schemes") << MimeCase { {},
        u"https://example.org/a\n\nnot a link\n   http://example.org/b  \nfile:///tmp/c.pdf"_s, {},
        { u"https://example.org/a"_s, u"http://example.org/b"_s, u"file:///tmp/c.pdf"_s } };
    QTest::newRow("capital scheme ignored") << MimeCase { {}, u"HTTPS://example.org/a"_s, {}, {} };
    QTest::newRow("scheme not at line start ignored")
        << MimeCase { {}, u"see https://example.org/a"_s, {}, {} };
    QTest::newRow("text without links falls back to html") << MimeCase { {}, u"Example page"_s,
        u"<p><a href=\"https://example.org/x\">x</a><link href=\"https://example.org/y\"/></p>"_s,
        { u"https://example.org/x"_s, u"https://example.org/y"_s } };
    QTest::newRow("upper-case anchor ignored")
        << MimeCase { {}, {}, u"<A href=\"https://example.org/x\">x</A>"_s, {} };
    // XML does not predefine the entity nbsp, so reading ends there: the first link is kept and
    // the second is lost.
    QTest::newRow("links before malformed html kept") << MimeCase { {}, {},
        u"<a href=\"https://example.org/1\">1</a>&nbsp;<a href=\"https://example.org/2\">2</a>"_s,
        { u"https://example.org/1"_s } };
    QTest::newRow("anchor without href") << MimeCase { {}, {}, u"<a name=\"top\">x</a>"_s, {} };
    QTest::newRow("nothing") << MimeCase { {}, {}, {}, {} };
}

void TestMimeDataParser::parseUrlList()
{
    QFETCH(MimeCase, row);
    QMimeData data;
    if (!row.urls.isEmpty())
        data.setUrls(row.urls);
    if (!row.text.isNull())
        data.setText(row.text);
    if (!row.html.isNull())
        data.setHtml(row.html);

    // The parser is given the address of data and hands the same pointer back, so data is declared
    // first and outlives it.
    const MimeDataParser parser(&data);
    QCOMPARE(parser.mimeData(), &data);
    QStringList found;
    const QList<QUrl> urls = parser.parseUrlList();
    for (const QUrl &url : urls)
        found.append(url.toString());
    QCOMPARE(found, row.expected);
}

void TestMimeDataParser::urlMimeFormats()
{
    QCOMPARE(MimeDataParser::urlMimeFormats(),
        (QStringList { u"text/uri-list"_s, u"text/plain"_s, u"text/html"_s }));
}

QTEST_GUILESS_MAIN(TestMimeDataParser)
#include "tst_MimeDataParser.moc"
