#pragma once

#include <QAbstractButton>
#include <QPointer>

class QCheckBox;

// A check box whose label is any widget; clicking the label toggles it as well.
class CustomLabelCheckBox : public QAbstractButton
{
    Q_OBJECT
public:
    // The label widget becomes a child laid out beside the box.
    CustomLabelCheckBox(QWidget *labelWidget, QWidget *parent = nullptr);

    QWidget *labelWidget() const { return m_labelWidget; }
    QCheckBox *checkBox() const { return m_checkBox; }
    // Applies to the button and its inner box. The toolkit clears the checked state of a
    // button whose checkability changes: use setReadOnly() to lock one that shows a value.
    void setCheckable(bool checkable);
    // Keeps the checked state on show, and setChecked() working, but lets no click, key or
    // label click change it.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void nextCheckState() override;

private:
    QCheckBox *m_checkBox;
    QPointer<QWidget> m_labelWidget;
    bool m_readOnly = false;
    Qt::FocusPolicy m_checkBoxFocusPolicy = Qt::StrongFocus; // the style's, while writable
};
