/*
 * Works out, field by field, how several duplicates become one record. suggestMerge first drops
 * documents that cannot take part, then applies special rules to dates, flags, lists, files,
 * privacy, people and notes, and lets a weighted vote settle the fields that are left. Each entry
 * of the result carries the value, the UUIDs behind it and a flag telling whether it can stand
 * without review. mergedDocument then turns such a suggestion into a new record. The weights set
 * by buildDefault are the only state the vote depends on.
 */
#include "DocumentsMerger.h"

#include <data/records/DocumentValueComparison.h>
#include <shared/DateTime.h>
#include <shared/DateUtils.h>
#include <shared/NoteFormatter.h>

#include <QDateTime>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Judged by the text after the last dot in any letter case, so "a.PDF" counts. The content is not
// looked at, and a file with an empty path is no PDF.
bool isPdf(const DocumentFile &file)
{
    const QString path = file.localFile().toString();
    return path.section(u'.', -1).toLower() == u"pdf"_s;
}

// Fields a merge never takes from the duplicates: the new record's own identity and state.
bool isOwnField(int field)
{
    // suggestMerge sets the importer itself at its end; the other fields listed here get no entry,
    // so the new record keeps what it was created with.
    switch (field) {
    case Document::ConfirmedField:
    case Document::DeduplicatedField:
    case Document::DeletionPendingField:
    case Document::UuidField:
    case Document::ImporterField:
        return true;
    default:
        return false;
    }
}

// A value that says nothing: absent, or an empty text or list. It takes no part, so that an
// empty value of one document never wins over what another holds.
bool isBlank(const QVariant &value)
{
    if (value.isNull())
        return true;
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString().isEmpty();
    case QMetaType::QStringList:
        return value.toStringList().isEmpty();
    case QMetaType::QVariantList:
        return value.toList().isEmpty();
    default:
        break;
    }
    // The id of this list type is not a compile-time constant, so it cannot be a case label above.
    if (value.typeId() == qMetaTypeId<QList<QStringList>>())
        return value.value<QList<QStringList>>().isEmpty();
    // Numbers and booleans count as content, so 0 and false take part in the vote.
    return false;
}

// Each distinct note gets a heading naming its holders, numbered from 1 by their place in
// documents: a note held by the first and third reads "From Duplicate 1 ..." and "And Duplicate 3
// ...". The positions must therefore index this same list.
QString composedNote(const QList<Document::Pointer> &documents, const QStringList &notes,
    const QHash<QString, QList<int>> &positions)
{
    static const QRegularExpression noteTags(u"</?m:note>"_s);
    QString text = u"<m:note>"_s;
    for (const QString &note : notes) {
        text += u"<p><m:bold>"_s;
        bool first = true;
        for (int position : positions.value(note)) {
            const Document::Pointer &document = documents.at(position);
            text += (first ? u"From"_s : u"And "_s) + u" Duplicate "_s
                + QString::number(position + 1) + u" ( <m:italic>"_s
                + document->fieldValue<QString>(Document::TitleField) + u"</m:italic> - "_s
                + document->peopleLine() + u" )<m:linebreak />"_s;
            first = false;
        }
        // Each note loses its own enclosing tags, since the whole text already stands in one pair.
        // The removal works on a copy because notes is constant.
        text += u"</m:bold><m:linebreak />"_s + QString(note).remove(noteTags)
            + u"<m:linebreak /><m:linebreak />"_s;
    }
    text += u"</m:note>"_s;
    return NoteFormatter::format(text);
}

// Spellings of one person share the surname and the first initial.
QString personKey(const QStringList &person)
{
    // ["John", "Smith"] and ["J.", "Smith"] both give "smith|j". The list must not be empty; the
    // caller skips such persons first. An empty first part gives a null character in place of the
    // initial.
    const QString first = person.first();
    return person.last().toLower() + u'|' + (first.isEmpty() ? QChar(0) : first.at(0).toLower());
}

