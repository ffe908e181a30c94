/*
 * Checks that XMP metadata is turned into a hash from prefixed property names to lists of values.
 * parsePacket hands packets built in memory straight to parseXmp, to cover structure, encodings,
 * escaping and broken input. readFromPdf starts from files on disk and reads each one twice: first
 * with a reader that has only the path, then with one that is also given a text extractor holding
 * the document open. Both readings must give the values in the row, and the raw metadata streams
 * must agree too.
 */
#include <textExtraction/PdfTextExtractor.h>
#include <textExtraction/XmpExtractor.h>

#include <QFile>
#include <QStringEncoder>
#include <QTest>

using namespace Qt::StringLiterals;

using Values = QHash<QString, QStringList>;

namespace {

// Wraps the given descriptions in a full packet and declares the prefixes most rows use; my stands
// for properties the extractor does not know. The begin attribute holds the three UTF-8 bytes of
// the byte order mark, and the rest of the wrapper is ASCII, so any byte that is not valid UTF-8
// comes from the descriptions.
QByteArray packet(const QByteArray &descriptions)
{
    return "<?xpacket begin=\"\xef\xbb\xbf\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>"
           "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">"
           "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\""
           " xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
           "xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\""
           " xmlns:my=\"urn:example\">"
        + descriptions + "</rdf:RDF></x:xmpmeta><?xpacket end=\"w\"?>";
}

} // namespace

class TestXmpExtractor : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void parsePacket_data();
    void parsePacket();
    void readFromPdf_data();
    void readFromPdf();
};

