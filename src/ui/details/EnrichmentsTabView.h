#pragma once

#include "DetailTabBase.h"

#include <localData/Annotation.h>
#include <localData/Event.h>

#include <QList>
#include <QPointer>
#include <QSharedPointer>
#include <QString>
#include <QVector>

class EnrichmentStatusCache;
class EntityAnnotationCache;
class EventLog;
class QLabel;
class QListWidget;
class QListWidgetItem;

// The details pane's "Enrichments" tab: the entity annotations (tables, figures, outline
// entries) kept for the file of each main tab, listed for the current one. Activating an entry
// asks for it to be shown in the viewer. Tab 0 is the library tab, whose file is the first
// file of the selected document.
class EnrichmentsTabView final : public DetailTabBase
{
    Q_OBJECT
public:
    EnrichmentsTabView(const QSharedPointer<EntityAnnotationCache> &cache,
        const QSharedPointer<EnrichmentStatusCache> &statusCache, const QString &pagePath,
        QWidget *parent = nullptr);
    ~EnrichmentsTabView() override;

    // Not owned.
    void setEventLog(EventLog *eventLog);
    QString pagePath() const { return m_pagePath; }

    // The main tabs it knows, the library tab included.
    int count() const { return int(m_tabs.size()); }
    Document::Pointer document(int tabIndex) const override;
    void tabOpened(int tabIndex, PdfWidget *pdfWidget, const Document::Pointer &document,
        const DocumentFile &file) override;
    void tabSelected(int tabIndex) override;
    void tabClosed(int tabIndex) override;

    // Empty for an unknown tab or a file without enrichments.
    QList<Annotation::Pointer> annotations(int index) const;
    bool enrichmentsAvailable() const { return m_available; }
    void recordInteraction(Event::Type type, const QList<Annotation::Pointer> &annotations);

public Q_SLOTS:
    void setDocument(const Document::Pointer &document, int selectionCount) override;

Q_SIGNALS:
    void showAnnotationsInViewer(const QList<Annotation::Pointer> &annotations);
    void enrichmentsAvailableChanged(bool available);

private:
    struct Tab
    {
        Document::Pointer document;
        DocumentFile file;
        // A viewer tab shows the file it was opened with; others their document's first file.
        bool fileGiven = false;
    };

    QString fileHash(int index) const;
    void refresh();
    void activate(QListWidgetItem *item);

    QSharedPointer<EntityAnnotationCache> m_cache;
    QSharedPointer<EnrichmentStatusCache> m_statusCache;
    QString m_pagePath;
    QPointer<EventLog> m_eventLog;
    QVector<Tab> m_tabs;
    int m_currentTab = 0;
    bool m_available = false;
    QListWidget *m_list = nullptr;
    QLabel *m_emptyLabel = nullptr;
    QList<Annotation::Pointer> m_shown;
};