// An initial ("J." or "J") stands for any longer name part beginning with its letters; the
// parts are compared as text, never read as a pattern.
bool abbreviates(const QString &shorter, const QString &longer)
{
    // Trailing dots go first, so "J." is reduced to "j", which "john" begins with, while "b" from
    // "B." does not match it.
    QString stem = shorter.toLower();
    while (stem.endsWith(u'.'))
        stem.chop(1);
    return longer.toLower().startsWith(stem);
}

} // namespace

DocumentsMerger::DocumentsMerger(QObject *parent)
    : QObject(parent)
{
}

DocumentsMerger *DocumentsMerger::buildDefault(QObject *parent)
{
    // The weights add up per document: a read BibTeX import has 15 + 25 = 40, a confirmed manual
    // entry 50 + 40 = 90.
    auto *merger = new DocumentsMerger(parent);
    merger->m_confirmedWeight = 40;
    merger->m_readWeight = 25;
    merger->m_importerWeights = {
        { Document::ManualImporter, 50 },
        { Document::CiteULikeImporter, 20 },
        { Document::ZoteroImporter, 20 },
        { Document::CrossRefImporter, 20 },
        { Document::BibTeXImporter, 15 },
        { Document::RisImporter, 15 },
        { Document::EndNoteImporter, 15 },
        { Document::PdfImporter, 3 },
        { Document::UnknownImporter, 0 },
        { Document::MigrationImporter, 0 },
    };
    return merger;
}

int DocumentsMerger::weight(const Document::Pointer &document) const
{
    // A missing or non-numeric importer counts as a manual entry, while a numeric one without a
    // weight in the table counts 0.
    const QVariant importer = document->fields().value(Document::ImporterField);
    bool known = false;
    const int importerValue = importer.toInt(&known);
    int total = m_importerWeights.value(
        known ? Document::Importer(importerValue) : Document::ManualImporter, 0);
    if (document->fieldValue<bool>(Document::ReadField))
        total += m_readWeight;
    if (document->fieldValue<bool>(Document::ConfirmedField))
        total += m_confirmedWeight;
    return total;
}

