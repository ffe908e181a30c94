#pragma once

#include "JSGeneral.h"

#include <QString>

class ContactsModel;

// The script object of the contacts page. The page marks its contacts as drop targets and learns
// which one is under dragged documents (hover) and which one received them (drop); it reports how
// many contacts the user has.
class JSContacts final : public JSGeneral
{
    Q_OBJECT
public:
    explicit JSContacts(QObject *parent = nullptr);

    // Owned by this object; -1 until the page reports a number.
    ContactsModel *contactsModel() const { return m_contactsModel; }
    // Announces id with hover() unless it is already the hovered one.
    void setHovering(const QString &id);
    // Announces id with drop(), also when it is empty.
    void setDrop(const QString &id);

public Q_SLOTS:
    void setNumberOfContacts(int numberOfContacts);

Q_SIGNALS:
    // For the page.
    void hover(const QString &id);
    void drop(const QString &id);

private:
    ContactsModel *m_contactsModel;
    // Null until the first announcement, so that an empty first id is announced too.
    QString m_hoveredId;
};
