#include "XmpExtractor.h"

#include "PdfModule.h"
#include "PdfTextExtractor.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <exception>
#include <memory>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

const QSet<QString> &recognisedNames()
{
    static const QSet<QString> names {
        u"dc:contributor"_s,
        u"dc:creator"_s,
        u"dc:description"_s,
        u"dc:identifier"_s,
        u"dc:publisher"_s,
        u"dc:subject"_s,
        u"dc:title"_s,
        u"pdf:Keywords"_s,
        u"pim:keyword"_s,
        u"pim:location"_s,
        u"pim:organization"_s,
        u"prism:aggregationType"_s,
        u"prism:copyright"_s,
        u"prism:doi"_s,
        u"prism:edition"_s,
        u"prism:endingPage"_s,
        u"prism:genre"_s,
        u"prism:issn"_s,
        u"prism:issueIdentifier"_s,
        u"prism:issueName"_s,
        u"prism:keyword"_s,
        u"prism:location"_s,
        u"prism:number"_s,
        u"prism:organization"_s,
        u"prism:pageRange"_s,
        u"prism:publicationDate"_s,
        u"prism:publicationName"_s,
        u"prism:section"_s,
        u"prism:startingPage"_s,
        u"prism:volume"_s,
        u"prism:url"_s,
        u"UniqueIdentifier:doi"_s,
    };
    return names;
}

// Whether the packet is UTF-8 by the XML rules: without a declaration, or with one that
// names UTF-8 or no encoding at all.
bool declaresUtf8(const QByteArray &packet)
{
    const QByteArray start = packet.trimmed();
    if (!start.startsWith("<?xml"))
        return true;
    const QByteArray declaration = start.left(start.indexOf("?>"));
    static const QRegularExpression encoding(u"\\bencoding\\s*=\\s*[\"']([^\"']*)[\"']"_s);
    const QRegularExpressionMatch match = encoding.match(QString::fromLatin1(declaration));
    if (!match.hasMatch())
        return true;
    const QString name = match.captured(1).trimmed();
    return name.compare(u"UTF-8"_s, Qt::CaseInsensitive) == 0
        || name.compare(u"UTF8"_s, Qt::CaseInsensitive) == 0;
}

// A text in UTF-8 whose bytes were taken for 8-bit characters on the way: a packet read as
// Latin-1 for one stray byte, or a name that TeX's packages read in PDFDocEncoding before
// writing it out ("Se\u00c3\u00b1ales" for "Se\u00f1ales"). Given back as the text it was; any
// other text, as it stands.
QString withUtf8Undone(const QString &text)
{
    static const QHash<QChar, char> bytes = [] {
        QHash<QChar, char> table;
        for (int code = 0x80; code <= 0xFF; ++code) {
            table.insert(QChar(code), char(code));
            const char byte = char(code);
            const QString pdfDoc = PdfTextExtractor::fromPdfDocEncoding(QByteArrayView(&byte, 1));
            if (pdfDoc.at(0) != QChar::ReplacementCharacter)
                table.insert(pdfDoc.at(0), byte);
        }
        return table;
    }();
    QByteArray raw;
    raw.reserve(text.size());
    bool wide = false;
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            raw.append(char(c.unicode()));
            continue;
        }
        const auto byte = bytes.constFind(c);
        if (byte == bytes.constEnd())
            return text;
        raw.append(*byte);
        wide = true;
    }
    if (!wide)
        return text;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(raw);
    return utf8.hasError() ? text : decoded;
}

} // namespace

XmpExtractor::XmpExtractor(const QString &filePath)
    : m_filePath(filePath)
{
}

void XmpExtractor::extract()
{
    const QByteArray packet = m_openDocument && m_openDocument->pageCount() > 0
        ? m_openDocument->metadataStream()
        : readMetadataStream(m_filePath);
    if (!packet.isEmpty())
        parseXmp(packet);
}

QByteArray XmpExtractor::readMetadataStream(const QString &filePath)
{
    PdfModule *module = PdfModule::instance();
    return module ? module->readMetadataStream(filePath) : QByteArray();
}

void XmpExtractor::parseXmp(const QByteArray &packet)
{
    // A packet in UTF-16 or UTF-32 (allowed, and told by its first bytes) holds bytes that are
    // no UTF-8 from its begin mark on: it is read in its own encoding, not as 8-bit text.
    const std::optional<QStringConverter::Encoding> wide
        = QStringConverter::encodingForData(packet, u'<');
    const auto read = [this](QXmlStreamReader &&reader) {
        // Properties are known by their prefixes, as the packet writes them. The reader's
        // namespace scopes would look each prefix up through every declaration still open,
        // so that descriptions nested deep, each declaring its namespaces, took time in the
        // square of their number (100,000 in a 12 MB packet: seconds).
        reader.setNamespaceProcessing(false);
        while (!reader.atEnd()) {
            reader.readNext();
            if (reader.isStartElement() && reader.qualifiedName() == u"x:xmpmeta"_s)
                readXmpmeta(reader);
            else if (reader.isEndElement() && reader.qualifiedName() == u"x:xmpmeta"_s)
                return;
        }
    };
    if (wide && *wide != QStringConverter::Utf8) {
        read(QXmlStreamReader(QString(QStringDecoder(*wide).decode(packet))));
        return;
    }
    // The packet must be UTF-8 (or say otherwise in a declaration the reader follows); some
    // tools write their 8-bit text into it as it is. Such a packet is read as Latin-1, where
    // the reader would stop at the first of those bytes.
    QByteArray text = packet;
    if (declaresUtf8(packet)) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded = utf8.decode(packet);
        if (utf8.hasError())
            text = QString::fromLatin1(packet).toUtf8();
    }
    read(QXmlStreamReader(text));
}

