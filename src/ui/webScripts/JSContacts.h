#pragma once

#include "JSDragDrop.h"

class ContactsModel;

// The script object of the contacts page. The page names its contacts as drop targets and
// learns which one is under dragged documents and which one received them; it reports how many
// contacts the user has.
class JSContacts final : public JSDragDrop
{
    Q_OBJECT
public:
    explicit JSContacts(QObject *parent = nullptr);

    // Owned by this object; -1 until the page reports a number.
    ContactsModel *contactsModel() const { return m_contactsModel; }

public Q_SLOTS:
    void setNumberOfContacts(int numberOfContacts);

private:
    ContactsModel *m_contactsModel;
};
