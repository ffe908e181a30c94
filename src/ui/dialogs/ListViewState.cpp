/*
 * Turns gestures on a style list into requests. A double click or a call to useStyle() writes a
 * changed StyleInformation back through the model, which does the actual selecting or installing.
 * A dropped web address leaves as a signal, and the context menu, once enabled, acts on the row
 * under the pointer.
 */
#include "ListViewState.h"

#include "CitationStyleDelegate.h"
#include "StyleContextMenu.h"

#include <citationFormat/CslStyles.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>

using namespace Qt::StringLiterals;

ListViewState::ListViewState(QWidget *parent)
    : QListView(parent)
{
}

void ListViewState::enableContextMenu(CslStyles *styles)
{
    m_styles = styles;
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &ListViewState::showContextMenu);
}

void ListViewState::showContextMenu(const QPoint &point)
{
    // Built on first use and then kept, so it holds the model the view had at that moment; the
    // view needs its model before the first right click.
    if (!m_contextMenu)
        m_contextMenu = new StyleContextMenu(model(), m_styles, this);
    // The point is in viewport coordinates, as indexAt() expects. Over empty space the index is
    // invalid, and the menu is still opened with it.
    m_contextMenu->setModelIndex(indexAt(point));
    m_contextMenu->exec(viewport()->mapToGlobal(point));
}

void ListViewState::closeEditWidget()
{
    if (auto *delegate = qobject_cast<CitationStyleDelegate *>(itemDelegate()))
        delegate->closeEditWidget();
}

void ListViewState::useStyle(const QModelIndex &index)
{
    if (!index.isValid() || !model())
        return;
    auto style = index.data(CslStyles::StyleInformationRole).value<CslStyles::StyleInformation>();
    style.status = CslStyles::SelectedStatus;
    // Plain selection is enough for a visible style that needs no download, or for one with a
    // nonzero installedListMarker. With needsDownload true and a marker of 0, installAndSelect is
    // set as well; with the same flag and a marker of 1, it is not.
    if (!((!style.needsDownload && style.visible) || style.installedListMarker != 0))
        style.installAndSelect = true;
    model()->setData(index, QVariant::fromValue(style), CslStyles::StyleInformationRole);
    closeEditWidget();
}

bool ListViewState::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    const QPointer<QWidget> focus = QApplication::focusWidget();
    // Decided before the base call, because opening the editor can move the focus. With the cursor
    // in a search field outside the list, a change of current row opens the row's editor and the
    // field then gets the keyboard back; an editor opened by any other trigger keeps it.
    const bool typedElsewhere
        = trigger == CurrentChanged && focus && focus != this && !isAncestorOf(focus);
    const bool opened = QListView::edit(index, trigger, event);
    if (typedElsewhere && opened && QApplication::focusWidget() != focus)
        focus->setFocus(Qt::OtherFocusReason);
    return opened;
}

void ListViewState::mouseDoubleClickEvent(QMouseEvent *)
{
    const QModelIndexList selected = selectedIndexes();
    if (!selected.isEmpty())
        useStyle(selected.first());
}

void ListViewState::dragEnterEvent(QDragEnterEvent *event)
{
    // Exactly one address is taken: a drag of two links is not accepted here.
    if (event->mimeData()->hasFormat(u"text/uri-list"_s) && event->mimeData()->urls().size() == 1)
        event->acceptProposedAction();
}

void ListViewState::dragMoveEvent(QDragMoveEvent *event)
{
    // Replaces the base class's test, which would ask the model whether the row under the pointer
    // takes the drop.
    event->accept();
}

void ListViewState::dropEvent(QDropEvent *event)
{
    if (!event->mimeData()->hasFormat(u"text/uri-list"_s))
        return;
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty())
        return;
    const QUrl url = urls.first();
    // Styles are fetched from the web only: a file or any other scheme is not opened here.
    const QString scheme = url.scheme().toLower();
    if (scheme != u"http"_s && scheme != u"https"_s) {
        Q_EMIT installStyleFromUrlRefused(
            tr("Only styles from web addresses (https) can be dropped here; \"%1\" was not "
               "installed.")
                .arg(url.toDisplayString()));
        event->ignore();
        return;
    }
    Q_EMIT installStyleFromUrl(url);
    event->acceptProposedAction();
}
