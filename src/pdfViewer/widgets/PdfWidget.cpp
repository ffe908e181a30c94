#include "PdfWidget.h"

#include "FindPreviousNextWidget.h"
#include "PdfScrollBar.h"

#include <QScrollBar>

using namespace Qt::StringLiterals;

PdfWidget::PdfWidget(QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_searchBar(new FindPreviousNextWidget(this))
    , m_selection(QSharedPointer<AnnotationSelectionModel>::create())
{
    setVerticalScrollBar(new PdfScrollBar(Qt::Vertical, this));
    connect(
        m_searchBar, &FindPreviousNextWidget::findPrevious, this, &PdfWidget::findPreviousMatch);
    connect(m_searchBar, &FindPreviousNextWidget::findNext, this, &PdfWidget::findNextMatch);
    // Closing the bar ends the search and the stepping through selected annotations.
    // Rolled up by whoever, the bar takes the search with it.
    connect(m_searchBar, &FindPreviousNextWidget::closed, this, &PdfWidget::clearSearch);
    connect(m_searchBar, &FindPreviousNextWidget::closeClicked, this, [this] {
        m_selection->clear();
        clearSearch();
    });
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