void TestXmpExtractor::parsePacket_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<Values>("values");
    // Every language is kept, in the order written, and the language itself is not reported.
    QTest::newRow("language alternatives in packet order")
        << packet("<rdf:Description><dc:title><rdf:Alt>"
                  "<rdf:li xml:lang=\"x-default\">On Meadows</rdf:li>"
                  "<rdf:li xml:lang=\"de\">Über Wiesen</rdf:li></rdf:Alt></dc:title>"
                  "</rdf:Description>")
        << Values { { u"dc:title"_s, { u"On Meadows"_s, u"Über Wiesen"_s } } };
    QTest::newRow("sequence, empty item skipped")
        << packet("<rdf:Description><dc:creator><rdf:Seq><rdf:li>Ann Lee</rdf:li>"
                  "<rdf:li>  </rdf:li><rdf:li>Bo Chen</rdf:li><rdf:li>Cy Diaz</rdf:li>"
                  "</rdf:Seq></dc:creator></rdf:Description>")
        << Values { { u"dc:creator"_s, { u"Ann Lee"_s, u"Bo Chen"_s, u"Cy Diaz"_s } } };
    // Blanks are cut at the ends only, and the comma does not split the value: the list has one
    // entry.
    QTest::newRow("simple value trimmed") << packet(
        "<rdf:Description><pdf:Keywords>  alpine, meadow  </pdf:Keywords>"
        "</rdf:Description>") << Values { { u"pdf:Keywords"_s, { u"alpine, meadow"_s } } };
    // The second description adds to the list of the first instead of replacing it, so soil comes
    // before rain.
    QTest::newRow("one property in two descriptions")
        << packet("<rdf:Description><dc:subject><rdf:Bag><rdf:li>soil</rdf:li></rdf:Bag>"
                  "</dc:subject></rdf:Description><rdf:Description><dc:subject><rdf:Bag>"
                  "<rdf:li>rain</rdf:li></rdf:Bag></dc:subject></rdf:Description>")
        << Values { { u"dc:subject"_s, { u"soil"_s, u"rain"_s } } };
    QTest::newRow("attribute form ignored")
        << packet("<rdf:Description pdf:Keywords=\"alpine\" pdf:Producer=\"x\"/>") << Values();
    // The text noise belongs to the unknown element and is dropped, but the parser still goes down
    // into that element and finds the title there.
    QTest::newRow("unknown property ignored, known one inside it read") << packet(
        "<rdf:Description><my:extra>noise<dc:title>Inside</dc:title></my:extra>"
        "</rdf:Description>") << Values { { u"dc:title"_s, { u"Inside"_s } } };
    // The inner description ends before the outer one does. If that end were taken for the outer
    // one's, the title after it would be lost.
    QTest::newRow("description nested in another property") << packet(
        "<rdf:Description><my:history><rdf:Seq><rdf:li><rdf:Description my:action=\"saved\"/>"
        "</rdf:li></rdf:Seq></my:history><dc:title>After</dc:title></rdf:Description>")
                                                            << Values { { u"dc:title"_s,
                                                                   { u"After"_s } } };
    // Inside CDATA the less-than sign is plain text. The second property joins a CDATA part and
    // ordinary text into one value, x y, so the pieces must be gathered before the value is
    // stored.
    QTest::newRow("cdata value") << packet(
        "<rdf:Description><dc:description><rdf:Alt><rdf:li><![CDATA[a < "
        "b]]></rdf:li></rdf:Alt></dc:description>"
        "<pdf:Keywords><![CDATA[x]]> y</pdf:Keywords></rdf:Description>")
                                 << Values { { u"dc:description"_s, { u"a < b"_s } },
                                        { u"pdf:Keywords"_s, { u"x y"_s } } };
    // The namespace address is the right one here, but the prefix dcx is not a known one, so
    // nothing is read.
    QTest::newRow("other prefix for Dublin Core")
        << QByteArray("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"r\">"
                      "<rdf:Description xmlns:dcx=\"http://purl.org/dc/elements/1.1/\">"
                      "<dcx:title>T</dcx:title></rdf:Description></rdf:RDF></x:xmpmeta>")
        << Values();
    // Properties are known by the prefixes the packet writes, declared or not.
    QTest::newRow("prefixes never declared")
        << QByteArray("<x:xmpmeta><rdf:RDF><rdf:Description><dc:title><rdf:Alt><rdf:li>T"
                      "</rdf:li></rdf:Alt></dc:title></rdf:Description></rdf:RDF></x:xmpmeta>")
        << Values { { u"dc:title"_s, { u"T"_s } } };
    // The same kind of title is read in the row above; without the xmpmeta element around it the
    // result is empty.
    QTest::newRow("bare RDF root")
        << QByteArray("<rdf:RDF xmlns:rdf=\"r\" xmlns:dc=\"d\"><rdf:Description>"
                      "<dc:title>T</dc:title></rdf:Description></rdf:RDF>")
        << Values();
    // Written by tools that put their own 8-bit text in a packet that must be UTF-8.
    QTest::newRow("Latin-1 bytes")
        << packet("<rdf:Description><dc:title>Caf\xe9 au lait</dc:title><dc:creator><rdf:Seq>"
                  "<rdf:li>J\xfcrgen M\xfcller</rdf:li></rdf:Seq></dc:creator></rdf:Description>")
        << Values { { u"dc:title"_s, { u"Café au lait"_s } },
               { u"dc:creator"_s, { u"Jürgen Müller"_s } } };
    // Also behind a declaration that names UTF-8, or no encoding, which means UTF-8.
    QTest::newRow("Latin-1 bytes behind a UTF-8 declaration")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
            + packet("<rdf:Description><dc:title>Caf\xe9 au lait</dc:title></rdf:Description>")
        << Values { { u"dc:title"_s, { u"Café au lait"_s } } };
    QTest::newRow("Latin-1 bytes behind a declaration without encoding")
        << "<?xml version='1.0'?>\n"
            + packet("<rdf:Description><dc:title>Caf\xe9 au lait</dc:title></rdf:Description>")
        << Values { { u"dc:title"_s, { u"Café au lait"_s } } };
    // The packet is read as Latin-1 for one such byte: its values in UTF-8 read alike.
    QTest::newRow("UTF-8 values beside a Latin-1 byte")
        << packet("<rdf:Description><dc:title>Caf\xc3\xa9 au lait</dc:title><dc:creator><rdf:Seq>"
                  "<rdf:li>J\xc3\xbcrgen M\xc3\xbcller</rdf:li></rdf:Seq></dc:creator>"
                  "<my:rights>\xa9 2020</my:rights></rdf:Description>")
        << Values { { u"dc:title"_s, { u"Café au lait"_s } },
               { u"dc:creator"_s, { u"Jürgen Müller"_s } } };
    // Blanks in UTF-8 at an end (a no-break space, a next-line character) are blanks of the
    // text once it reads as it was.
    QTest::newRow("UTF-8 blanks at an end beside a Latin-1 byte")
        << packet("<rdf:Description><dc:title>Caf\xc3\xa9 au lait\xc2\xa0</dc:title><dc:creator>"
                  "<rdf:Seq><rdf:li>\xc2\x85Sara \xc3\x96" "dmark</rdf:li></rdf:Seq></dc:creator>"
                  "<my:rights>\xa9 2020</my:rights></rdf:Description>")
        << Values { { u"dc:title"_s, { u"Café au lait"_s } },
               { u"dc:creator"_s, { u"Sara Ödmark"_s } } };
    // TeX's packages write a journal's name as its UTF-8 bytes read as PDFDocEncoding and
    // then written in UTF-8.
    QTest::newRow("UTF-8 written as 8-bit characters")
        << packet("<rdf:Description><dc:title>Revista de Se\xc3\x83\xc2\xb1"
                  "ales</dc:title>"
                  "<dc:publisher>Revue d'\xc3\x83\xe2\x80\xba"
                  "cologie</dc:publisher>"
                  "<dc:subject>\xc5\x81\xc3\xb3"
                  "d\xc5\xba</dc:subject></rdf:Description>")
        << Values { { u"dc:title"_s, { u"Revista de Se\u00f1ales"_s } },
               { u"dc:publisher"_s, { u"Revue d'\u00c9cologie"_s } },
               { u"dc:subject"_s, { u"\u0141\u00f3d\u017a"_s } } };
    // Byte 0xA4 is the euro sign in ISO-8859-15 but the general currency sign in ISO-8859-1, so
    // the expected value shows that the declared encoding is used and not a plain Latin-1 reading.
    QTest::newRow("declared 8-bit encoding followed")
        << "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>"
            + packet("<rdf:Description><dc:title>Caf\xe9 \xa4</dc:title></rdf:Description>")
        << Values { { u"dc:title"_s, { u"Café €"_s } } };
    // A packet may be written in UTF-16 or UTF-32: its header's begin mark is then the byte
    // order mark in that encoding.
    const QString wide = QString::fromUtf8(
        packet("<rdf:Description><dc:title>Caf\xc3\xa9 au lait</dc:title></rdf:Description>"));
    const std::pair<const char *, QStringConverter::Encoding> encodings[] = {
        { "UTF-16BE packet", QStringConverter::Utf16BE },
        { "UTF-16LE packet", QStringConverter::Utf16LE },
        { "UTF-32BE packet", QStringConverter::Utf32BE },
        { "UTF-32LE packet", QStringConverter::Utf32LE },
    };
    for (const auto &[name, encoding] : encodings) {
        // By default the encoder writes no byte order mark of its own, so the only one in the
        // bytes is the character inside the begin attribute, after the start of the packet. Each
        // row gets a new encoder because an encoder keeps state between calls.
        QStringEncoder encoder(encoding);
        QTest::newRow(name) << QByteArray(encoder(wide))
                            << Values { { u"dc:title"_s, { u"Café au lait"_s } } };
    }
    // Tools that name a document after its file take the title in the file system's
    // decomposed form; the page's text, which the title is checked against, is composed.
    QTest::newRow("decomposed accents composed") << packet(
        "<rdf:Description><dc:title>Re\xcc\x81sume\xcc\x81 de\xcc\x81taille\xcc\x81"
        "</dc:title></rdf:Description>") << Values { { u"dc:title"_s, { u"Résumé détaillé"_s } } };
    // TeX's packages escape a name's "&" once more than XML does: the value read still holds
    // the entity.
    QTest::newRow("characters escaped twice")
        << packet("<rdf:Description><dc:publisher>Archives of Otolaryngology - Head &amp;amp; "
                  "Neck Surgery</dc:publisher><dc:title>R&amp;D of &amp;quot;Caf&amp;#233;"
                  "&amp;quot; &amp;amp c</dc:title></rdf:Description>")
        << Values { { u"dc:publisher"_s,
                        { u"Archives of Otolaryngology - Head & Neck Surgery"_s } },
               { u"dc:title"_s, { u"R&D of \"Café\" &amp c"_s } } };
    // The undeclared entity is an error at which the XML parser stops. Title and creator are
    // complete by then and stay; the subject being read and the publisher after it do not appear.
    QTest::newRow("broken XML keeps what came before")
        << packet("<rdf:Description><dc:title>Kept</dc:title><dc:creator><rdf:Seq>"
                  "<rdf:li>A</rdf:li></rdf:Seq></dc:creator><dc:subject>&undefined;"
                  "</dc:subject><dc:publisher>P</dc:publisher></rdf:Description>")
        << Values { { u"dc:title"_s, { u"Kept"_s } }, { u"dc:creator"_s, { u"A"_s } } };
}

