#include "PdfWidget.h"

#include "FindPreviousNextWidget.h"

#include <QScrollBar>

using namespace Qt::StringLiterals;

PdfWidget::PdfWidget(QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_searchBar(new FindPreviousNextWidget(this))
{
    verticalScrollBar()->setTracking(true);
}

void PdfWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
}
