/*
 * Builds usage events and hands them to an EventLog. The simpler functions pass one event type and
 * a list of key and value pairs to the file-local record(), which creates the event and stores it.
 * Events that need a loop, a shared base or file details are put together with
 * recordWithDocuments, mergeEvent or addPdfInformationToEvent. No state is kept between calls, and
 * with a null log nothing is recorded.
 */
#include "EventUtils.h"

#include <localData/EventLog.h>
#include <shared/DebugLog.h>
#include <shared/GlobalSettings.h>

#include <QMetaEnum>

using namespace Qt::StringLiterals;

namespace EventUtils {

namespace {

// Attributes are added in the order of the list. The default empty list gives an event that
// carries its type alone, as for CitationEditorOk.
void record(EventLog *log, Event::Type type,
    std::initializer_list<QPair<Event::Attribute, QVariant>> attributes = {})
{
    LOG_ASSERT(log, return );
    Event event(type);
    for (const auto &attribute : attributes)
        event.addAttribute(attribute.first, attribute.second);
    log->recordEvent(event);
}

// Lets callers pass a null document: the event is still recorded, with a null string as its
// document id.
QString documentUuid(const Document *document)
{
    return document ? document->uuid() : QString();
}

// Builds a single event for the whole list, not one per document. With two documents, addAttribute
// runs once for the first attribute and then twice for DocumentId, in list order; an empty list
// still gives an event with the first attribute.
void recordWithDocuments(EventLog *log, Event::Type type, Event::Attribute first,
    const QString &value, const QList<Document::Pointer> &documents)
{
    LOG_ASSERT(log, return );
    Event event(type);
    event.addAttribute(first, value);
    for (const Document::Pointer &document : documents)
        event.addAttribute(Event::DocumentId, documentUuid(document.data()));
    log->recordEvent(event);
}

// Common base of the three merge events, so that they carry the same attributes. The source ids
// become one text joined by commas without escaping: a and b give "a,b", and an empty list gives
// an empty text.
Event mergeEvent(
    Event::Type type, const QString &documentId, const QStringList &sourceIds, bool manual)
{
    Event event(type);
    event.addAttribute(Event::DocumentId, documentId);
    event.addAttribute(Event::SourcesIds, sourceIds.join(u','));
    event.addAttribute(Event::ManualMerge, manual);
    return event;
}

} // namespace

void registerEvent(EventLog *log, const Event &event)
{
    LOG_ASSERT(log, return );
    log->recordEvent(event);
}

// Fills in the given event but does not record it; the caller does that afterwards, as
// recordOpenPdfFolder does. Without a file the FileHash attribute is left out rather than stored
// empty.
void addPdfInformationToEvent(Event &event, const QString &documentId, const DocumentFile *file)
{
    event.addAttribute(Event::DocumentId, documentId);
    if (file)
        event.addAttribute(Event::FileHash, file->hash());
}

void recordApplicationStartupEvent(EventLog *log, const QRect &screen)
{
    // A screen of 1920 by 1080 is recorded as "1920x1080"; the position of the rectangle is not
    // used.
    record(log, Event::StartApplication,
        { { Event::ScreenResolution, u"%1x%2"_s.arg(screen.width()).arg(screen.height()) } });
}

void recordCloseApplicationEvent(EventLog *log, const QString &size)
{
    record(log, Event::CloseApplication, { { Event::WindowSize, size } });
}

void recordQuilleryFocusChange(EventLog *log, bool focusIn)
{
    record(log, focusIn ? Event::QuilleryFocusIn : Event::QuilleryFocusOut);
}

void recordSwitchToMainTabEvent(EventLog *log)
{
    record(log, Event::SwitchToMainWindowTab);
}

void recordChangeFolderGroup(
    EventLog *log, bool isGroup, quint64 groupRemoteId, const QString &name)
{
    // The two cases differ in event type, not in a flag. For the library the remote id is ignored.
    if (isGroup)
        record(log, Event::SelectGroup,
            { { Event::GroupRemoteId, QVariant::fromValue(groupRemoteId) },
                { Event::Name, name } });
    else
        record(log, Event::SelectLibrary, { { Event::Name, name } });
}

void registerStartApplicationSettingsView(
    EventLog *log, const QString &selectedView, const QString &styleId)
{
    record(log, Event::StartApplicationSettingsView,
        { { Event::SelectedView, selectedView }, { Event::StyleId, styleId } });
}

void recordSettingChanged(EventLog *log, Settings::Key key, const QVariant &value)
{
    // The enumerator's name (General_RecentlyAddedDays), not the stored path.
    const QString keyName
        = QString::fromLatin1(QMetaEnum::fromType<Settings::Key>().valueToKey(key));
    // For a number that is not an enumerator of Settings::Key, valueToKey returns null and the
    // name becomes a null string; the event is recorded all the same.
    record(log, Event::SettingChanged,
        { { Event::SettingKey, keyName }, { Event::SettingValue, value } });
}

// Reads the setting at the moment of the call, so call it after the new value has been stored, or
// the event carries the previous one. The value goes through toString(): a boolean true is
// recorded as the text "true".
void recordSettingChanged(EventLog *log, Settings::Key key)
{
    recordSettingChanged(log, key, Settings::global()->value(key).toString());
}

void recordWidgetViewed(EventLog *log, const QString &name)
{
    record(log, Event::WidgetViewed, { { Event::Name, name } });
}

// Records what it is given without comparing before and after, so the caller decides whether a
// change took place. The field is stored by the name from Document::nameFromField, not by its
// number.
void registerDocumentFieldChange(EventLog *log, const Document::Pointer &document,
    const QString &changeReason, Document::Field field, const QVariant &before,
    const QVariant &after)
{
    record(log, Event::DocumentModified,
        { { Event::DocumentId, documentUuid(document.data()) }, { Event::Original, before },
            { Event::Modified, after }, { Event::Field, Document::nameFromField(field) },
            { Event::ChangeReason, changeReason } });
}

void recordOpenPdfFolder(EventLog *log, const Document::Pointer &document, const DocumentFile &file)
{
    LOG_ASSERT(log, return );
    // Assembled here rather than through record(), because addPdfInformationToEvent fills an
    // existing event. The file is a reference, so its hash is always added.
    Event event(Event::OpenContainingFolder);
    addPdfInformationToEvent(event, documentUuid(document.data()), &file);
    log->recordEvent(event);
}

void recordViewCatalog(EventLog *log, Document *document)
{
    record(log, Event::ViewCatalog, { { Event::DocumentId, documentUuid(document) } });
}

void recordSendDocumentsToTextProcessor(
    EventLog *log, const QString &textProcessor, const QList<Document::Pointer> &documents)
{
    recordWithDocuments(
        log, Event::SendDocumentsToTextProcessor, Event::TextProcessor, textProcessor, documents);
}

void recordCopyCitations(
    EventLog *log, const QString &styleId, const QList<Document::Pointer> &documents)
{
    recordWithDocuments(log, Event::CopyCitations, Event::StyleId, styleId, documents);
}

void recordRefreshDocumentsTextProcessor(EventLog *log, int count, const QString &styleId)
{
    record(log, Event::RefreshDocumentsTextProcessor,
        { { Event::DocumentsCount, count }, { Event::StyleId, styleId } });
}

void recordCitationEditorOk(EventLog *log)
{
    record(log, Event::CitationEditorOk);
}

void recordCitationEditorCancel(EventLog *log)
{
    record(log, Event::CitationEditorCancel);
}

void recordCitationEditorBringQuillery(EventLog *log)
{
    record(log, Event::CitationEditorBringQuillery);
}

void recordSuggestedPdfImport(EventLog *log, int added, int ignored, bool dontAskAgain)
{
    record(log, Event::SuggestedPdfImport,
        { { Event::DocumentsAddedCount, added }, { Event::DocumentsIgnoredCount, ignored },
            { Event::DontAskAgainChecked, dontAskAgain } });
}

void recordNotADuplicate(
    EventLog *log, const QString &documentId, const QStringList &sourceIds, bool manual)
{
    registerEvent(log, mergeEvent(Event::DocumentNotADuplicate, documentId, sourceIds, manual));
}

void recordUndoMergeEvent(
    EventLog *log, const QString &documentId, const QStringList &sourceIds, bool manual)
{
    registerEvent(log, mergeEvent(Event::DocumentsUndoMerge, documentId, sourceIds, manual));
}

// Writes one event per field whose value did not come from the merge suggestion. With three
// fields, one of them marked MergeSuggestedSource, two events are recorded. With all three so
// marked, or with an empty map, the common event is recorded once, so that the merge still shows
// in the log. QMap iterates in key order, so the events follow the order of Document::Field.
void recordMergeEvent(EventLog *log, const QString &documentId, const QStringList &sourceIds,
    const MergedFields &fields, bool manual)
{
    LOG_ASSERT(log, return );
    const Event common = mergeEvent(Event::DocumentsMerge, documentId, sourceIds, manual);
    const QMetaEnum sources = QMetaEnum::fromType<Document::FieldSource>();
    bool recorded = false;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        if (it.value().first == Document::MergeSuggestedSource)
            continue;
        // Each field starts from a fresh copy of the common event; adding to one shared event
        // would carry the attributes of earlier fields into later ones.
        Event event(common);
        event.addAttribute(Event::Field, Document::nameFromField(it.key()));
        event.addAttribute(
            Event::FieldSource, QString::fromLatin1(sources.valueToKey(it.value().first)));
        event.addAttribute(Event::Original, it.value().second);
        log->recordEvent(event);
        recorded = true;
    }
    if (!recorded)
        log->recordEvent(common);
}

