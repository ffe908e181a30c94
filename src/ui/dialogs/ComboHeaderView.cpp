/*
 * Lays a single combo box over an otherwise blank horizontal header and takes the header's size
 * from it.
 */
#include "ComboHeaderView.h"

#include <QComboBox>
#include <QHBoxLayout>

ComboHeaderView::ComboHeaderView(QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    setStretchLastSection(true);
}

void ComboHeaderView::setComboBox(QComboBox *comboBox)
{
    // The pointer turns null when the box is deleted elsewhere, so only a living box is taken out.
    if (m_comboBox)
        layout()->removeWidget(m_comboBox);
    m_comboBox = comboBox;
    if (!m_comboBox)
        return;
    m_comboBox->setParent(this);
    layout()->addWidget(m_comboBox);
    m_comboBox->show();
    updateGeometry();
}

QSize ComboHeaderView::sizeHint() const
{
    if (!m_comboBox)
        return QHeaderView::sizeHint();
    const QMargins margins = layout()->contentsMargins();
    // With the one-pixel margins, a box of 120 by 24 asks for 122 by 26.
    return m_comboBox->sizeHint()
        + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

void ComboHeaderView::paintEvent(QPaintEvent *)
{
    // No sections: only the combo box, a child widget, shows.
}
