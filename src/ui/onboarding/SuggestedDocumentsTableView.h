#pragma once

#include <QTableView>

class QMenu;

// The list view of the wizard's document list: a click anywhere on a row toggles it, a
// double-click opens the row's file, and a context menu chooses or un-chooses every row.
class SuggestedDocumentsTableView final : public QTableView
{
    Q_OBJECT
public:
    explicit SuggestedDocumentsTableView(QWidget *parent = nullptr);

    QMenu *contextMenu() const { return m_contextMenu; }

Q_SIGNALS:
    void documentSelected(const QModelIndex &index);
    void selectAllDocuments();
    void selectNoDocuments();

protected Q_SLOTS:
    // pos is in the coordinates of the viewport, which lies below the header.
    void openContextMenu(const QPoint &pos);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QMenu *m_contextMenu;
};