DocumentsMerger::Suggestion DocumentsMerger::suggestMerge(
    const QList<Document::Pointer> &documents) const
{
    QList<Document::Pointer> participants;
    for (const Document::Pointer &document : documents) {
        // Null pointers are dropped here too, so the loops below use the participants without
        // checking. From here on, agreement is measured against the number of participants, not of
        // documents passed in.
        if (document && !document->fieldValue<bool>(Document::DeletionPendingField))
            participants.append(document);
    }
    const qsizetype count = participants.size();

    QDateTime added;
    bool addedKept = false;
    bool addedSelected = true;
    QStringList addedSources, readSources, favouriteSources;
    DateTime accessed;
    QString accessedText;
    QStringList accessedSources;
    QList<QUrl> urls;
    QStringList keywords, tags;
    QSet<QString> urlSources, keywordSources, tagSources, fileSources;
    QList<QPair<DocumentFile, int>> files;
    bool filesAgree = true;
    for (qsizetype i = 0; i < count; ++i) {
        const Document::Pointer &document = participants.at(i);
        const QString uuid = document->uuid();
        const QDateTime documentAdded = document->added();
        if (!addedKept || documentAdded < added) {
            added = documentAdded;
            addedSources = { uuid };
            addedKept = true;
            addedSelected = false;
        } else if (documentAdded == added) {
            addedSources.append(uuid);
        }
        if (document->fieldValue<bool>(Document::ReadField))
            readSources.append(uuid);
        if (document->fieldValue<bool>(Document::FavouriteField))
            favouriteSources.append(uuid);

        // The earliest of the most complete dates wins.
        const QString accessedValue = document->fieldValue<QString>(Document::DateAccessedField);
        const DateTime documentAccessed = DateUtils::fromFreeText(accessedValue);
        // Completeness is compared before the date itself, so a full date from 2012 is preferred
        // to a bare 2010. Among equally complete dates the earlier one replaces the kept one, and
        // an equal one only adds its document as a source.
        if (documentAccessed.completeness() > accessed.completeness()
            || (documentAccessed.completeness() == accessed.completeness()
                && documentAccessed.cmp(accessed) < 0)) {
            accessed = documentAccessed;
            accessedText = accessedValue;
            accessedSources = { uuid };
        } else if (documentAccessed.completeness() == accessed.completeness()
            && documentAccessed.completeness() > 0 && documentAccessed.cmp(accessed) == 0) {
            accessedSources.append(uuid);
        }

        // The first document's lists are the base: only what later ones add is credited.
        bool appended = false;
        // mergeLists resets the flag on each call, so one variable serves all three lists.
        mergeLists(document->urls(), urls, &appended);
        if (appended && i > 0)
            urlSources.insert(uuid);
        mergeLists(document->keywords(), keywords, &appended);
        if (appended && i > 0)
            keywordSources.insert(uuid);
        mergeLists(document->tags(), tags, &appended);
        if (appended && i > 0)
            tagSources.insert(uuid);
        const QList<DocumentFile> documentFiles = document->files();
        for (const DocumentFile &file : documentFiles) {
            const auto known = std::find_if(
                files.begin(), files.end(), [&file](const QPair<DocumentFile, int> &counted) {
                    return counted.first.hash() == file.hash();
                });
            if (known != files.end()) {
                // Counts how often this content was met, which the sort below uses to put widely
                // held files first.
                ++known->second;
                // A file taken off the first document and still held by this one is kept as
                // this one holds it: the merge drops files that are taken off.
                if (known->first.isUnlinked() && !file.isUnlinked())
                    known->first = file;
                continue;
            }
            // Unlike the lists above, files credit the first document as well. The agreement flag
            // is cleared only when a later document brings content not met before.
            files.append({ file, 1 });
            fileSources.insert(uuid);
            if (i > 0)
                filesAgree = false;
        }
    }

    Suggestion suggestion;
    suggestion.insert(Document::AddedField, { addedSources, added, addedSelected });
    // One document that is read or a favourite is enough to make the merged value true, but it is
    // preselected only when every participant has it.
    suggestion.insert(
        Document::ReadField, { readSources, !readSources.isEmpty(), readSources.size() == count });
    suggestion.insert(Document::FavouriteField,
        { favouriteSources, !favouriteSources.isEmpty(), favouriteSources.size() == count });
    if (!urls.isEmpty())
        suggestion.insert(Document::UrlsField,
            { QStringList(urlSources.cbegin(), urlSources.cend()), QVariant::fromValue(urls),
                true });
    if (!keywords.isEmpty())
        suggestion.insert(Document::KeywordsField,
            { QStringList(keywordSources.cbegin(), keywordSources.cend()), keywords, true });
    if (!tags.isEmpty())
        suggestion.insert(Document::TagsField,
            { QStringList(tagSources.cbegin(), tagSources.cend()), tags, true });
    if (!files.isEmpty()) {
        // The sort must be stable: files of the same kind and count keep the order in which they
        // were met.
        std::stable_sort(files.begin(), files.end(), documentFilesComparator);
        QList<DocumentFile> merged;
        merged.reserve(files.size());
        for (const auto &counted : std::as_const(files))
            merged.append(counted.first);
        suggestion.insert(Document::FilesField,
            { QStringList(fileSources.cbegin(), fileSources.cend()), QVariant::fromValue(merged),
                filesAgree });
    }
    if (accessed.completeness() > 0)
        suggestion.insert(Document::DateAccessedField,
            { accessedSources, accessedText, accessedSources.size() == count });

    QStringList published, normal;
    // One document that is not published is enough to make the merged one normal, and the sources
    // then name only those documents.
    for (const Document::Pointer &document : std::as_const(participants))
        (document->privacy() == Document::PublishedDocument ? published : normal)
            .append(document->uuid());
    if (published.size() == count)
        suggestion.insert(Document::PrivacyField,
            { published, QVariant::fromValue(Document::PublishedDocument), true });
    else
        suggestion.insert(Document::PrivacyField,
            { normal, QVariant::fromValue(Document::NormalDocument), normal.size() == count });

    for (const Document::Field field : { Document::AuthorsField, Document::TranslatorsField }) {
        QStringList sources;
        bool selected = true;
        const QList<QStringList> persons
            = getMergedPersons(field, participants, &selected, &sources);
        if (!persons.isEmpty())
            suggestion.insert(field, { sources, QVariant::fromValue(persons), selected });
    }

    QStringList noteSources;
    bool noteSelected = true;
    const QString note = getMergedNotes(participants, &noteSelected, &noteSources);
    if (!note.isEmpty()) {
        suggestion.insert(Document::NoteField, { noteSources, note, noteSelected });
        // A note read from a BibTeX note field, taken unchanged, keeps the mark by which the
        // BibTeX export writes it back there.
        for (const Document::Pointer &document : std::as_const(participants)) {
            const QString mark = document->fieldValue<QString>(Document::BibtexNoteField);
            if (!mark.isEmpty() && document->fieldValue<QString>(Document::NoteField) == note) {
                suggestion.insert(Document::BibtexNoteField, { { document->uuid() }, mark, true });
                break;
            }
        }
    }

    if (count > 0) {
        QList<int> weights;
        QList<QHash<Document::Field, QVariant>> values;
        weights.reserve(count);
        values.reserve(count);
        // Weights and fields are fetched once per document, because the loop below visits every
        // document again for each field.
        for (const Document::Pointer &document : std::as_const(participants)) {
            weights.append(weight(document));
            values.append(document->fields());
        }
        struct Group
        {
            QStringList sources;
            QVariant value;
            int topWeight = 0;
        };
        QList<Group> groups;
        for (int f = Document::AddedFieldShort; f < Document::LastField; ++f) {
            const auto field = Document::Field(f);
            // Fields settled by a rule above are skipped, so those rules have to run before this
            // vote. A list that came out empty has no entry yet and gets a null one here.
            if (isOwnField(f) || suggestion.contains(field))
                continue;
            // Equal values as the rest of the program compares them: lists and dates by their
            // content, texts in full.
            groups.clear();
            for (qsizetype i = 0; i < count; ++i) {
                const QVariant value = values.at(i).value(field);
                if (isBlank(value))
                    continue;
                // Groups documents by value. Types are compared as numbers, so the same type
                // matches whether it is held as an enum or as an integer.
                auto group = std::find_if(groups.begin(), groups.end(), [&](const Group &known) {
                    return field == Document::TypeField ? known.value.toInt() == value.toInt()
                                                        : Quillery::valueEquals(known.value, value);
                });
                if (group == groups.end()) {
                    // Appending may move the groups and leave the iterator invalid, so it is not
                    // used again after this.
                    groups.append({ { participants.at(i)->uuid() }, value, weights.at(i) });
                    continue;
                }
                group->sources.append(participants.at(i)->uuid());
                // The group counts with its heaviest member, not with the sum of its members.
                group->topWeight = std::max(group->topWeight, weights.at(i));
            }
            if (groups.isEmpty()) {
                // The field still gets an entry, with a null value that mergedDocument leaves out.
                suggestion.insert(field, { {}, {}, false });
                continue;
            }
            const bool unanimous = groups.size() == 1;
            // The heaviest group wins, the first one met among equals. When every document
            // weighs nothing the value most documents share is taken: a merge never drops a
            // value that one of its documents holds.
            const Group *best = nullptr;
            const Group *mostShared = nullptr;
            qsizetype bestScore = 0;
            for (const Group &group : std::as_const(groups)) {
                // A generic type is only a guess: any real type beats it.
                if (field == Document::TypeField && !unanimous
                    && group.value.toInt() == Document::Generic)
                    continue;
                // Two unread BibTeX imports that agree score 2 * 15 = 30 and lose to a single
                // confirmed CrossRef import with 1 * (20 + 40) = 60. Only a score above zero can
                // win, and the strict comparison keeps the first of equal groups.
                const qsizetype score = group.sources.size() * group.topWeight;
                if (score > bestScore) {
                    best = &group;
                    bestScore = score;
                }
                if (!mostShared || group.sources.size() > mostShared->sources.size())
                    mostShared = &group;
            }
            // Reached when no score is above zero, as with a merger built without buildDefault,
            // whose weights run from 0 down to -2.
            if (!best)
                best = mostShared;
            suggestion.insert(field,
                best ? MergedField { best->sources, best->value, unanimous }
                     : MergedField { {}, {}, unanimous });
        }
    }
    // Whatever the duplicates came from, the result is marked as a merge.
    suggestion.insert(Document::ImporterField,
        { {}, QVariant::fromValue(Document::MergedDocumentsImporter), false });
    return suggestion;
}

