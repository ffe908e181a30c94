// Reads any bytes as an Ovid (Medlars) export through an import job, as File › Import does: the
// reader must end on every input, give no more documents than the input has record markers, and
// give texts and name parts without blanks at their ends. The documents are then written as RIS
// and read back: their people must come back as they were (other fields that change are listed
// once, as the RIS round trip lists them). The RIS reader takes a catalogue's dates or role after
// a comma off a name, on purpose ("Austen, Jane, 1775-1817"): a last name that ends in such a
// part after a comma of its own comes back without it.

#include "RoundTripCheck.h"

#include <importExport/ImportUtilities.h>
#include <importExport/formats/OvidMedlarsFileParser.h>
#include <importExport/formats/OvidMedlarsImportPlugin.h>
#include <importExport/formats/ReferenceFileLinks.h>
#include <importExport/formats/RisExportPlugin.h>
#include <importExport/formats/RisImportPlugin.h>
#include <shared/NameParser.h>

#include <QRegularExpression>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

QList<Document::Pointer> importThroughJob(ImportPlugin *plugin, const QByteArray &bytes)
{
    auto *buffer = new QBuffer; // owned by the job
    buffer->setData(bytes);
    ImportJob job(plugin, buffer, QUrl());
    job.run();
    return job.documents();
}

qsizetype markerLines(const QByteArray &bytes)
{
    static const QRegularExpression lineBreak(u"\r\n|\r|\n"_s);
    qsizetype count = 0;
    // Read as the reader reads it: a file that is no UTF-8 as Windows-1252, one with the mark
    // of UTF-16 or UTF-32 in that encoding, half a surrogate pair as U+FFFD (the expression
    // matches nothing in a text that holds one).
    QBuffer device;
    device.setData(bytes);
    device.open(QIODevice::ReadOnly);
    QBuffer recoded;
    QTextStream text(ReferenceFileLinks::textSource(&device, &recoded));
    text.setEncoding(QStringConverter::Utf8);
    text.setAutoDetectUnicode(true);
    const QStringList lines
        = ImportUtilities::withLoneSurrogatesReplaced(text.readAll()).split(lineBreak);
    // The reader steps over white space before a record's marker.
    for (const QString &line : lines) {
        qsizetype start = 0;
        while (start < line.size() && line.at(start).isSpace())
            ++start;
        count += OvidMedlarsFileParser::isRecordMarker(line.mid(start)) ? 1 : 0;
    }
    return count;
}

void checkDocument(const Document::Pointer &document, const QByteArray &input)
{
    const QHash<Document::Field, QVariant> fields = document->fields();
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        const QVariant &value = it.value();
        if (value.userType() == QMetaType::QString && it.key() != Document::NoteField
            && RoundTripCheck::hasBlankAtAnEnd(value.toString()))
            RoundTripCheck::fail(
                Document::nameFromField(it.key()) + u" ends in a blank"_s, value, value, input);
        RoundTripCheck::failOnPaddedNameParts(it.key(), value, input);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    RoundTripCheck::ensureApplication("fuzzOvidImport");
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    OvidMedlarsImportPlugin ovid;
    const QList<Document::Pointer> documents = importThroughJob(&ovid, input);
    if (documents.size() > markerLines(input))
        RoundTripCheck::fail(u"the document count"_s, markerLines(input), documents.size(), input);
    for (const Document::Pointer &document : documents)
        checkDocument(document, input);
    if (documents.isEmpty())
        return 0;

    QBuffer written;
    written.open(QIODevice::WriteOnly);
    RisExportPlugin().exportDocuments(nullptr, &written, documents, {});
    RisImportPlugin ris;
    RoundTripCheck::compare(RoundTripCheck::withoutHeadingAdditions(documents),
        importThroughJob(&ris, written.data()), written.data(),
        { Document::UuidField, Document::AddedField, Document::ModifiedField,
            Document::ImporterField },
        { Document::AuthorsField, Document::EditorsField }, true);
    return 0;
}
