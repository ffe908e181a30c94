/*
 * Ties one page of enrichments to the document file it describes and delays the costly work until
 * the page is really seen. A Show event of the widget queues shown(), which creates the web view
 * and loads the page the first time, asks the provider for the file's annotations and tells the
 * script module that the pane is visible. setDocument() changes the file and fetches at once only
 * if the widget is visible; otherwise the next show does it. Provider and module signals feed the
 * usage events, which makeEvent() fills with the file, document and entity concerned.
 */
#include "EnrichmentsTabItem.h"

#include "JSEnrichmentsTabView.h"
#include "JSGeneral.h"
#include "JSNativeUi.h"

#include <data/records/DocumentFile.h>
#include <localData/EntityAnnotation.h>
#include <localData/EventLog.h>
#include <network/LocalContentUrl.h>
#include <pdfViewer/EntityAnnotationProvider.h>
#include <shared/GlobalSettings.h>
#include <shared/Settings.h>
#include <webSeam/widgets/WebPageView.h>

#include <QEvent>
#include <QMetaEnum>
#include <QVBoxLayout>
#include <utility>

using namespace Qt::StringLiterals;

EnrichmentsTabItem::EnrichmentsTabItem(EntityAnnotationProvider *provider,
    JSEnrichmentsTabView *module, const QString &pagePath, QWidget *parent)
    : QObject(parent)
    , m_widget(new QWidget(parent))
    , m_provider(provider)
    , m_module(module)
    , m_pagePath(pagePath)
    , m_eventLog(EventLog::noOpLog())
{
    m_widget->setObjectName(u"enrichmentsPage"_s);
    m_widget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    auto *layout = new QVBoxLayout(m_widget);
    layout->setContentsMargins(0, 0, 0, 0);
    m_widget->hide();
    // Installed after hide(), so the filter sees only later changes. It is the one way this object
    // learns that the widget is shown or hidden.
    m_widget->installEventFilter(this);

    connect(m_provider.get(), &EntityAnnotationProvider::fetchStarted, this,
        &EnrichmentsTabItem::fetchStatusChanged);
    connect(m_provider.get(), qOverload<>(&EntityAnnotationProvider::fetchFinished), this,
        &EnrichmentsTabItem::fetchStatusChanged);
    connect(m_module.get(), &JSEnrichmentsTabView::annotationsSelectedInSummaryTab, this,
        &EnrichmentsTabItem::recordSelectionInTab);
    connect(m_module.get(), &JSEnrichmentsTabView::tableDataCopiedToClipboard, this,
        &EnrichmentsTabItem::recordTableDataCopy);
    connect(m_module.get(), &JSEnrichmentsTabView::errorReported, this,
        &EnrichmentsTabItem::recordErrorReport);
}

EnrichmentsTabItem::~EnrichmentsTabItem()
{
    // The document can outlive this item and would otherwise notify a deleted observer.
    if (m_document)
        m_document->removeObserver(this);
    // The module goes before the view: the page must not reach it meanwhile.
    if (m_view) {
        if (JSGeneral *scriptObject = m_view->quilleryScriptObject())
            scriptObject->addModule(u"enrichments"_s, nullptr);
    }
    if (m_widget) {
        m_widget->removeEventFilter(this);
        // Both pointers to widgets are weak because the parent may have deleted the widget first;
        // then there is nothing left to release here.
        m_widget->deleteLater();
    }
}

void EnrichmentsTabItem::makeWebView()
{
    if (m_view || !m_widget)
        return;
    m_view = WebPageView::create(m_widget);
    m_view->setObjectName(u"enrichmentsWebView"_s);
    m_view->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    m_view->setPreferredSize(QSize(150, 300));
    m_view->setLoadingIndicatorEnabled(false);
    // None without the web module, whose stand-in shows no page.
    if (JSGeneral *scriptObject = m_view->quilleryScriptObject()) {
        scriptObject->addModule(u"ui"_s, new JSNativeUi(m_view, m_view));
        // The item keeps ownership of this module and lends the pointer, which is why the
        // destructor has to take it back from the script object.
        scriptObject->addModule(u"enrichments"_s, m_module.get());
    }
    m_widget->layout()->addWidget(m_view);
    m_view->show();
}

bool EnrichmentsTabItem::isShown() const
{
    return m_widget && m_widget->isVisible();
}

QWidget *EnrichmentsTabItem::view() const
{
    return m_widget;
}

WebPageView *EnrichmentsTabItem::webView() const
{
    return m_view;
}

void EnrichmentsTabItem::setEventLog(EventLog *log)
{
    // Null is replaced here, so a caller can switch recording off without the recording methods
    // having to know.
    m_eventLog = log ? log : EventLog::noOpLog();
}

void EnrichmentsTabItem::setDocument(const Document::Pointer &document, const QString &fileHash)
{
    if (document == m_document && fileHash == m_fileHash)
        return;
    // The old document must be left before m_document is overwritten, or this item would stay
    // registered with it and react to its changes.
    if (m_document)
        m_document->removeObserver(this);
    m_document = document;
    if (m_document)
        m_document->addObserver(this);
    m_fileHash = fileHash;
    // Without a document the path is cleared and nothing is fetched, even if a hash was given.
    if (!m_document) {
        m_module->setFilePath(QString());
        return;
    }
    updateFilePath();
    if (isShown())
        fetchData();
}

