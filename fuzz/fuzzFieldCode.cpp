// Reads any bytes as the code of a word-processor citation field (the text up to a nul byte; what
// follows it is the text the field shows), writes the field code again and reads that back: the
// reader must end on every input, each citation must come back with its options and the people
// and title of its document, and writing the second reading must give the same field code (the
// identifiers of documents made from the field aside). Other fields that change are listed once.

#include "RoundTripCheck.h"

#include <shared/Account.h>
#include <wordProcessorIntegration/CitationCluster.h>

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// The longest text of the item data a field code carries (DocumentToCiteprocJson).
constexpr qsizetype itemFieldLength = 2500;

// The list of document identifiers before "CSL_CITATION": documents made from the field get new
// ones at every reading.
QString withoutIdentifiers(QString code)
{
    static const QRegularExpression identifiers(
        u"^(ADDIN Quillery (?:Edited )?Citation)(.*?)( [\\x00-\\x20]*CSL_CITATION )"_s,
        QRegularExpression::DotMatchesEverythingOption);
    return code.replace(identifiers, u"\\1\\3"_s);
}

QString optionsOf(const CitedDocument &citation)
{
    return u"type %1 locator [%2] prefix [%3] suffix [%4] suppress %5"_s.arg(
        QString::number(citation.locatorType), citation.locator, citation.prefix, citation.suffix,
        citation.suppressAuthor ? u"yes"_s : u"no"_s);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The particle list is read from the data folders.
    RoundTripCheck::ensureApplicationWithSettings("fuzzFieldCode");

    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype nul = input.indexOf('\0');
    const QString fieldText = QString::fromUtf8(nul < 0 ? input : input.left(nul));
    const QString shownText = nul < 0 ? QString() : QString::fromUtf8(input.mid(nul + 1));

    const Account account;
    const CitationCluster first(fieldText, shownText, nullptr, account);
    if (first.containsError() || first.citations().isEmpty())
        return 0;
    const QString code = first.fieldCode();
    const CitationCluster second(code, first.displayedText(), nullptr, account);
    if (second.containsError())
        RoundTripCheck::fail(u"the reading of the written field"_s, fieldText, code, input);

    const QList<CitedDocument> before = first.citations();
    const QList<CitedDocument> after = second.citations();
    if (before.size() != after.size())
        RoundTripCheck::fail(u"the citation count"_s, before.size(), after.size(), code.toUtf8());
    for (qsizetype i = 0; i < before.size(); ++i) {
        if (optionsOf(before.at(i)) != optionsOf(after.at(i)))
            RoundTripCheck::fail(u"the options of a citation"_s, optionsOf(before.at(i)),
                optionsOf(after.at(i)), code.toUtf8());
    }
    // A title longer than the item data carries goes out cut short, on purpose.
    QSet<Document::Field> kept { Document::AuthorsField, Document::EditorsField,
        Document::TranslatorsField, Document::TitleField };
    for (const Document::Pointer &document : first.documents()) {
        if (document->fieldValue<QString>(Document::TitleField).size() > itemFieldLength)
            kept.remove(Document::TitleField);
    }
    RoundTripCheck::compare(first.documents(), second.documents(), code.toUtf8(),
        { Document::UuidField, Document::AddedField, Document::ModifiedField,
            Document::ImporterField },
        kept);

    const QString again = second.fieldCode();
    if (withoutIdentifiers(again) != withoutIdentifiers(code))
        RoundTripCheck::fail(u"the field code written again"_s, code, again, input);
    return 0;
}
