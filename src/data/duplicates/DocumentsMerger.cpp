#include "DocumentsMerger.h"

#include <shared/NoteFormatter.h>

#include <QDateTime>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

template <typename T> bool mergeLists(const QList<T> &source, QList<T> *target)
{
    bool appended = false;
    for (const T &element : source) {
        if (!target->contains(element)) {
            target->append(element);
            appended = true;
        }
    }
    return appended;
}

bool isPdf(const DocumentFile &file)
{
    const QString path = file.localFile().toString();
    return path.section(u'.', -1).toLower() == u"pdf"_s;
}

// Fields a merge never takes from the duplicates: the new record's own identity and state.
bool isOwnField(int field)
{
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

// Same text, same group; values without a text form (lists, dates) all share one group, so the
// heaviest document's value wins for them.
QByteArray groupKey(Document::Field field, const QVariant &value)
{
    if (field == Document::TypeField)
        return QByteArray::number(value.toInt());
    return value.toByteArray();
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
    if (value.typeId() == qMetaTypeId<QList<QStringList>>())
        return value.value<QList<QStringList>>().isEmpty();
    return false;
}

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
        text += u"</m:bold><m:linebreak />"_s + QString(note).remove(noteTags)
            + u"<m:linebreak /><m:linebreak />"_s;
    }
    text += u"</m:note>"_s;
    return NoteFormatter::format(text);
}

} // namespace

DocumentsMerger::DocumentsMerger(QObject *parent)
    : QObject(parent)
{
}

