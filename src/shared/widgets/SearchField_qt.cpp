/*
 * Implements the search field by delegating to a SearchLineEdit that fills it. Typed text comes
 * back through the line edit's delayed searchTextChanged, while setText() and setEnabled() emit
 * searchUpdated themselves without waiting for that delay. The line edit only signals that the
 * drop-down was pressed; the menu is kept and opened here.
 */
#include "SearchField_qt.h"

#include "SearchLineEdit.h"

#include <QHBoxLayout>
#include <QMenu>

using namespace Qt::StringLiterals;

SearchField_qt::SearchField_qt(QWidget *parent)
    : SearchField(parent)
    , m_lineEdit(new SearchLineEdit(this))
{
    setObjectName(u"searchField"_s);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_lineEdit);
    connect(m_lineEdit, &SearchLineEdit::searchTextChanged, this, &SearchField::searchUpdated);
    connect(
        m_lineEdit, &SearchLineEdit::dropDownActivated, this, &SearchField_qt::dropDownActivated);
    connect(m_lineEdit, &QLineEdit::returnPressed, this, &SearchField::returnPressed);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
}

void SearchField_qt::setFocus(Qt::FocusReason reason)
{
    m_lineEdit->setFocus(reason);
}

void SearchField_qt::setDropDownEnabled(bool enabled)
{
    m_lineEdit->setDropDownEnabled(enabled);
}

bool SearchField_qt::isDropDownEnabled() const
{
    return m_lineEdit->isDropDownEnabled();
}

QString SearchField_qt::text() const
{
    return isEnabled() ? m_lineEdit->text() : QString();
}

void SearchField_qt::setEnabled(bool enabled)
{
    if (enabled == isEnabled())
        return;
    // The state changes before the report because text() depends on it: disabling reports an empty
    // string, enabling reports the text still held by the line edit.
    SearchField::setEnabled(enabled);
    Q_EMIT searchUpdated(text());
}

void SearchField_qt::setHint(const QString &hint)
{
    m_lineEdit->setHint(hint);
}

void SearchField_qt::setUpdateOnTextChange(bool updateOnTextChange)
{
    m_lineEdit->setUpdateOnTextChange(updateOnTextChange);
}

void SearchField_qt::addSearchText(const QString &text)
{
    QString term = text;
    const int cursor = m_lineEdit->cursorPosition();
    // With the cursor at the end of "foo", adding "bar" gives "foo bar"; at position 0 or after
    // white space no blank is added.
    if (cursor > 0 && !m_lineEdit->text().at(cursor - 1).isSpace())
        term.prepend(u' ');
    // QLineEdit::insert() also replaces a selection, if there is one.
    m_lineEdit->insert(term);
}

void SearchField_qt::setText(const QString &text)
{
    m_lineEdit->setText(text);
    Q_EMIT searchUpdated(text);
}

void SearchField_qt::dropDownActivated()
{
    // A drop-down offered without a menu has nothing to show.
    if (!dropDownMenu())
        return;
    // The menu opens with its top left corner at the lower left corner of the line edit.
    dropDownMenu()->popup(mapToGlobal(QPoint(0, m_lineEdit->y() + m_lineEdit->height())));
}
