/*
 * Keeps a stack of notes pages whose indexes match the main tabs', so the index of a tab call is
 * used on the stack as it is. This holds only if tabOpened() and tabClosed() are called for each
 * main tab, in order. Documents and field values go to the current page, while note() and
 * document() read a page by index. Note changes are reported from every page, annotation
 * selections from one page at a time.
 */
#include "NoteTabs.h"

#include "NotesWidget.h"

#include <pdfViewer/AnnotationSelectionModel.h>
#include <pdfViewer/widgets/PdfWidgetImpl.h>

#include <data/store/AnnotationService.h>

#include <QStackedLayout>

#include <memory>

using namespace Qt::StringLiterals;

NoteTabs::NoteTabs(QWidget *parent)
    : NotesWidgetBase(parent)
    , m_stack(new QStackedLayout(this))
{
    setObjectName(u"noteTabs"_s);
    // Page 0 exists from the start; having no PDF widget, it gets a selection model of its own.
    tabOpened(0, nullptr, Document::Pointer(), DocumentFile());
    tabSelected(0);
}

NotesWidget *NoteTabs::widgetForTab(int index) const
{
    if (index < 0)
        return nullptr;
    return qobject_cast<NotesWidget *>(m_stack->widget(index));
}

NotesWidget *NoteTabs::currentTab() const
{
    return qobject_cast<NotesWidget *>(m_stack->currentWidget());
}

int NoteTabs::count() const
{
    return m_stack->count();
}

Document::Pointer NoteTabs::document(int index) const
{
    const NotesWidget *page = widgetForTab(index);
    return page ? page->document() : Document::Pointer();
}

QString NoteTabs::note(int index) const
{
    const NotesWidget *page = widgetForTab(index);
    return page ? page->note() : QString();
}

void NoteTabs::tabOpened(
    int index, PdfWidget *pdfWidget, const Document::Pointer &document, const DocumentFile &file)
{
    Q_UNUSED(document)
    Q_UNUSED(file)
    const QSharedPointer<AnnotationSelectionModel> selection = pdfWidget
        ? pdfWidget->annotationSelection()
        : QSharedPointer<AnnotationSelectionModel>(new AnnotationSelectionModel);
    auto *page = new NotesWidget(this);
    page->setSelectionModel(selection);
    // The page is captured, not its index: tabs opened or closed before it shift the index, so
    // noteChanged() looks it up when the signal comes.
    connect(page, &NotesWidget::noteTextChanged, this, [this, page] { noteChanged(page); });
    page->setAnnotationService(m_annotationService);
    m_stack->insertWidget(index, page);
}

void NoteTabs::tabSelected(int index)
{
    NotesWidget *page = widgetForTab(index);
    if (!page)
        return;
    m_stack->setCurrentWidget(page);
    if (m_forwardingPage == page)
        return;
    // Null once the earlier page was deleted; its connections ended with it.
    if (m_forwardingPage)
        disconnect(m_forwardingPage, &NotesWidget::annotationsSelected, this,
            &NotesWidgetBase::annotationsSelected);
    m_forwardingPage = page;
    connect(page, &NotesWidget::annotationsSelected, this, &NotesWidgetBase::annotationsSelected);
}

void NoteTabs::tabClosed(int index)
{
    // Deleted now, not later: the pages behind it must answer for their new indexes at once.
    std::unique_ptr<NotesWidget> page(widgetForTab(index));
    // removeWidget() does not delete the page; the unique_ptr does so on return. If it was the
    // forwarding page, selections are reported again only after the next tabSelected().
    if (page)
        m_stack->removeWidget(page.get());
}

void NoteTabs::setAnnotationService(AnnotationService *service)
{
    // Kept for the pages that tabOpened() creates later.
    m_annotationService = service;
    for (int i = 0; i < m_stack->count(); ++i) {
        if (NotesWidget *page = widgetForTab(i))
            page->setAnnotationService(service);
    }
}

void NoteTabs::setDocument(const Document::Pointer &document, int selectionCount)
{
    if (NotesWidget *page = currentTab())
        page->setDocument(document, selectionCount);
}

void NoteTabs::setFieldValue(Document::Field field, const QVariant &value)
{
    if (NotesWidget *page = currentTab())
        page->setFieldValue(field, value);
}

void NoteTabs::noteChanged(NotesWidget *page)
{
    Q_EMIT noteTextChanged(m_stack->indexOf(page));
}
