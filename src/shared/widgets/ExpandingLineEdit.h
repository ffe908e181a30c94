#pragma once

#include <QLineEdit>

namespace Quillery {

// A line edit for inline renaming: it widens with its text, up to its parent's width, so that
// a name longer than the item it edits stays readable.
class ExpandingLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit ExpandingLineEdit(QWidget *parent = nullptr);

    QSize sizeHint() const override;

private:
    void fitToText();

    int m_minimumWidth = -1;
};

} // namespace Quillery
