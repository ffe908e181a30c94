#include "EnrichmentsTabView.h"

#include <localData/EnrichmentStatusCache.h>
#include <localData/EntityAnnotation.h>
#include <localData/EntityAnnotationCache.h>
#include <localData/EventLog.h>

#include <shared/DebugLog.h>

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

EnrichmentsTabView::EnrichmentsTabView(const QSharedPointer<EntityAnnotationCache> &cache,
    const QSharedPointer<EnrichmentStatusCache> &statusCache, const QString &pagePath,
    QWidget *parent)
    : DetailTabBase(parent)
    , m_cache(cache)
    , m_statusCache(statusCache)
    , m_pagePath(pagePath)
    , m_tabs(1)
{
    setObjectName(u"enrichmentsTabView"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_list = new QListWidget(this);
    m_list->setObjectName(u"enrichmentsList"_s);
    layout->addWidget(m_list);
    m_emptyLabel = new QLabel(tr("No enrichments are available for this document."), this);
    m_emptyLabel->setObjectName(u"enrichmentsEmptyLabel"_s);
    m_emptyLabel->setAlignment(Qt::AlignCenter);
    m_emptyLabel->setWordWrap(true);
    layout->addWidget(m_emptyLabel);
    connect(m_list, &QListWidget::itemActivated, this, &EnrichmentsTabView::activate);
    if (m_statusCache)
        connect(m_statusCache.data(), &EnrichmentStatusCache::statusUpdate, this,
            [this](const QString &hash) {
                if (hash == fileHash(m_currentTab))
                    refresh();
            });
    refresh();
}

EnrichmentsTabView::~EnrichmentsTabView() = default;

void EnrichmentsTabView::setEventLog(EventLog *eventLog)
{
    m_eventLog = eventLog;
}

Document::Pointer EnrichmentsTabView::document(int tabIndex) const
{
    return m_tabs.value(tabIndex).document;
}

void EnrichmentsTabView::setDocument(const Document::Pointer &document, int selectionCount)
{
    LOG_ASSERT(m_currentTab >= 0 && m_currentTab < m_tabs.size(), return );
    // Enrichments belong to one file: a multiple selection has none to show.
    Tab &tab = m_tabs[m_currentTab];
    tab.document = selectionCount == 1 ? document : Document::Pointer();
    if (!tab.fileGiven) {
        const QList<DocumentFile> files
            = tab.document ? tab.document->files() : QList<DocumentFile>();
        tab.file = files.value(0);
    }
    refresh();
}

void EnrichmentsTabView::tabOpened(
    int tabIndex, PdfWidget *, const Document::Pointer &document, const DocumentFile &file)
{
    LOG_ASSERT(tabIndex > 0 && tabIndex <= m_tabs.size(), return );
    m_tabs.insert(tabIndex, Tab { document, file, !file.hash().isEmpty() });
    if (m_currentTab >= tabIndex)
        ++m_currentTab;
}

void EnrichmentsTabView::tabSelected(int tabIndex)
{
    LOG_ASSERT(tabIndex >= 0 && tabIndex < m_tabs.size(), return );
    m_currentTab = tabIndex;
    refresh();
}

void EnrichmentsTabView::tabClosed(int tabIndex)
{
    // The library tab never closes.
    LOG_ASSERT(tabIndex > 0 && tabIndex < m_tabs.size(), return );
    m_tabs.remove(tabIndex);
    if (m_currentTab == tabIndex)
        m_currentTab = 0;
    else if (m_currentTab > tabIndex)
        --m_currentTab;
    refresh();
}

QString EnrichmentsTabView::fileHash(int index) const
{
    return m_tabs.value(index).file.hash();
}

QList<Annotation::Pointer> EnrichmentsTabView::annotations(int index) const
{
    const QString hash = fileHash(index);
    if (!m_cache || hash.isEmpty())
        return {};
    const Option<EntityAnnotationCache::Entry> entry = m_cache->fetch(hash);
    if (!entry)
        return {};
    QList<Annotation::Pointer> annotations;
    annotations.reserve(entry->annotations.size());
    for (const QSharedPointer<EntityAnnotation> &annotation : entry->annotations)
        annotations.append(annotation);
    return annotations;
}

void EnrichmentsTabView::recordInteraction(
    Event::Type type, const QList<Annotation::Pointer> &annotations)
{
    if (!m_eventLog)
        return;
    Event event(type);
    if (const Document::Pointer shown = document(m_currentTab))
        event.addAttribute(Event::DocumentId, shown->uuid());
    if (!annotations.isEmpty())
        event.addAttribute(Event::FileHash, annotations.first()->fileHash());
    m_eventLog->recordEvent(event);
}

void EnrichmentsTabView::refresh()
{
    m_shown = annotations(m_currentTab);
    m_list->clear();
    for (const Annotation::Pointer &annotation : std::as_const(m_shown)) {
        const auto entity = annotation.dynamicCast<EntityAnnotation>();
        const QString label
            = entity && !entity->label().isEmpty() ? entity->label() : annotation->note();
        m_list->addItem(label);
    }
    m_list->setVisible(!m_shown.isEmpty());
    m_emptyLabel->setVisible(m_shown.isEmpty());

    const QString hash = fileHash(m_currentTab);
    const bool available = !m_shown.isEmpty()
        || (m_statusCache && !hash.isEmpty() && m_statusCache->entry(hash).status(EnrichmentStatusCache::Entities)
                == EnrichmentStatusCache::Available);
    if (available == m_available)
        return;
    m_available = available;
    Q_EMIT enrichmentsAvailableChanged(available);
}

void EnrichmentsTabView::activate(QListWidgetItem *item)
{
    const int row = m_list->row(item);
    if (row < 0 || row >= m_shown.size())
        return;
    Q_EMIT showAnnotationsInViewer({ m_shown.at(row) });
}
