#include "JSContacts.h"

#include <data/models/ContactsModel.h>

using namespace Qt::StringLiterals;

JSContacts::JSContacts(QObject *parent)
    : JSGeneral(parent)
    , m_contactsModel(new ContactsModel(this))
{
    m_contactsModel->setObjectName(u"contactsModel"_s);
}

void JSContacts::setHovering(const QString &id)
{
    if (!m_hoveredId.isNull() && id == m_hoveredId)
        return;
    // An empty id stays distinct from "never announced".
    m_hoveredId = id.isNull() ? u""_s : id;
    Q_EMIT hover(id);
}

void JSContacts::setDrop(const QString &id)
{
    Q_EMIT drop(id);
}

void JSContacts::setNumberOfContacts(int numberOfContacts)
{
    m_contactsModel->setNumberOfContacts(numberOfContacts);
}
