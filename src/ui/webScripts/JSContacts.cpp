#include "JSContacts.h"

#include <data/models/ContactsModel.h>

using namespace Qt::StringLiterals;

JSContacts::JSContacts(QObject *parent)
    : JSDragDrop(parent)
    , m_contactsModel(new ContactsModel(this))
{
    m_contactsModel->setObjectName(u"contactsModel"_s);
}

void JSContacts::setNumberOfContacts(int numberOfContacts)
{
    m_contactsModel->setNumberOfContacts(numberOfContacts);
}
