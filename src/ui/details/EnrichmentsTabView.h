#pragma once

#include "DetailTabBase.h"

#include <localData/Annotation.h>
#include <localData/EnrichmentStatusCache.h>
#include <localData/Event.h>
#include <pdfViewer/EntityAnnotationProvider.h>

#include <QList>
#include <QPointer>
#include <QSharedPointer>
#include <QString>

class AnnotationCollection;
class AnnotationSelectionModel;
class EnrichmentsTabItem;
class EntityAnnotationCache;
class EventLog;
class NotificationBar;
class QVBoxLayout;

// The details pane's "Enrichments" tab: for each main-window tab (0 the library tab) a page
// that lists the tables, figures and entities the enrichment service found in that tab's file;
// only the current tab's page is visible. It records in the shared status cache whether a file
// has enrichments, reports that for the current file, and passes the pages' requests to show
// annotations in the viewer on.
class EnrichmentsTabView final : public DetailTabBase
{
    Q_OBJECT
public:
    EnrichmentsTabView(const QSharedPointer<EntityAnnotationCache> &cache,
        const QSharedPointer<EnrichmentStatusCache> &statusCache, const QString &pagePath,
        QWidget *parent = nullptr);
    ~EnrichmentsTabView() override;

    // Not owned; given to every page.
    void setEventLog(EventLog *eventLog);
    QString pagePath() const { return m_pagePath; }
    NotificationBar *notificationBar() const { return m_notificationBar; }

    // The main tabs it knows, the library tab included.
    int count() const { return int(m_items.size()); }
    int currentIndex() const { return m_currentIndex; }
    EnrichmentsTabItem *item(int tabIndex) const { return m_items.value(tabIndex); }
    EnrichmentsTabItem *currentTab() const { return item(m_currentIndex); }
    Document::Pointer document(int tabIndex) const override;
    void tabOpened(int tabIndex, PdfWidget *pdfWidget, const Document::Pointer &document,
        const DocumentFile &file) override;
    void tabSelected(int tabIndex) override;
    void tabClosed(int tabIndex) override;

    // The annotations the page of that tab lists, for its viewer to draw; null for an unknown
    // tab.
    QSharedPointer<AnnotationCollection> annotations(int tabIndex) const;
    bool enrichmentsAvailable() const { return m_available; }
    void recordInteraction(Event::Type type, const QList<Annotation::Pointer> &annotations);

public Q_SLOTS:
    void setDocument(const Document::Pointer &document, int selectionCount) override;

Q_SIGNALS:
    void showAnnotationsInViewer(const QList<Annotation::Pointer> &annotations);
    void enrichmentsAvailableChanged(bool available);

protected:
    void showEvent(QShowEvent *event) override;

private Q_SLOTS:
    void fetchFinished(EntityAnnotationProvider::FetchType type);
    void availabilityChanged(const QString &fileHash, const EnrichmentStatusCache::Entry &entry);

private:
    EnrichmentsTabItem *makeItem(int tabIndex, const Document::Pointer &document,
        const QString &fileHash, const QSharedPointer<AnnotationSelectionModel> &selection);
    void select(int tabIndex);
    void providerFinished(EntityAnnotationProvider *provider);
    void reportAvailability(bool available);

    QList<EnrichmentsTabItem *> m_items;
    // Whether the file of the item was given by its viewer tab, not by the selected document.
    QList<bool> m_fileGiven;
    int m_currentIndex = -1;
    QVBoxLayout *m_layout = nullptr;
    QString m_pagePath;
    NotificationBar *m_notificationBar = nullptr;
    bool m_showNotice = true;
    bool m_available = false;
    QSharedPointer<EntityAnnotationCache> m_cache;
    QSharedPointer<EnrichmentStatusCache> m_statusCache;
    QPointer<EventLog> m_eventLog;
};
