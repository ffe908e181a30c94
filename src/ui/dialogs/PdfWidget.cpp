#include "PdfWidget.h"

PdfWidget::PdfWidget(QWidget *parent)
    : QWidget(parent)
    , m_selection(new AnnotationSelectionModel)
{
}
