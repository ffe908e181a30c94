// Reads any bytes as BibTeX, writes every entry read and reads it back: the reader must end on
// every input, and each value it gives must come back from the writer as it went in. The same
// bytes then go through the import plug-in, the documents it gives through the export plug-in,
// and the file written is imported again: each document keeps its type, people and tags.

#include "BibtexEntries.h"
#include "RoundTripCheck.h"

#include <importExport/BibtexExportPlugin.h>
#include <importExport/BibtexGenerator.h>
#include <importExport/BibtexImportPlugin.h>
#include <importExport/BibtexParser.h>
#include <shared/NameParser.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QSet>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

QList<QStringList> persons(const QStringList &names)
{
    QList<QStringList> result;
    // Blanks inside a braced part are not kept by the writer.
    for (const QString &name : names) {
        QStringList parts = NameParser::parseName(name, NameParser::BibtexInput);
        for (QString &part : parts)
            part = part.simplified();
        result.append(parts);
    }
    return result;
}

// A tilde of a value goes out as a tie ("$\sim$" and "\~{}" read as one), which comes back as
// the no-break space it prints: the writer takes a tilde for a tie on purpose.
QString tiesAsBlanks(QString text)
{
    return text.replace(u'~', QChar(0x00A0));
}

// Control characters shown as \uXXXX, so that the report shows where the texts differ.
QByteArray visible(const QString &text)
{
    QString result;
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            result += u"\\u%1"_s.arg(uint(c.unicode()), 4, 16, QChar(u'0'));
        else
            result += c;
    }
    return result.toUtf8();
}

[[noreturn]] void fail(
    const QString &what, const QString &before, const QString &after, const QByteArray &written)
{
    std::fprintf(stderr, "%s changed:\n  read   [%s]\n  reread [%s]\n  written:\n%s\n",
        qPrintable(what), visible(before).constData(), visible(after).constData(),
        visible(QString::fromUtf8(written)).constData());
    std::abort();
}

// Whether the text holds, after a backslash of its own, the name of a command the reader reads
// as other text (markup, a link, a citation, a sign of mathematics, a command it does not know
// over a group): only an escaped backslash gives such a value, and the writer writes it as the
// command on purpose, as a value of an older reading holds it.
bool holdsCommandReadAsText(const QString &text)
{
    for (qsizetype at = text.indexOf(u'\\'); at >= 0; at = text.indexOf(u'\\', at + 1)) {
        qsizetype end = at + 1;
        // An accent over a command ("\~\TeX") stays as it was written, the command's blank
        // after it included.
        if (end + 1 < text.size() && QStringView(u"'`^\"~=.").contains(text.at(end))
            && text.at(end + 1) == u'\\')
            return true;
        while (end < text.size() && text.at(end).unicode() < 0x80 && text.at(end).isLetter())
            ++end;
        if (end > at + 1 && BibtexParser::isReadAsText(QStringView(text).mid(at + 1, end - at - 1)))
            return true;
        // A sign the reader reads and the writer does not write ("\\int"), and a command the
        // reader does not know over a group, whose text is read.
        static const LatexCommandParser latex = [] {
            LatexCommandParser parser;
            parser.addStandardMappings(LatexCommandParser::FromSettings);
            return parser;
        }();
        const QString name = text.mid(at + 1, end - at - 1);
        if (end > at + 1
            && (latex.isWrittenAsCommand(name)
                || (end < text.size() && text.at(end) == u'{' && !latex.knowsCommand(name))))
            return true;
    }
    return false;
}

// As File › Import reads a file and File › Export writes one (other fields that change are
// listed once).
void documentsComeBack(const QByteArray &bytes)
{
    const auto importAll = RoundTripCheck::readThroughImportJob<BibtexImportPlugin>;
    const QList<Document::Pointer> documents = importAll(bytes);
    if (documents.isEmpty())
        return;
    BibtexExportPlugin writer;
    QSet<QString> keys;
    writer.generateCitationKeys(&keys, documents);
    QBuffer written;
    written.open(QIODevice::WriteOnly);
    writer.exportDocuments(nullptr, &written, documents, {});
    RoundTripCheck::compare(documents, importAll(written.data()), written.data(),
        { Document::UuidField, Document::AddedField, Document::ModifiedField },
        { Document::TypeField, Document::AuthorsField, Document::EditorsField,
            Document::TagsField });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The reader looks up settings (and so the data folders) on the way.
    RoundTripCheck::ensureApplicationWithSettings("fuzzBibtexRoundTrip");

    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const QList<BibtexParser::Entry> entries = readBibtexEntries(input);
    bool commandsReadAsText = false;
    for (const BibtexParser::Entry &entry : entries) {
        QSet<QString> fieldsWithCommands;
        for (auto it = entry.fields.keyBegin(); it != entry.fields.keyEnd(); ++it) {
            if (holdsCommandReadAsText(entry.value(*it)))
                fieldsWithCommands.insert(*it);
        }
        commandsReadAsText = commandsReadAsText || !fieldsWithCommands.isEmpty();
        if (entry.type.isEmpty() || entry.type.contains(u'@'))
            continue;
        QHash<QString, QString> fields;
        for (auto it = entry.fields.keyBegin(); it != entry.fields.keyEnd(); ++it) {
            if (it->isEmpty() || BibtexParser::isVerbatimField(*it) || *it == u"month"_s
                || fieldsWithCommands.contains(*it))
                continue;
            fields.insert(*it, entry.value(*it));
        }
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        {
            BibtexGenerator generator(&buffer);
            QHash<QString, QString> written = fields;
            for (auto it = written.begin(); it != written.end(); ++it) {
                if (BibtexParser::isNameField(it.key()))
                    it.value() = generator.formatNames(persons(entry.splitNames(it.key())));
            }
            generator.writeEntry(u"misc"_s, u"k"_s, written);
            generator.outputStream()->flush();
        }
        const QList<BibtexParser::Entry> again = readBibtexEntries(buffer.data());
        if (again.size() != 1)
            fail(u"the entry count"_s, u"1"_s, QString::number(again.size()), buffer.data());
        for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
            if (BibtexParser::isNameField(it.key())) {
                const QList<QStringList> before = persons(entry.splitNames(it.key()));
                const QList<QStringList> after = persons(again.first().splitNames(it.key()));
                if (before != after) {
                    QStringList b, a;
                    for (const QStringList &p : before)
                        b.append(p.join(u'|'));
                    for (const QStringList &p : after)
                        a.append(p.join(u'|'));
                    fail(it.key(), b.join(u" / "_s), a.join(u" / "_s), buffer.data());
                }
            } else if (tiesAsBlanks(again.first().value(it.key())) != tiesAsBlanks(it.value())) {
                fail(it.key(), it.value(), again.first().value(it.key()), buffer.data());
            }
        }
    }
    // The writer writes such a command as a command, on purpose: it is not compared there.
    if (!commandsReadAsText)
        documentsComeBack(input);
    return 0;
}