// Looks up the local path by hash each time instead of keeping it, since the document's list of
// files may change while the hash stays the same. The first file with the hash wins.
void EnrichmentsTabItem::updateFilePath()
{
    if (!m_document || m_fileHash.isEmpty()) {
        m_module->setFilePath(QString());
        return;
    }
    // No path when the document has no file with the hash: never the previous document's file.
    QString path;
    for (const DocumentFile &file : m_document->files()) {
        if (file.hash() == m_fileHash) {
            path = file.localFilePath();
            break;
        }
    }
    m_module->setFilePath(path);
}

void EnrichmentsTabItem::documentModified(
    Document::Pointer, Document::Field field, const QVariant &)
{
    // Other fields have no influence on the path.
    if (field == Document::FilesField)
        updateFilePath();
}

void EnrichmentsTabItem::fetchData()
{
    const bool entities
        = Settings::global()->value(Settings::Feature_EnrichmentsTabNamedEntities).toBool();
    // Makes repeated calls cheap: hiding and showing the page again does not fetch the same file
    // twice. It also means that a change of the setting above takes effect with the next different
    // file.
    if (m_provider->fileHash() == m_fileHash)
        return;
    m_provider->fetch(m_fileHash,
        entities ? EntityAnnotationProvider::FetchAll : EntityAnnotationProvider::FetchContents);
}

void EnrichmentsTabItem::loadApp()
{
    // Later shows stop here, so the page keeps its state while its tab is hidden.
    if (m_pageLoaded || !m_widget)
        return;
    makeWebView();
    m_view->load(LocalContentUrl::of(m_pagePath));
    m_pageLoaded = true;
    fetchData();
}

bool EnrichmentsTabItem::eventFilter(QObject *object, QEvent *event)
{
    if (object != m_widget)
        return false;
    if (event->type() == QEvent::Show) {
        // Looked at once control returns: a container that shows all its pages before it
        // hides the others (a tab widget being filled) must not load this one in passing.
        if (!std::exchange(m_showPending, true))
            QMetaObject::invokeMethod(this, &EnrichmentsTabItem::shown, Qt::QueuedConnection);
    } else if (event->type() == QEvent::Hide) {
        // Hiding is passed on at once, unlike showing.
        m_module->setPaneVisible(false);
    }
    // The event is only watched; returning false lets the widget handle it as usual.
    return false;
}

void EnrichmentsTabItem::shown()
{
    // Cleared before the visibility check. If it stayed set when the widget was hidden again in
    // the meantime, no later show would queue a call.
    m_showPending = false;
    if (!isShown())
        return;
    loadApp();
    fetchData();
    m_module->setPaneVisible(true);
    // While a fetch is running the count of entities is not final; fetchStatusChanged() records
    // the view when it ends.
    if (!m_provider->isFetching())
        recordEnrichmentsViewed();
}

void EnrichmentsTabItem::fetchStatusChanged()
{
    m_module->setFetching(m_provider->isFetching());
    // Called for the start and the end of a fetch. A fetch that ends while the widget is hidden
    // records no view; the next shown() does that.
    if (!m_provider->isFetching() && isShown())
        recordEnrichmentsViewed();
}

Event EnrichmentsTabItem::makeEvent(Event::Type type, const Annotation::Pointer &annotation) const
{
    Event event(type);
    event.addAttribute(Event::FileHash, m_fileHash);
    if (m_document)
        event.addAttribute(Event::DocumentId, m_document->fieldValue<QString>(Document::UuidField));
    // A null annotation, or one that is not an entity, fails the cast, and the event then carries
    // only the file and document.
    if (const auto entity = annotation.dynamicCast<EntityAnnotation>()) {
        const QMetaEnum types = QMetaEnum::fromType<EntityAnnotation::EntityType>();
        // The type is logged by its enum key, not its number. A value without a key gives an empty
        // string.
        event.addAttribute(
            Event::ItemType, QString::fromLatin1(types.valueToKey(entity->entityType())));
        event.addAttribute(Event::Id, entity->localId());
        event.addAttribute(Event::Name, entity->label());
        event.addAttribute(Event::Page, int(entity->position().pageNumber()));
    }
    return event;
}

void EnrichmentsTabItem::recordInteraction(
    Event::Type type, const QList<Annotation::Pointer> &annotations)
{
    if (annotations.isEmpty())
        return;
    // Selecting five annotations together makes one event, about the first.
    m_eventLog->recordEvent(makeEvent(type, annotations.constFirst()));
}

void EnrichmentsTabItem::recordEnrichmentsViewed()
{
    Event event = makeEvent(Event::EnrichmentsViewed, {});
    // The empty option sets no filter on the types, so the count covers the entities of every type
    // the provider holds.
    event.addAttribute(Event::Count,
        int(m_provider->allEntities(Option<EntityAnnotationProvider::EntityTypes>()).size()));
    m_eventLog->recordEvent(event);
}

void EnrichmentsTabItem::recordSelectionInTab(const QList<Annotation::Pointer> &annotations)
{
    recordInteraction(Event::EnrichmentItemSelected, annotations);
}

void EnrichmentsTabItem::recordTableDataCopy(const Annotation::Pointer &annotation)
{
    // The list holds one item even when the annotation is null, so the copy is still recorded,
    // without entity attributes.
    recordInteraction(Event::EnrichmentTableDataCopied, { annotation });
}

void EnrichmentsTabItem::recordErrorReport(const Annotation::Pointer &annotation)
{
    recordInteraction(Event::EnrichmentErrorReport, { annotation });
}
