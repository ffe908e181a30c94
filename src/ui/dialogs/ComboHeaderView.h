#pragma once

#include <QHeaderView>
#include <QPointer>

#include <QComboBox>

// A horizontal header that shows nothing but one combo box across its width, such as the field
// choice above the sidebar's value list.
class ComboHeaderView final : public QHeaderView
{
    Q_OBJECT
public:
    explicit ComboHeaderView(QWidget *parent = nullptr);

    // The box becomes a child of the header. A box set before leaves the layout but stays a
    // child of the header, for the caller to hide or delete.
    void setComboBox(QComboBox *comboBox);
    QComboBox *comboBox() const { return m_comboBox; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<QComboBox> m_comboBox;
};
