// Reads any bytes as a BibTeX file through the import plug-in, as File › Import reads one:
// string macros, crossref parents and biblatex data containers included. The import must end
// (big files too), give one document for each entry that is a work, in the file's order, and
// give a child the title and people its parent or its data containers hold when it has no
// such field.

#include "BibtexEntries.h"
#include "RoundTripCheck.h"

#include <importExport/BibtexImportPlugin.h>
#include <importExport/BibtexParser.h>

#include <QBuffer>
#include <QHash>
#include <QSet>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// Entries that stand for no work of their own: data containers and sets.
bool isWork(const BibtexParser::Entry &entry)
{
    return entry.type != "xdata"_L1 && entry.type != "set"_L1 && entry.type != "ieeetranbstctl"_L1;
}

bool hasText(const QString &text)
{
    return !text.trimmed().isEmpty();
}

[[noreturn]] void fail(const char *what, const BibtexParser::Entry &entry)
{
    std::fprintf(stderr, "%s (entry \"%s\" of type \"%s\")\n", what,
        RoundTripCheck::visible(entry.key).constData(),
        RoundTripCheck::visible(entry.type).constData());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The reader looks up settings (and so the data folders) on the way.
    RoundTripCheck::ensureApplicationWithSettings("fuzzBibtexImport");

    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const QList<Document::Pointer> documents
        = RoundTripCheck::readThroughImportJob<BibtexImportPlugin>(input);
    const QList<BibtexParser::Entry> entries = readBibtexEntries(input);
    QList<BibtexParser::Entry> works;
    for (const BibtexParser::Entry &entry : entries) {
        if (isWork(entry))
            works.append(entry);
    }
    if (documents.size() != works.size()) {
        std::fprintf(stderr, "%lld documents of %lld works\n", qlonglong(documents.size()),
            qlonglong(works.size()));
        std::abort();
    }
    for (const Document::Pointer &document : documents) {
        if (!document) {
            std::fprintf(stderr, "a null document\n");
            std::abort();
        }
    }

    // Where each key leads is plain only when no two entries share one, in any letter case,
    // and no parent or container leads on: those are left out.
    QHash<QString, qsizetype> indexOfKey;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QString key = entries.at(i).key.toCaseFolded();
        if (indexOfKey.contains(key))
            return 0;
        indexOfKey.insert(key, i);
    }
    const auto leadsOn = [](const BibtexParser::Entry &entry) {
        return !entry.value(u"crossref"_s).isEmpty() || !entry.value(u"xdata"_s).isEmpty();
    };
    for (qsizetype i = 0; i < works.size(); ++i) {
        const BibtexParser::Entry &child = works.at(i);
        QList<const BibtexParser::Entry *> sources;
        const QString parentKey = child.value(u"crossref"_s).toCaseFolded();
        if (!parentKey.isEmpty() && indexOfKey.contains(parentKey))
            sources.append(&entries.at(indexOfKey.value(parentKey)));
        // No container is named by an empty piece: an entry without a key is nobody's.
        const QStringList containerKeys = child.value(u"xdata"_s).split(u',');
        for (const QString &key : containerKeys) {
            if (key.trimmed().isEmpty())
                continue;
            const auto found = indexOfKey.constFind(key.trimmed().toCaseFolded());
            if (found != indexOfKey.cend() && entries.at(*found).type == "xdata"_L1)
                sources.append(&entries.at(*found));
        }
        bool plain = true;
        for (const BibtexParser::Entry *source : std::as_const(sources))
            plain = plain && source != &child && !leadsOn(*source);
        if (sources.isEmpty() || !plain)
            continue;
        const Document::Pointer &document = documents.at(i);
        bool title = hasText(child.value(u"title"_s));
        bool people = !child.authors().isEmpty();
        // A field the child holds, even empty, is its own.
        for (const BibtexParser::Entry *source : std::as_const(sources)) {
            title = title
                || (!child.fields.contains(u"title"_s) && hasText(source->value(u"title"_s)));
            people = people
                || (!child.fields.contains(u"author"_s) && !source->authors().isEmpty());
        }
        if (title && !hasText(document->fieldValue<QString>(Document::TitleField)))
            fail("a title is lost", child);
        if (people && document->authors().isEmpty())
            fail("the authors are lost", child);
    }
    return 0;
}
