#include "NotesWidgetBase.h"

NotesWidgetBase::NotesWidgetBase(QWidget *parent)
    : QWidget(parent)
{
}

void NotesWidgetBase::tabOpened(
    int tabIndex, PdfWidget *pdfWidget, const Document::Pointer &document, const DocumentFile &file)
{
    Q_UNUSED(tabIndex)
    Q_UNUSED(pdfWidget)
    Q_UNUSED(document)
    Q_UNUSED(file)
}

void NotesWidgetBase::tabSelected(int tabIndex)
{
    Q_UNUSED(tabIndex)
}

void NotesWidgetBase::tabClosed(int tabIndex)
{
    Q_UNUSED(tabIndex)
}

void NotesWidgetBase::setAnnotationService(AnnotationService *service)
{
    Q_UNUSED(service)
}
