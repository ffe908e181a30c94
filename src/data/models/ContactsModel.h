#pragma once

#include <QObject>

// How many contacts the signed-in user has, as the contacts page reports it; -1 while unknown.
class ContactsModel final : public QObject
{
    Q_OBJECT
public:
    explicit ContactsModel(QObject *parent = nullptr);

    // Stored as given, without notification.
    void setNumberOfContacts(int count) { m_numberOfContacts = count; }
    int numberOfContacts() const { return m_numberOfContacts; }

private:
    int m_numberOfContacts = -1;
};
