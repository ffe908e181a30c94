/*
 * Exports documents to a file, imports that file again and compares the non-empty values of each
 * record with those that came back. run does one whole pass and fills a Result; on request it also
 * sends the same exported file through two bibutils programs and the BibTeX import, so both ways
 * are measured against the same values. Records are paired by their position in the lists, not by
 * a key. add sums the counts of several passes.
 */
#include "ReferenceFormatRoundTrip.h"

#include <data/records/DocumentValueComparison.h>
#include <importExport/BibtexImportPlugin.h>
#include <importExport/formats/EndnoteXmlExportPlugin.h>
#include <importExport/formats/EndnoteXmlImportPlugin.h>
#include <importExport/formats/RisExportPlugin.h>
#include <importExport/formats/RisImportPlugin.h>
#include <shared/NoteFormatter.h>

#include <QDir>
#include <QFile>
#include <QMetaEnum>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

QList<Document::Pointer> importFile(ImportPlugin &plugin, const QString &path)
{
    QFile file(path);
    // A file that does not open looks like one without records, so its values count as changed,
    // not as an error.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return plugin.importDocuments(nullptr, &file);
}

// What the user reads of a value: the note as text, people and lists as written out.
QString shown(Document::Field field, const QVariant &value)
{
    if (field == Document::NoteField)
        return NoteFormatter::noteXmlToPlainText(value.toString());
    // Two people, {Doe, Jane} and {Roe, Ann}, are shown as "Doe|Jane; Roe|Ann".
    if (value.canConvert<QList<QStringList>>()) {
        QStringList people;
        const QList<QStringList> persons = value.value<QList<QStringList>>();
        for (const QStringList &person : persons)
            people.append(person.join(u'|'));
        return people.join(u"; "_s);
    }
    if (value.canConvert<QList<QUrl>>()) {
        QStringList texts;
        const QList<QUrl> urls = value.value<QList<QUrl>>();
        for (const QUrl &url : urls)
            texts.append(url.toString());
        return texts.join(u' ');
    }
    // Lists are joined before the fallback because toString gives an empty text for a list of
    // several strings. A plain string also passes here, as a list of one, and comes out unchanged.
    if (value.canConvert<QStringList>())
        return value.toStringList().join(u", "_s);
    return value.toString();
}

bool equalValues(Document::Field field, const QVariant &before, const QVariant &after)
{
    // Notes are compared as trimmed plain text, so a difference in markup or outer whitespace
    // alone is no change.
    if (field == Document::NoteField)
        return shown(field, before).trimmed() == shown(field, after).trimmed();
    return Quillery::valueEquals(after, before);
}

// The values a user gave the record: the bibliographic fields and the few above them. Neither
// format holds the key a BibTeX file cites a record by, nor the words of its entry type.
bool counted(Document::Field field)
{
    switch (field) {
    case Document::TypeField:
    case Document::AbstractField:
    case Document::AuthorsField:
    case Document::KeywordsField:
    case Document::NoteField:
    case Document::TagsField:
    case Document::TitleField:
        return true;
    case Document::CitationKeyField:
    case Document::SourceTypeField:
        return false;
    default:
        // Both ends are exclusive. A field added to the enum between these two markers is counted
        // without a change here.
        return field > Document::EditableSeparatorField && field < Document::LastField;
    }
}

// The title that names a record in the changes, with its type.
QString titleOf(const Document::Pointer &document)
{
    return u"%1 [%2]"_s.arg(document->fieldValue<QString>(Document::TitleField),
        QString::fromLatin1(QMetaEnum::fromType<Document::Type>().valueToKey(document->type())));
}

// Runs one program with its standard output into a file; an empty text when it went well.
QString runTool(const QString &program, const QStringList &arguments, const QString &output)
{
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        return program + u" is not installed"_s;
    QProcess process;
    process.setStandardOutputFile(output);
    process.start(path, arguments);
    // Also false when the program could not be started. After ten minutes the return destroys the
    // QProcess, which kills a child still running.
    if (!process.waitForFinished(10 * 60 * 1000))
        return program + u" did not finish"_s;
    // The exit code means something only after a normal exit, so a crash is tested first. Of the
    // error output the last 2000 characters are kept, where the final message stands.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return program + u": "_s + QString::fromUtf8(process.readAllStandardError()).right(2000);
    return QString();
}

} // namespace

QList<Document::Pointer> ReferenceFormatRoundTrip::readBibtex(const QString &path)
{
    BibtexImportPlugin plugin;
    return importFile(plugin, path);
}

