/*
 * Turns mouse and menu input into signals and leaves the choosing of rows to whoever is connected.
 * Opening a file is the one thing it does itself: it reads the row's document from the model's
 * display role, which has to hold a Document::Pointer, and hands it to a fetcher.
 */
#include "SuggestedDocumentsTableView.h"

#include <data/records/Document.h>
#include <sync/DocumentFileFetcher.h>

#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>

using namespace Qt::StringLiterals;

SuggestedDocumentsTableView::SuggestedDocumentsTableView(QWidget *parent)
    : QTableView(parent)
    , m_contextMenu(new QMenu(this))
{
    // Under this policy Qt emits customContextMenuRequested, the signal connected below, in place
    // of a context menu event.
    setContextMenuPolicy(Qt::CustomContextMenu);
    m_contextMenu->setObjectName(u"suggestedDocumentsContextMenu"_s);
    QAction *selectAll = m_contextMenu->addAction(tr("Select All"));
    selectAll->setObjectName(u"selectAllAction"_s);
    connect(selectAll, &QAction::triggered, this, &SuggestedDocumentsTableView::selectAllDocuments);
    QAction *selectNone = m_contextMenu->addAction(tr("Deselect All"));
    selectNone->setObjectName(u"deselectAllAction"_s);
    connect(selectNone, &QAction::triggered, this, &SuggestedDocumentsTableView::selectNoDocuments);
    connect(this, &QWidget::customContextMenuRequested, this,
        &SuggestedDocumentsTableView::openContextMenu);
}

void SuggestedDocumentsTableView::openContextMenu(const QPoint &pos)
{
    // mapToGlobal() counts from the top of the view but pos from below the header. With a header
    // 25 high, y = 10 in the viewport is y = 35 in the view.
    m_contextMenu->popup(mapToGlobal(pos) + QPoint(0, horizontalHeader()->height()));
}

// A double-click brings two releases, so a receiver that toggles the row ends where it began.
void SuggestedDocumentsTableView::mouseReleaseEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index.isValid()) {
        Q_EMIT documentSelected(index);
        event->accept();
        return;
    }
    QTableView::mouseReleaseEvent(event);
}

void SuggestedDocumentsTableView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || !index.isValid()) {
        QTableView::mouseDoubleClickEvent(event);
        return;
    }
    event->accept();
    const auto document = index.data(Qt::DisplayRole).value<Document::Pointer>();
    // The double-click is already accepted here, so a row without files simply does nothing.
    if (!document || document->files().isEmpty())
        return;
    // Lives until its one operation has ended; the view keeps it only if that never happens.
    auto *fetcher = new DocumentFileFetcher(nullptr, this);
    fetcher->enableAutoDelete();
    fetcher->open(document, DocumentFileFetcher::ExternalViewer);
}
