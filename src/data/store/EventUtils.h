/*
 * Declares the calls by which the program reports what a user does. The caller passes in the log,
 * so nothing here owns one or looks one up. Actions are given as plain values or documents, and
 * the functions choose the event type and attributes. registerEvent takes a ready event instead,
 * and addPdfInformationToEvent prepares one without recording it.
 */
#pragma once

#include <data/records/Document.h>
#include <data/records/DocumentFile.h>

#include <localData/Event.h>
#include <shared/Settings.h>

#include <QList>
#include <QMap>
#include <QPair>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

// A forward declaration is enough, because the log is passed only as a pointer here.
class EventLog;

// One function per kind of usage event, so that the type and attribute names the web service
// receives are chosen in one place. Each records one event in the given log (merges: one per
// merged field).
namespace EventUtils {

// For each merged field: where its value came from and the value.
using MergedFields = QMap<Document::Field, QPair<Document::FieldSource, QVariant>>;

// For an event the caller has built itself; it goes to the log unchanged.
void registerEvent(EventLog *log, const Event &event);
// file may be null.
void addPdfInformationToEvent(Event &event, const QString &documentId, const DocumentFile *file);

void recordApplicationStartupEvent(EventLog *log, const QRect &screen);
void recordCloseApplicationEvent(EventLog *log, const QString &size);
void recordQuilleryFocusChange(EventLog *log, bool focusIn);
void recordSwitchToMainTabEvent(EventLog *log);
// groupRemoteId is read only when isGroup is true; name is recorded in both cases.
void recordChangeFolderGroup(
    EventLog *log, bool isGroup, quint64 groupRemoteId, const QString &name);
void registerStartApplicationSettingsView(
    EventLog *log, const QString &selectedView, const QString &styleId);
// The caller supplies the value, so this form does not read the settings and works before or after
// the change is stored.
void recordSettingChanged(EventLog *log, Settings::Key key, const QVariant &value);
// With the key's current value in the global settings, as text.
void recordSettingChanged(EventLog *log, Settings::Key key);
void recordWidgetViewed(EventLog *log, const QString &name);
void registerDocumentFieldChange(EventLog *log, const Document::Pointer &document,
    const QString &changeReason, Document::Field field, const QVariant &before,
    const QVariant &after);
void recordOpenPdfFolder(
    EventLog *log, const Document::Pointer &document, const DocumentFile &file);
void recordViewCatalog(EventLog *log, Document *document);
void recordSendDocumentsToTextProcessor(
    EventLog *log, const QString &textProcessor, const QList<Document::Pointer> &documents);
void recordCopyCitations(
    EventLog *log, const QString &styleId, const QList<Document::Pointer> &documents);
void recordRefreshDocumentsTextProcessor(EventLog *log, int count, const QString &styleId);
void recordCitationEditorOk(EventLog *log);
void recordCitationEditorCancel(EventLog *log);
void recordCitationEditorBringQuillery(EventLog *log);
void recordSuggestedPdfImport(EventLog *log, int added, int ignored, bool dontAskAgain);
void recordNotADuplicate(
    EventLog *log, const QString &documentId, const QStringList &sourceIds, bool manual);
void recordUndoMergeEvent(
    EventLog *log, const QString &documentId, const QStringList &sourceIds, bool manual);
// Fields marked Document::MergeSuggestedSource get no event of their own. If that leaves none, one
// event without field details is recorded.
void recordMergeEvent(EventLog *log, const QString &documentId, const QStringList &sourceIds,
    const MergedFields &fields, bool manual);
void recordQuilleryLinkClicked(EventLog *log, const QUrl &url, const QString &trackingCode);
void recordInactivityPeriod(EventLog *log, int seconds);
void recordRecommendedDocumentAccept(EventLog *log, const QString &documentId);
// progress below 0: no Progress attribute.
void recordSpeechBubblesScenarioStatus(
    EventLog *log, const QString &id, const QString &status, int progress);
// A non-empty errorMessage means the search failed, and count is then ignored.
void recordCatalogSearchExecuted(
    EventLog *log, const QString &query, int count, const QString &errorMessage);
void recordCatalogSearchResultsExamined(EventLog *log, const QString &query, int count, int added);
void recordCatalogSearchMoreResults(EventLog *log, const QString &query);
// Call once per added document; recordRelatedDocsAdded instead takes the number added and their
// indexes in one call.
void recordCatalogSearchAdded(EventLog *log, const QString &query, const QString &folder, int index,
    const QString &method, const QString &id, const QString &fileHash);
// inputCount is recorded whether or not errorMessage is set; count only when it is empty.
void recordRelatedDocsExecuted(
    EventLog *log, const QString &id, int inputCount, int count, const QString &errorMessage);
void recordRelatedDocsResultsExamined(EventLog *log, const QString &id, int count, int added);
void recordRelatedDocsAdded(EventLog *log, const QString &id, const QString &folder, int added,
    const QString &indexes, const QString &method);

} // namespace EventUtils