ReferenceFormatRoundTrip::Result ReferenceFormatRoundTrip::run(
    const QList<Document::Pointer> &documents, Format format, const QString &workFolder,
    const QString &baseName, bool withBibutils)
{
    Result result;
    // Set before the export, so that a file that cannot be opened for writing still reports its
    // documents, with no values and nothing read back.
    result.documents = int(documents.size());
    const bool ris = format == Format::Ris;
    const QString exported = QDir(workFolder).filePath(baseName + (ris ? u".ris"_s : u".xml"_s));
    {
        // The block ends the life of the file before it is read: its destructor flushes and closes
        // it, without which the import and bibutils could meet a cut file.
        QFile file(exported);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return result;
        if (ris) {
            RisExportPlugin().exportDocuments(nullptr, &file, documents, {});
        } else {
            EndnoteXmlExportPlugin plugin;
            plugin.setUrl(QUrl::fromLocalFile(exported));
            plugin.exportDocuments(nullptr, &file, documents, {});
        }
    }
    QList<Document::Pointer> readBack;
    if (ris) {
        RisImportPlugin plugin;
        readBack = importFile(plugin, exported);
    } else {
        EndnoteXmlImportPlugin plugin;
        readBack = importFile(plugin, exported);
    }
    result.readBack = int(readBack.size());

    QList<Document::Pointer> bibutilsBack;
    if (withBibutils) {
        // The first program turns the export into MODS, the second turns that into BibTeX. Each
        // step runs only if the one before gave no error; after a failure bibutilsBack stays empty
        // and bibutilsError holds the reason.
        const QString mods = QDir(workFolder).filePath(baseName + u"-mods.xml"_s);
        const QString bib = QDir(workFolder).filePath(baseName + u"-bibutils.bib"_s);
        // Titles stay whole and characters as they are, so that only the reading differs.
        result.bibutilsError = runTool(
            ris ? u"ris2xml"_s : u"endx2xml"_s, { u"-un"_s, u"-nl"_s, u"-nt"_s, exported }, mods);
        if (result.bibutilsError.isEmpty())
            result.bibutilsError
                = runTool(u"xml2bib"_s, { u"-nl"_s, u"-nb"_s, u"-b"_s, mods }, bib);
        if (result.bibutilsError.isEmpty())
            bibutilsBack = readBibtex(bib);
        result.bibutilsReadBack = int(bibutilsBack.size());
    }

    // Both readers keep the order of the records.
    const QMetaEnum fieldNames = QMetaEnum::fromType<Document::Field>();
    for (qsizetype i = 0; i < documents.size(); ++i) {
        const Document::Pointer &before = documents.at(i);
        // Null when fewer records came back than were written; the values of such a record are
        // then compared with an invalid QVariant and listed as lost.
        const Document::Pointer after = i < readBack.size() ? readBack.at(i) : nullptr;
        const Document::Pointer viaBibutils
            = i < bibutilsBack.size() ? bibutilsBack.at(i) : nullptr;
        QHash<Document::Field, QVariant> fields = before->fields();
        // The type is put in as an int and read through type() on the returned records too, so
        // that it goes through the same comparison and counting as the other fields.
        fields.insert(Document::TypeField, int(before->type()));
        for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
            // Only values the original has are measured; one that an import adds to an empty field
            // is not counted.
            if (!counted(it.key()) || before->isEmptyString(it.value()))
                continue;
            const QVariant value = after
                ? (it.key() == Document::TypeField ? QVariant(int(after->type()))
                                                   : after->fields().value(it.key()))
                : QVariant();
            const QString name = QString::fromLatin1(fieldNames.valueToKey(it.key()));
            // The first use of a name creates its entry with zeros. The reference stays valid
            // because nothing else is inserted into the hash while it is in use. If a record has a
            // title and authors and only the title comes back equal, values grows by two, equal by
            // one, and changes gets one line.
            FieldCount &count = result.fields[name];
            ++count.values;
            ++result.values;
            if (equalValues(it.key(), it.value(), value)) {
                ++count.equal;
                ++result.equal;
            } else {
                // The four texts are filled in by one call of arg, in one pass, so that a "%1"
                // inside a title or value is not taken for a place to fill.
                result.changes.append(u"%1 / %2: %3 => %4"_s.arg(titleOf(before), name,
                        shown(it.key(), it.value()),
                        after ? shown(it.key(), value) : u"(record lost)"_s));
            }
            // Skipped without bibutils, after its failure and for records beyond the end of its
            // list. There is no separate total: bibutilsEqual is a part of the same values.
            if (viaBibutils) {
                const QVariant other = it.key() == Document::TypeField
                    ? QVariant(int(viaBibutils->type()))
                    : viaBibutils->fields().value(it.key());
                if (equalValues(it.key(), it.value(), other)) {
                    ++count.bibutilsEqual;
                    ++result.bibutilsEqual;
                } else {
                    result.bibutilsChanges.append(u"%1 / %2: %3 => %4"_s.arg(titleOf(before),
                        name,
                        shown(it.key(), it.value()), shown(it.key(), other)));
                }
            }
        }
    }
    return result;
}

// Sums numbers only: the lines of changes and the bibutils error stay with the single result. A
// field the total does not know yet starts from zeros.
void ReferenceFormatRoundTrip::add(Result *total, const Result &result)
{
    total->documents += result.documents;
    total->values += result.values;
    total->equal += result.equal;
    total->bibutilsEqual += result.bibutilsEqual;
    total->readBack += result.readBack;
    total->bibutilsReadBack += result.bibutilsReadBack;
    for (auto it = result.fields.cbegin(); it != result.fields.cend(); ++it) {
        FieldCount &count = total->fields[it.key()];
        count.values += it->values;
        count.equal += it->equal;
        count.bibutilsEqual += it->bibutilsEqual;
    }
}
