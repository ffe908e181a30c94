/*
 * Empty bodies let a tab override just the viewer-tab notices it needs.
 */
#include "DetailTabBase.h"

DetailTabBase::DetailTabBase(QWidget *parent)
    : QWidget(parent)
{
}

void DetailTabBase::tabOpened(int, PdfWidget *, const Document::Pointer &, const DocumentFile &) { }

void DetailTabBase::tabSelected(int) { }

void DetailTabBase::tabClosed(int) { }
