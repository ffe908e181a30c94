#pragma once

#include <QWidget>

namespace Quillery {
class ExpandingLineEdit;
}

// The sidebar's inline editor: a line edit placed where the entry's text is painted. It asks
// to be closed once, at the first end of editing (Return or loss of focus).
class FilterNameEdit final : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText USER true)
public:
    // indent: the distance from the item's left edge to where its text is painted.
    FilterNameEdit(int indent, QWidget *parent);

    Quillery::ExpandingLineEdit *lineEdit() const { return m_lineEdit; }

public Q_SLOTS:
    void setText(const QString &text);
    QString text() const;

Q_SIGNALS:
    void closeRequest();

private Q_SLOTS:
    void editingFinished();

private:
    Quillery::ExpandingLineEdit *m_lineEdit;
};