void recordQuilleryLinkClicked(EventLog *log, const QUrl &url, const QString &trackingCode)
{
    record(log, Event::QuilleryLinkClick,
        { { Event::Url, url.toString() }, { Event::TrackingCode, trackingCode } });
}

void recordInactivityPeriod(EventLog *log, int seconds)
{
    record(log, Event::InactivityPeriod, { { Event::InactivityPeriodSeconds, seconds } });
}

void recordRecommendedDocumentAccept(EventLog *log, const QString &documentId)
{
    record(log, Event::RecommendedDocumentAccept, { { Event::DocumentId, documentId } });
}

void recordSpeechBubblesScenarioStatus(
    EventLog *log, const QString &id, const QString &status, int progress)
{
    // Zero counts as known progress: 0 is stored as Progress 0, while -1 gives an event with Id
    // and Status only.
    if (progress >= 0)
        record(log, Event::SpeechBubblesScenarioStatus,
            { { Event::Id, id }, { Event::Status, status }, { Event::Progress, progress } });
    else
        record(log, Event::SpeechBubblesScenarioStatus,
            { { Event::Id, id }, { Event::Status, status } });
}

void recordCatalogSearchExecuted(
    EventLog *log, const QString &query, int count, const QString &errorMessage)
{
    // The error text decides the case. A failed search carries the message and no count, so it can
    // be told from a search that found 0 documents.
    if (!errorMessage.isEmpty())
        record(log, Event::CatalogSearchExecuted,
            { { Event::SearchQuery, query }, { Event::ErrorMessage, errorMessage } });
    else
        record(log, Event::CatalogSearchExecuted,
            { { Event::SearchQuery, query }, { Event::Count, count } });
}

