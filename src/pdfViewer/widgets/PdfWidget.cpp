#include "PdfWidget.h"

#include "FindPreviousNextWidget.h"

#include <QScrollBar>

using namespace Qt::StringLiterals;

PdfWidget::PdfWidget(QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_searchBar(new FindPreviousNextWidget(this))
    , m_selection(QSharedPointer<AnnotationSelectionModel>::create())
{
    connect(m_searchBar, &FindPreviousNextWidget::closeClicked, this, &PdfWidget::clearSearch);
    verticalScrollBar()->setTracking(true);
}

void PdfWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
}

void PdfWidget::clearSearch()
{
    setSearchString(QString());
}
