/*
 * Wraps a SearchField_qt in a fixed-size box and forwards the search field interface to it. Text,
 * enabled state and menu are kept in the inner field, so the getters here ask it instead of this
 * widget's own state. Its searchUpdated and returnPressed signals are re-emitted from the box, so
 * users connect to the box alone.
 */
#include "SearchField_mac.h"

#include "SearchField_qt.h"

#include <shared/Platform.h>

using namespace Qt::StringLiterals;

namespace {

const QSize boxMargin(6, 2);

} // namespace

SearchField_mac::SearchField_mac(QWidget *parent)
    : SearchField(parent)
    , m_field(new SearchField_qt(this))
{
    setObjectName(u"searchFieldBox"_s);
    connect(m_field, &SearchField::searchUpdated, this, &SearchField::searchUpdated);
    connect(m_field, &SearchField::returnPressed, this, &SearchField::returnPressed);
    if (Platform::guiPlatform() == 4)
        m_field->move(2, 2);
    // No layout manages the inner field, so it is sized by hand. With the 2 pixel offset it ends
    // flush with the bottom of the box, which is 2 pixels taller, and leaves 4 of the 6 extra
    // pixels at its right.
    m_field->resize(m_field->sizeHint());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setMinimumSize(sizeHint());
    setMaximumSize(sizeHint());
}

QSize SearchField_mac::sizeHint() const
{
    return m_field->sizeHint() + boxMargin;
}

void SearchField_mac::setDropDownMenu(QMenu *menu)
{
    m_field->setDropDownMenu(menu);
}

void SearchField_mac::setFocus(Qt::FocusReason reason)
{
    m_field->setFocus(reason);
}

void SearchField_mac::setDropDownEnabled(bool enabled)
{
    m_field->setDropDownEnabled(enabled);
}

bool SearchField_mac::isDropDownEnabled() const
{
    return m_field->isDropDownEnabled();
}

QString SearchField_mac::text() const
{
    return m_field->text();
}

bool SearchField_mac::isEnabled() const
{
    return m_field->isEnabled();
}

void SearchField_mac::setEnabled(bool enabled)
{
    m_field->setEnabled(enabled);
}

void SearchField_mac::setHint(const QString &hint)
{
    m_field->setHint(hint);
}

void SearchField_mac::setUpdateOnTextChange(bool updateOnTextChange)
{
    m_field->setUpdateOnTextChange(updateOnTextChange);
}

void SearchField_mac::addSearchText(const QString &text)
{
    m_field->addSearchField(text);
}

void SearchField_mac::setText(const QString &text)
{
    m_field->setText(text);
}