DocumentsMerger *DocumentsMerger::buildDefault(QObject *parent)
{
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
        if (document && !document->fieldValue<bool>(Document::DeletionPendingField))
            participants.append(document);
    }
    const qsizetype count = participants.size();

    QDateTime added;
    QStringList addedSources, readSources, favouriteSources;
    QList<QUrl> urls;
    QStringList keywords, tags;
    QSet<QString> urlSources, keywordSources, tagSources, fileSources;
    struct CountedFile
    {
        DocumentFile file;
        int count = 0;
    };
    QList<CountedFile> files;
    bool filesAgree = true;
    for (qsizetype i = 0; i < count; ++i) {
        const Document::Pointer &document = participants.at(i);
        const QString uuid = document->uuid();
        const QDateTime documentAdded = document->added();
        if (addedSources.isEmpty() || documentAdded < added) {
            added = documentAdded;
            addedSources = { uuid };
        } else if (documentAdded == added) {
            addedSources.append(uuid);
        }
        if (document->fieldValue<bool>(Document::ReadField))
            readSources.append(uuid);
        if (document->fieldValue<bool>(Document::FavouriteField))
            favouriteSources.append(uuid);
        // The first document's lists are the base: only what later ones add is credited.
        if (mergeLists(document->urls(), &urls) && i > 0)
            urlSources.insert(uuid);
        if (mergeLists(document->keywords(), &keywords) && i > 0)
            keywordSources.insert(uuid);
        if (mergeLists(document->tags(), &tags) && i > 0)
            tagSources.insert(uuid);
        const QList<DocumentFile> documentFiles = document->files();
        for (const DocumentFile &file : documentFiles) {
            const auto known = std::find_if(files.begin(), files.end(),
                [&file](const CountedFile &counted) { return counted.file.hash() == file.hash(); });
            if (known != files.end()) {
                ++known->count;
                continue;
            }
            files.append({ file, 1 });
            fileSources.insert(uuid);
            if (i > 0)
                filesAgree = false;
        }
    }

    Suggestion suggestion;
    suggestion.insert(Document::AddedField, { addedSources, added, true });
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
        std::stable_sort(
            files.begin(), files.end(), [](const CountedFile &a, const CountedFile &b) {
                if (isPdf(a.file) != isPdf(b.file))
                    return isPdf(a.file);
                return a.count > b.count;
            });
        QList<DocumentFile> merged;
        merged.reserve(files.size());
        for (const CountedFile &counted : std::as_const(files))
            merged.append(counted.file);
        suggestion.insert(Document::FilesField,
            { QStringList(fileSources.cbegin(), fileSources.cend()), QVariant::fromValue(merged),
                filesAgree });
    }

    QStringList published, normal;
    for (const Document::Pointer &document : std::as_const(participants))
        (document->privacy() == Document::PublishedDocument ? published : normal)
            .append(document->uuid());
    if (published.size() == count)
        suggestion.insert(Document::PrivacyField,
            { published, QVariant::fromValue(Document::PublishedDocument), true });
    else
        suggestion.insert(Document::PrivacyField,
            { normal, QVariant::fromValue(Document::NormalDocument), normal.size() == count });

    // Notes: one shared note is kept as it is; differing notes are kept all, each under the
    // documents it came from, so that no note is lost.
    QStringList notes, noteSources;
    QHash<QString, QList<int>> notePositions;
    for (qsizetype i = 0; i < count; ++i) {
        const QString note = participants.at(i)->note();
        if (note.isEmpty())
            continue;
        noteSources.append(participants.at(i)->uuid());
        if (!notePositions.contains(note))
            notes.append(note);
        notePositions[note].append(int(i));
    }
    if (notes.size() == 1 && notePositions.value(notes.first()).size() == count)
        suggestion.insert(Document::NoteField, { noteSources, notes.first(), true });
    else if (!notes.isEmpty())
        suggestion.insert(Document::NoteField,
            { noteSources, composedNote(participants, notes, notePositions), false });

    if (count > 0) {
        QList<int> weights;
        QList<QHash<Document::Field, QVariant>> values;
        weights.reserve(count);
        values.reserve(count);
        for (const Document::Pointer &document : std::as_const(participants)) {
            weights.append(weight(document));
            values.append(document->fields());
        }
        for (int f = Document::AddedFieldShort; f < Document::LastField; ++f) {
            const auto field = Document::Field(f);
            if (isOwnField(f) || suggestion.contains(field))
                continue;
            struct Group
            {
                QStringList sources;
                QVariant value;
                int topWeight = 0;
            };
            QHash<QByteArray, Group> groups;
            QList<QByteArray> keys; // in the order the groups were met
            for (qsizetype i = 0; i < count; ++i) {
                const QVariant value = values.at(i).value(field);
                if (isBlank(value))
                    continue;
                const QByteArray key = groupKey(field, value);
                Group &group = groups[key];
                if (group.sources.isEmpty()) {
                    keys.append(key);
                    group.value = value;
                    group.topWeight = weights.at(i);
                } else {
                    group.topWeight = std::max(group.topWeight, weights.at(i));
                }
                group.sources.append(participants.at(i)->uuid());
            }
            if (groups.isEmpty())
                continue;
            const bool unanimous = groups.size() == 1;
            // The heaviest group wins, the first one met among equals. When every document
            // weighs nothing the value most documents share is taken: a merge never drops a
            // value that one of its documents holds.
            const Group *best = nullptr;
            const Group *mostShared = nullptr;
            qsizetype bestScore = 0;
            for (const QByteArray &key : std::as_const(keys)) {
                const Group &group = groups[key];
                // A generic type is only a guess: any real type beats it.
                if (field == Document::TypeField && !unanimous
                    && group.value.toInt() == Document::Generic)
                    continue;
                const qsizetype score = group.sources.size() * group.topWeight;
                if (score > bestScore) {
                    best = &group;
                    bestScore = score;
                }
                if (!mostShared || group.sources.size() > mostShared->sources.size())
                    mostShared = &group;
            }
            if (!best)
                best = mostShared;
            suggestion.insert(field,
                best ? MergedField { best->sources, best->value, unanimous }
                     : MergedField { {}, {}, unanimous });
        }
    }
    suggestion.insert(Document::ImporterField,
        { {}, QVariant::fromValue(Document::MergedDocumentsImporter), false });
    return suggestion;
}

Document::Pointer DocumentsMerger::mergedDocument(const Suggestion &suggestion)
{
    Document::Pointer document = Document::create();
    for (auto it = suggestion.cbegin(); it != suggestion.cend(); ++it) {
        if (!it.value().value.isNull())
            document->setFieldValue(it.key(), it.value().value);
    }
    return document;
}
