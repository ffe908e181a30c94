#pragma once

#include "PeopleEdit.h"

// The one-line person-list editor, "Last, Given Names; Last, Given Names": the document table's
// inline editor of person columns, which finds the value through the user property.
class PeopleLineEdit : public PeopleEdit
{
    Q_OBJECT
    Q_PROPERTY(QList<QStringList> people READ people WRITE setPeople USER true)
public:
    explicit PeopleLineEdit(QWidget *parent = nullptr);

    bool isSeparatorKey(Qt::Key key) const override;

    static QString textFromPeople(const QList<QStringList> &people);
    static QList<QStringList> peopleFromText(const QString &text);

protected:
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
};
