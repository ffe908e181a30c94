/*
 * Two signals drive each other here: the stack's page change and the sidebar's selection change.
 * Leaving the library page stores the sidebar's selection and clears it, returning restores it,
 * and selecting an entry switches to the library page. The loop ends because showing a page that
 * is already current emits nothing.
 */
#include "LibraryTabStackController.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QStackedWidget>

LibraryTabStackController::LibraryTabStackController(
    QStackedWidget *stack, QAbstractItemView *sidebarView, QWidget *libraryPage, QObject *parent)
    : QObject(parent)
    , m_stack(stack)
    , m_sidebarView(sidebarView)
    , m_libraryPage(libraryPage)
{
    connect(
        m_stack, &QStackedWidget::currentChanged, this, &LibraryTabStackController::currentChanged);
    // The view needs its model by now: the connection is to the selection model of this moment.
    if (QItemSelectionModel *selection = m_sidebarView->selectionModel()) {
        connect(selection, &QItemSelectionModel::selectionChanged, this,
            &LibraryTabStackController::filtersViewSelectionChanged);
    }
}

void LibraryTabStackController::showWidget(QWidget *widget)
{
    if (!widget)
        return;
    if (m_stack->indexOf(widget) < 0)
        m_stack->addWidget(widget);
    m_stack->setCurrentWidget(widget);
}

void LibraryTabStackController::hideWidget(QWidget *widget)
{
    if (widget && m_stack->indexOf(widget) >= 0)
        m_stack->removeWidget(widget);
}

bool LibraryTabStackController::isCurrentWidget(QWidget *widget) const
{
    return widget && m_stack->currentWidget() == widget;
}

void LibraryTabStackController::currentChanged(int)
{
    QItemSelectionModel *selection = m_sidebarView->selectionModel();
    if (!selection)
        return;
    if (m_stack->currentWidget() == m_libraryPage) {
        // An entry the user has just selected wins over the saved selection.
        if (!selection->hasSelection() && !m_savedSelection.isEmpty())
            selection->select(m_savedSelection, QItemSelectionModel::Select);
        return;
    }
    if (selection->hasSelection()) {
        m_savedSelection = selection->selection();
        selection->clearSelection();
    }
}

void LibraryTabStackController::filtersViewSelectionChanged(
    const QItemSelection &selected, const QItemSelection &)
{
    // The clearing in currentChanged arrives here with nothing selected; acting on it would bring
    // the library page straight back.
    if (selected.isEmpty())
        return;
    showWidget(m_libraryPage);
}
