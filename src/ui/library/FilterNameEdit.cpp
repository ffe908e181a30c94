/*
 * Places a line edit behind a fixed indent and turns the first end of its editing into a single
 * closeRequest(). Text and focus pass straight through to the line edit.
 */
#include "FilterNameEdit.h"

#include <shared/widgets/ExpandingLineEdit.h>

#include <QHBoxLayout>
#include <QLineEdit>
#include <QStyle>

using namespace Qt::StringLiterals;

FilterNameEdit::FilterNameEdit(int indent, QWidget *parent)
    : QWidget(parent)
    , m_lineEdit(new Quillery::ExpandingLineEdit(this)) // owned by this widget
{
    setObjectName(u"filterNameEdit"_s);
    m_lineEdit->setObjectName(u"filterNameLineEdit"_s);
    auto *layout = new QHBoxLayout(this); // owned by this widget
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addSpacing(indent);
    layout->addWidget(m_lineEdit, 0);
    layout->addStretch();
    m_lineEdit->setFocusPolicy(Qt::StrongFocus);
    // Focus given to this widget, as a view does with an editor it opens, lands in the line edit.
    setFocusProxy(m_lineEdit);
    m_lineEdit->setFrame(style()->styleHint(QStyle::SH_ItemView_DrawDelegateFrame, nullptr, this));
    connect(m_lineEdit, &QLineEdit::editingFinished, this, &FilterNameEdit::editingFinished);
}

void FilterNameEdit::setText(const QString &text)
{
    m_lineEdit->setText(text);
}

QString FilterNameEdit::text() const
{
    return m_lineEdit->text();
}

void FilterNameEdit::editingFinished()
{
    // Disconnected before the signal goes out: QLineEdit can report editingFinished for Return and
    // again when it then loses focus.
    disconnect(m_lineEdit, &QLineEdit::editingFinished, this, &FilterNameEdit::editingFinished);
    Q_EMIT closeRequest();
}
