#pragma once

#include <QListView>
#include <QUrl>

class CslStyles;
class StyleContextMenu;

// A list of citation styles: a double click uses (or installs and uses) a style, a dropped
// style address is handed on for installing, and the installed list has a context menu.
class ListViewState final : public QListView
{
    Q_OBJECT
public:
    explicit ListViewState(QWidget *parent = nullptr);

    // The menu acts through the view's model; the registry is not owned.
    void enableContextMenu(CslStyles *styles);
    StyleContextMenu *contextMenu() const { return m_contextMenu; }
    // Marks the row's style as used: selects it, or asks for it to be installed and selected.
    void useStyle(const QModelIndex &index);
    void closeEditWidget();
    // Open for the delegate, which closes its editor row itself.
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override
    {
        QListView::closeEditor(editor, hint);
    }
    QModelIndexList selectedIndexes() const override { return QListView::selectedIndexes(); }

Q_SIGNALS:
    // A style address dropped on the list, http or https.
    void installStyleFromUrl(const QUrl &url);
    // A dropped address that is not fetched; the text says why.
    void installStyleFromUrlRefused(const QString &message);

protected:
    // A row opened because the current row moved while the user types elsewhere, such as in the
    // list's search field, leaves the keyboard where it is.
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void showContextMenu(const QPoint &point);

    CslStyles *m_styles = nullptr;
    StyleContextMenu *m_contextMenu = nullptr;
};