void recordCatalogSearchResultsExamined(EventLog *log, const QString &query, int count, int added)
{
    record(log, Event::CatalogSearchResultsExamined,
        { { Event::SearchQuery, query }, { Event::Count, count },
            { Event::DocumentsAddedCount, added } });
}

void recordCatalogSearchMoreResults(EventLog *log, const QString &query)
{
    record(log, Event::CatalogSearchMoreResults, { { Event::SearchQuery, query } });
}

void recordCatalogSearchAdded(EventLog *log, const QString &query, const QString &folder, int index,
    const QString &method, const QString &id, const QString &fileHash)
{
    record(log, Event::CatalogSearchAddedDocument,
        { { Event::SearchQuery, query }, { Event::Folder, folder }, { Event::Index, index },
            { Event::Method, method }, { Event::Id, id }, { Event::FileHash, fileHash } });
}

void recordRelatedDocsExecuted(
    EventLog *log, const QString &id, int inputCount, int count, const QString &errorMessage)
{
    // Same choice as in recordCatalogSearchExecuted, but InputCount is kept in both cases.
    if (!errorMessage.isEmpty())
        record(log, Event::RelatedDocsExecuted,
            { { Event::Id, id }, { Event::InputCount, inputCount },
                { Event::ErrorMessage, errorMessage } });
    else
        record(log, Event::RelatedDocsExecuted,
            { { Event::Id, id }, { Event::InputCount, inputCount }, { Event::Count, count } });
}

void recordRelatedDocsResultsExamined(EventLog *log, const QString &id, int count, int added)
{
    record(log, Event::RelatedDocsResultsExamined,
        { { Event::Id, id }, { Event::Count, count }, { Event::DocumentsAddedCount, added } });
}

void recordRelatedDocsAdded(EventLog *log, const QString &id, const QString &folder, int added,
    const QString &indexes, const QString &method)
{
    // The indexes arrive as ready text and are stored as they are, unlike the source ids of a
    // merge, which are joined in this file.
    record(log, Event::RelatedDocsAdded,
        { { Event::Id, id }, { Event::Folder, folder }, { Event::DocumentsAddedCount, added },
            { Event::Indexes, indexes }, { Event::Method, method } });
}

} // namespace EventUtils
