/*
 * Imports a .bib file, exports the documents, lets biber rewrite the export, imports the result
 * and tallies which field values survived. Entries of the two imports are paired by citation key,
 * and the comparison walks the fields of the first import, so a value that turns up only in the
 * second is not counted. A failure to write the export ends the run early, while a biber error
 * ends it only when there is no rewritten file to compare.
 */
#include "BibtexRoundTrip.h"

#include <data/records/DocumentValueComparison.h>
#include <importExport/BibtexExportPlugin.h>
#include <importExport/BibtexImportPlugin.h>
#include <shared/NoteFormatter.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMetaEnum>
#include <QProcess>

using namespace Qt::StringLiterals;

namespace {

QList<Document::Pointer> importFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    BibtexImportPlugin plugin;
    return plugin.importDocuments(nullptr, &file);
}

// What the user reads of a value: the note as text, people and lists as written out.
QString shown(Document::Field field, const QVariant &value)
{
    if (field == Document::NoteField)
        return NoteFormatter::noteXmlToPlainText(value.toString());
    // Two people held as { Ada, Lovelace } and { Charles, Babbage } read "Ada|Lovelace;
    // Charles|Babbage", so a name split differently shows up as a change.
    if (value.canConvert<QList<QStringList>>()) {
        QStringList people;
        const QList<QStringList> persons = value.value<QList<QStringList>>();
        for (const QStringList &person : persons)
            people.append(person.join(u'|'));
        return people.join(u"; "_s);
    }
    if (value.canConvert<QStringList>())
        return value.toStringList().join(u", "_s);
    return value.toString();
}

} // namespace

BibtexRoundTrip::Result BibtexRoundTrip::run(
    const QString &bibPath, const QString &workFolder, const QString &biberPath)
{
    Result result;
    const QList<Document::Pointer> read = importFile(bibPath);
    result.entries = int(read.size());

    const QString base = QFileInfo(bibPath).completeBaseName();
    const QString exported = QDir(workFolder).filePath(base + u"-export.bib"_s);
    const QString rewritten = QDir(workFolder).filePath(base + u"-biber.bib"_s);
    {
        // The enclosing block ends the file's life before biber starts: its destructor flushes and
        // closes it, so biber reads the whole export.
        QFile file(exported);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            result.biberError = u"cannot write "_s + exported;
            return result;
        }
        BibtexExportPlugin().exportDocuments(nullptr, &file, read, {});
    }
    // A file left by an earlier run would otherwise pass for this run's output in the exists check
    // below.
    QFile::remove(rewritten);
    QProcess biber;
    biber.setWorkingDirectory(workFolder);
    biber.setProcessChannelMode(QProcess::MergedChannels);
    biber.start(biberPath, { u"--tool"_s, u"--output-file"_s, rewritten, exported });
    const bool finished = biber.waitForFinished(20 * 60 * 1000);
    const QString output = QString::fromUtf8(biber.readAll());
    QStringList errors;
    const QStringList lines = output.split(u'\n');
    for (const QString &line : lines) {
        // Error lines count as a failure even when biber exits with 0.
        if (line.contains(u"ERROR - "_s))
            errors.append(line);
    }
    if (!finished || biber.exitCode() != 0 || !errors.isEmpty()) {
        result.biberError = errors.isEmpty() ? output.right(2000) : errors.join(u'\n');
        if (!QFileInfo::exists(rewritten))
            return result;
    }

    QHash<QString, QList<Document::Pointer>> again;
    const QList<Document::Pointer> readAgain = importFile(rewritten);
    for (const Document::Pointer &document : readAgain)
        again[document->fieldValue<QString>(Document::CitationKeyField)].append(document);

    const QMetaEnum fieldNames = QMetaEnum::fromType<Document::Field>();
    for (const Document::Pointer &before : read) {
        const QString key = before->fieldValue<QString>(Document::CitationKeyField);
        // Entries that share a key are matched in file order: the first takes the first one read
        // again, the second the next. A key that did not come back gets an empty list here, and so
        // a null document.
        QList<Document::Pointer> &sameKey = again[key];
        const Document::Pointer after
            = sameKey.isEmpty() ? Document::Pointer() : sameKey.takeFirst();
        const QHash<Document::Field, QVariant> fields = before->fields();
        for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
            switch (it.key()) {
            case Document::UuidField:
            case Document::AddedField:
            case Document::ModifiedField:
            case Document::ImporterField:
            case Document::ConfirmedField:
            case Document::FilesField:
                continue;
            default:
                break;
            }
            if (before->isEmptyString(it.value()))
                continue;
            // Counted before the lookup, so the values of a lost entry weigh in the total too.
            ++result.values;
            const QVariant value = after ? after->fields().value(it.key()) : QVariant();
            // Notes are compared as plain text, so a difference in markup alone counts as equal.
            const bool equal = it.key() == Document::NoteField
                ? shown(it.key(), value) == shown(it.key(), it.value())
                : Quillery::valueEquals(value, it.value());
            if (equal) {
                ++result.equal;
                continue;
            }
            // All four texts go into one arg call, so a "%1" inside a value is not taken for a
            // place marker.
            result.changes.append(u"%1 %2: %3 => %4"_s.arg(key,
                QString::fromLatin1(fieldNames.valueToKey(it.key())), shown(it.key(), it.value()),
                after ? shown(it.key(), value) : u"(entry lost)"_s));
        }
    }
    return result;
}
