#pragma once

#include <shared/widgets/RichTextDelegate.h>

#include <QModelIndexList>

class QTreeView;

// Paints the rows of the duplicate review: the selected cluster's background, white lines
// around expanded clusters, the cluster arrow, the file icon, authors and title as rich text
// and the similarity bar. The tree is not owned. GUI thread.
class DeduplicationDelegate final : public RichTextDelegate
{
public:
    enum RelationShip { Sibling = 0, Child = 1 };

    DeduplicationDelegate(QTreeView *view, QObject *parent);

    static int arrowColumnWidth() { return 22; }
    static int fileColumnWidth() { return 25; }
    static int similarityBarWidth() { return 75; }
    void setHeight(int height) { m_rowHeight = height; }
    int numberOfColumns() const;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;

    // Nothing: paint() has drawn the row's background before the text.
    void drawBackground(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
    void paintBackground(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index, bool selected) const;
    void paintArrow(QPainter *painter, const QRect &rect, const QStyleOptionViewItem &option) const;
    void paintWindowsArrow(
        QPainter *painter, const QRect &rect, const QStyleOptionViewItem &option) const;
    // similarity in percent.
    static void paintSimilarityBar(
        QPainter *painter, const QRect &rect, bool selected, int similarity);
    static void drawRoundedRectWithFilling(QPainter *painter, const QRectF &rect, double xRadius,
        double yRadius, const QColor &border, const QColor &fill);
    bool isIndex1RelationFromIndex2(
        const QModelIndex &index1, const QModelIndex &index2, RelationShip relation) const;
    QModelIndexList getModelIndexListFromRow(int row) const;
    // Whether the index is a row of the cluster that holds the selection.
    bool inSelectedCluster(const QModelIndex &index) const;

private:
    QTreeView *m_treeView;
    int m_rowHeight = 0;
};
