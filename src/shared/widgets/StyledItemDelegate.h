#pragma once

#include <shared/ItemDataRoles.h>

#include <QFont>
#include <QStyledItemDelegate>

class QProxyStyle;
class QStyle;

// The base of the program's item delegates: applies the item font of the styling platform and
// paints item backgrounds so that a selected or hovered table row looks like one band.
class StyledItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int SectionHeaderRole = ::SectionHeaderRole;
    static constexpr int SmallItemRole = ::SmallItemRole;

    explicit StyledItemDelegate(QObject *parent = nullptr);

    StyledItemDelegate *setDrawBackground(bool draw);
    bool drawBackground() const { return m_drawBackground; }

    virtual void drawBackground(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;

    // The view behind the option, or null.
    static const QWidget *widgetForOption(const QStyleOptionViewItem &option);
    static QStyle *styleForOption(const QStyleOptionViewItem &option);
    static QBrush highlightedText(const QStyleOptionViewItem &option);
    // In a row-selecting Quillery::TableView: the hovered row is hovered in every column and
    // each item learns its place in the row.
    static void updateOptionForWholeRowSelection(
        QStyleOptionViewItem *option, const QWidget *widget, const QModelIndex &index);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    bool m_drawBackground = true;
    bool m_useOwnFont = false;
    QFont m_font;
};

// The platform style under the program's proxy style and under any further proxy.
const QStyle *findBaseStyle(const QStyle *style);
