#pragma once

#include <QLineEdit>
#include <QList>
#include <QStringList>

// A one-line editor of a person list: "Last, Given Names" entries separated by "; ". A person
// is its given names, one word each, followed by the last name; an entry without a comma is a
// name taken whole (an institution). Item views find the value through the user property.
class PeopleLineEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(QList<QStringList> people READ people WRITE setPeople USER true)
public:
    explicit PeopleLineEdit(QWidget *parent = nullptr);

    // Empty entries are dropped; a person never comes out empty.
    QList<QStringList> people() const;
    void setPeople(const QList<QStringList> &people);

    static QString textFromPeople(const QList<QStringList> &people);
    static QList<QStringList> peopleFromText(const QString &text);
};