void TestXmpExtractor::parsePacket()
{
    QFETCH(QByteArray, xml);
    // The alias is needed here: QFETCH is a macro, and the comma in the hash's template arguments
    // would split the type into two macro arguments.
    QFETCH(Values, values);
    // The path is empty because parseXmp gets the bytes directly. The braces matter: with
    // QString() this line would declare a function instead of an object.
    XmpExtractor extractor(QString {});
    extractor.parseXmp(xml);
    // Whole hashes are compared, so an extra property fails a row just as a missing one does. The
    // order inside a list counts, the order of the properties does not.
    QCOMPARE(extractor.values(), values);
}

void TestXmpExtractor::readFromPdf_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<Values>("values");
    // The description keeps its inner line breaks and indents, since only the ends of a value are
    // trimmed.
    QTest::newRow("compressed packet")
        << u"xmp-article.pdf"_s
        << Values { { u"dc:title"_s,
                        { u"Growth Patterns of Alpine Meadow Plants"_s,
                            u"Wachstumsmuster alpiner Wiesenpflanzen"_s } },
               { u"dc:creator"_s, { u"Marianne Kessler"_s, u"Tobias Lindqvist"_s } },
               { u"dc:description"_s,
                   { u"We followed meadow plants through\n    six seasons. Plants higher up "
                     "flowered later. Grazing shortened their growing season.\n    Warmer "
                     "summers moved flowering earlier."_s } },
               { u"pdf:Keywords"_s, { u"alpine, meadow"_s } },
               { u"prism:doi"_s, { u"10.1234/meadow.2019.7"_s } } };
    QTest::newRow("plain packet") << u"xmp-word-title.pdf"_s
                                  << Values { { u"dc:title"_s,
                                                  { u"Microsoft Word - paper.docx"_s } },
                                         { u"dc:creator"_s, { u"jsmith"_s } } };
    // From here on there is nothing to read, for four different reasons, and each must end in an
    // empty hash. The script serves as a file that exists but is no PDF.
    QTest::newRow("no metadata entry") << u"xmp-none.pdf"_s << Values();
    QTest::newRow("locked") << u"locked.pdf"_s << Values();
    QTest::newRow("not a PDF") << u"make-xmp-pdfs.py"_s << Values();
    QTest::newRow("missing file") << u"no-such-file.pdf"_s << Values();
}

