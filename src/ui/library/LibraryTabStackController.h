#pragma once

#include <QItemSelection>
#include <QObject>

class QAbstractItemView;
class QStackedWidget;
class QWidget;

// Keeps the library tab's page stack and the sidebar in step: while a page other than the
// library page is shown the sidebar shows no selection, and selecting an entry brings the
// library page back.
class LibraryTabStackController : public QObject
{
    Q_OBJECT
public:
    // None of the widgets is owned.
    LibraryTabStackController(QStackedWidget *stack, QAbstractItemView *sidebarView,
        QWidget *libraryPage, QObject *parent);

    // Adds the widget to the stack when missing and makes it current; null does nothing.
    void showWidget(QWidget *widget);
    // Takes the widget out of the stack without deleting it.
    void hideWidget(QWidget *widget);
    bool isCurrentWidget(QWidget *widget) const;
    QStackedWidget *stackedLayoutWidget() const { return m_stack; }

public Q_SLOTS:
    void currentChanged(int index);
    void filtersViewSelectionChanged(
        const QItemSelection &selected, const QItemSelection &deselected);

private:
    QStackedWidget *m_stack;
    QAbstractItemView *m_sidebarView;
    QItemSelection m_savedSelection;
    QWidget *m_libraryPage;
};