// Works in three steps: collect the spellings of each person under a key while building the common
// order, fold each person's spellings into one, then credit the documents that list the outcome
// exactly. The selected flag is only cleared, never set, so the caller has to start it as true.
QList<QStringList> DocumentsMerger::getMergedPersons(Document::Field field,
    const QList<Document::Pointer> &documents, bool *selected, QStringList *sources)
{
    QHash<QString, QList<QStringList>> spellings;
    QStringList order;
    QSet<QString> ordered;
    // The documents that list each spelling, in document order.
    QHash<QStringList, QList<qsizetype>> listedBy;
    for (qsizetype d = 0; d < documents.size(); ++d) {
        const QList<QStringList> persons = documents.at(d)->fieldValue<QList<QStringList>>(field);
        for (const QStringList &person : persons) {
            // The check on the last entry keeps a document from being recorded twice when it lists
            // the same spelling twice.
            QList<qsizetype> &listing = listedBy[person];
            if (listing.isEmpty() || listing.last() != d)
                listing.append(d);
        }
        int position = 0;
        // Co-authors may share a surname and an initial (Li, Wang, Zhang): the n-th of them in
        // one list is taken as the n-th in another, never as one person.
        QHash<QString, int> occurrences;
        for (const QStringList &person : persons) {
            if (person.isEmpty())
                continue;
            // With ["Wei", "Li"] and ["Wen", "Li"] in one list, the first gets the key "li|w" and
            // the second "li|w|1", so they stay two persons.
            QString key = personKey(person);
            const int occurrence = occurrences[key]++;
            if (occurrence > 0)
                key += u'|' + QString::number(occurrence);
            QList<QStringList> &known = spellings[key];
            // An exact repeat adds nothing, so more than one entry here means that the spellings
            // differ.
            if (!known.contains(person))
                known.append(person);
            if (!ordered.contains(key)) {
                ordered.insert(key);
                // A new person goes in at the place held in their own list: if A, B, C is known
                // and the next document lists A, D, B, C, then D is inserted at index 1 and the
                // order becomes A, D, B, C.
                if (position >= order.size())
                    order.append(key);
                else
                    order.insert(position, key);
            }
            ++position;
        }
    }

    QList<QStringList> merged;
    merged.reserve(order.size());
    for (const QString &key : std::as_const(order)) {
        const QList<QStringList> &known = spellings[key];
        if (known.size() > 1)
            *selected = false;
        // Starts from the first spelling met and lets the later ones fill it out, so the surname
        // keeps the letter case of the first.
        QStringList person = known.first();
        for (qsizetype v = 1; v < known.size(); ++v) {
            const QStringList &spelling = known.at(v);
            // The surname, the last part, is never compared.
            for (qsizetype p = 0; p + 1 < spelling.size(); ++p) {
                // The other spelling has more given names than ours; the extra one goes in just
                // before the surname. ["John", "Smith"] met by ["J.", "A.", "Smith"] keeps "John"
                // over "J." and then gains "A.", giving ["John", "A.", "Smith"].
                if (p >= person.size() - 1) {
                    person.insert(p, spelling.at(p));
                    continue;
                }
                const QString &ours = person.at(p);
                const QString &theirs = spelling.at(p);
                const bool oursShorter = ours.size() <= theirs.size();
                // When one part abbreviates the other the longer one stays; otherwise both are
                // kept, with theirs placed before ours, so no name part is lost.
                if (abbreviates(oursShorter ? ours : theirs, oursShorter ? theirs : ours))
                    person[p] = oursShorter ? theirs : ours;
                else
                    person.insert(p, theirs);
            }
        }
        merged.append(person);
    }

    // Starts from the sources already present, so a document is not named twice. A name put
    // together from two spellings, such as ["John", "A.", "Smith"] above, may match no document's
    // list and then credits nobody.
    QSet<QString> credited(sources->cbegin(), sources->cend());
    for (const QStringList &person : std::as_const(merged)) {
        for (const qsizetype d : listedBy.value(person)) {
            const QString uuid = documents.at(d)->uuid();
            if (!credited.contains(uuid)) {
                credited.insert(uuid);
                sources->append(uuid);
            }
        }
    }
    return merged;
}