void XmpExtractor::readXmpmeta(QXmlStreamReader &reader)
{
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.qualifiedName() == u"rdf:RDF"_s)
            readRDF(reader);
        else if (reader.isEndElement() && reader.qualifiedName() == u"x:xmpmeta"_s)
            return;
    }
}

void XmpExtractor::readRDF(QXmlStreamReader &reader)
{
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.qualifiedName() == u"rdf:Description"_s)
            readDescription(reader);
        else if (reader.isEndElement() && reader.qualifiedName() == u"rdf:RDF"_s)
            return;
    }
}

void XmpExtractor::readDescription(QXmlStreamReader &reader)
{
    // A description may stand inside another property's value (a structure in a list); its end
    // is not the end of this one.
    int nested = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const QString name = reader.qualifiedName().toString();
            // Other elements are stepped into, so a known property inside one is still read.
            if (recognisedNames().contains(name))
                readXmpElement(reader, name);
            else if (name == u"rdf:Description"_s)
                ++nested;
        } else if (reader.isEndElement() && reader.qualifiedName() == u"rdf:Description"_s) {
            if (nested-- == 0)
                return;
        }
    }
}

void XmpExtractor::readXmpElement(QXmlStreamReader &reader, const QString &name)
{
    // The reader gives a text broken by a CDATA section or a comment in several pieces: they
    // make one value.
    QString text;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isCharacters()) {
            text += reader.text();
            continue;
        }
        if (reader.isStartElement() || reader.isEndElement())
            addValue(name, std::exchange(text, QString()));
        if (reader.isStartElement()) {
            const QStringView container = reader.qualifiedName();
            if (container == u"rdf:Alt"_s || container == u"rdf:Bag"_s || container == u"rdf:Seq"_s)
                readElementArray(reader, name, container.toString());
        } else if (reader.isEndElement() && reader.qualifiedName() == name) {
            return;
        }
    }
    addValue(name, text);
}

void XmpExtractor::readElementArray(
    QXmlStreamReader &reader, const QString &name, const QString &containerName)
{
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.qualifiedName() == u"rdf:li"_s)
            addValue(name, reader.readElementText());
        else if (reader.isEndElement() && reader.qualifiedName() == containerName)
            return;
    }
}

void XmpExtractor::addValue(const QString &name, const QString &text)
{
    // TeX's packages escape a name's "&" once more than XML does ("Head &amp;amp; Neck"): an
    // entity still in the text read is the character it stands for.
    QString decoded = text;
    if (decoded.contains(u'&')) {
        static const QRegularExpression entity(
            u"&(?:(amp|lt|gt|quot|apos)|#(\\d{1,7})|#[xX]([0-9A-Fa-f]{1,6}));"_s);
        static const QHash<QString, QString> named { { u"amp"_s, u"&"_s }, { u"lt"_s, u"<"_s },
            { u"gt"_s, u">"_s }, { u"quot"_s, u"\""_s }, { u"apos"_s, u"'"_s } };
        QString out;
        qsizetype last = 0;
        for (auto it = entity.globalMatch(decoded); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            bool ok = true;
            const uint code = match.capturedLength(2) > 0 ? match.captured(2).toUInt(&ok)
                : match.capturedLength(3) > 0             ? match.captured(3).toUInt(&ok, 16)
                                                          : 0;
            QString character = named.value(match.captured(1));
            if (code > 0 && ok && code <= 0x10FFFF && !QChar::isSurrogate(code))
                character = QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1);
            if (character.isEmpty())
                continue;
            out += QStringView(decoded).mid(last, match.capturedStart() - last);
            out += character;
            last = match.capturedEnd();
        }
        if (last > 0)
            decoded = out + decoded.mid(last);
    }
    // Composed, as the page's text is that the values are checked against and taken beside.
    // Trimmed once it reads as it was: a blank of the text in UTF-8 (a no-break space) came in
    // as two characters, one of them a blank.
    const QString value
        = withUtf8Undone(decoded).trimmed().normalized(QString::NormalizationForm_C);
    if (!value.isEmpty())
        m_values[name].append(value);
}