void TestXmpExtractor::readFromPdf()
{
    QFETCH(QString, file);
    QFETCH(Values, values);
    // The folder is found through a file known to exist, and section() drops the last part of its
    // path. Looking up each row's file directly would not work for the missing one: QFINDTESTDATA
    // returns an empty string for it, and the test would then run on an empty path instead of a
    // missing file.
    const QString dataDir = QFINDTESTDATA("data/make-xmp-pdfs.py").section(u'/', 0, -2);
    const QString path = dataDir + u'/' + file;
    XmpReader reader(path);
    reader.extract();
    QCOMPARE(reader.values(), values);

    // Read again from the document a text extractor already holds open.
    QFile device(path);
    // Declared after the device it reads from, so it is destroyed first. For the missing file the
    // device does not open and the extractor is left without one; the comparisons below still have
    // to hold.
    PdfTextExtractor text;
    if (device.open(QIODevice::ReadOnly))
        text.setDevice(&device);
    // Compares the raw bytes before any parsing, so a difference between the two ways of reading
    // shows up here and not only in the values.
    QCOMPARE(text.metadataStream(), XmpExtractor::readMetadataStream(path));
    XmpReader fromOpenDocument(path);
    // Has to come before extract(), which does the reading. The reader gets a pointer to the text
    // extractor, which is declared earlier and so outlives it.
    fromOpenDocument.setOpenDocument(&text);
    fromOpenDocument.extract();
    QCOMPARE(fromOpenDocument.values(), values);
}

QTEST_GUILESS_MAIN(TestXmpExtractor)
#include "tst_XmpExtractor.moc"