// Compares notes as exact text. Every document with a note becomes a source, even when its note
// repeats an earlier one.
QString DocumentsMerger::getMergedNotes(
    const QList<Document::Pointer> &documents, bool *selected, QStringList *sources)
{
    QStringList notes;
    QHash<QString, QList<int>> positions;
    for (qsizetype i = 0; i < documents.size(); ++i) {
        const QString note = documents.at(i)->fieldValue<QString>(Document::NoteField);
        if (note.isEmpty())
            continue;
        sources->append(documents.at(i)->uuid());
        if (!positions.contains(note))
            notes.append(note);
        positions[note].append(int(i));
    }
    if (notes.isEmpty()) {
        *selected = true;
        return {};
    }
    *selected = notes.size() == 1 && positions.value(notes.first()).size() == documents.size();
    // Selected requires that every document holds the note: if two of three share it and the third
    // has none, there is one distinct note but only two positions, so the composed form is used
    // and left for review.
    if (*selected)
        return notes.first();
    return composedNote(documents, notes, positions);
}

QList<DocumentFile> DocumentsMerger::getMergedDocumentFiles(const QList<DocumentFile> &files)
{
    // The first copy of each content, unless it was taken off its document (unlinked) and a
    // later copy is still held: the merge drops files that are taken off, and would so lose a
    // file that another duplicate still has.
    QList<DocumentFile> result;
    // Maps a content hash to its index in result. The indexes stay valid because result only grows
    // at its end or has an entry replaced in place, which also keeps the order of first meeting.
    QHash<QString, qsizetype> positions;
    for (const DocumentFile &file : files) {
        const auto known = positions.constFind(file.hash());
        if (known == positions.cend()) {
            positions.insert(file.hash(), result.size());
            result.append(file);
        } else if (result.at(*known).isUnlinked() && !file.isUnlinked()) {
            result[*known] = file;
        }
    }
    return result;
}

bool documentFilesComparator(const QPair<DocumentFile, int> &a, const QPair<DocumentFile, int> &b)
{
    // Two files of the same kind and count compare false both ways, as the standard sorts require;
    // a file met three times goes before one met once only if both or neither are PDFs.
    if (isPdf(a.first) != isPdf(b.first))
        return isPdf(a.first);
    return a.second > b.second;
}

// Being an ordinary function, it is preferred over the library's template comparison for pairs,
// which would compare the counts as well.
bool operator==(const QPair<DocumentFile, int> &a, const QPair<DocumentFile, int> &b)
{
    return a.first.hash() == b.first.hash();
}

Document::Pointer DocumentsMerger::mergedDocument(const Suggestion &suggestion)
{
    Document::Pointer document = Document::create();
    // The hash is walked in no fixed order, so no field may rely on another having been set before
    // it. Only null values are left out: a chosen false, as for an unread document, is written.
    for (auto it = suggestion.cbegin(); it != suggestion.cend(); ++it) {
        if (!it.value().value.isNull())
            document->setFieldValue(it.key(), it.value().value);
    }
    return document;
}
