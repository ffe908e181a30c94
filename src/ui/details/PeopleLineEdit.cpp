#include "PeopleLineEdit.h"

using namespace Qt::StringLiterals;

PeopleLineEdit::PeopleLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
}

QList<QStringList> PeopleLineEdit::people() const
{
    return peopleFromText(text());
}

void PeopleLineEdit::setPeople(const QList<QStringList> &people)
{
    setText(textFromPeople(people));
}

QString PeopleLineEdit::textFromPeople(const QList<QStringList> &people)
{
    QStringList entries;
    entries.reserve(people.size());
    for (const QStringList &person : people) {
        if (person.isEmpty())
            continue;
        if (person.size() == 1)
            entries.append(person.first());
        else
            entries.append(u"%1, %2"_s.arg(person.last(), person.mid(0, person.size() - 1).join(u' ')));
    }
    return entries.join(u"; "_s);
}

QList<QStringList> PeopleLineEdit::peopleFromText(const QString &text)
{
    QList<QStringList> people;
    const QStringList entries = text.split(u';');
    for (const QString &entry : entries) {
        const int comma = int(entry.indexOf(u','));
        if (comma < 0) {
            const QString whole = entry.simplified();
            if (!whole.isEmpty())
                people.append(QStringList { whole });
            continue;
        }
        const QString last = entry.left(comma).simplified();
        QStringList person = entry.mid(comma + 1).simplified().split(u' ', Qt::SkipEmptyParts);
        if (!last.isEmpty())
            person.append(last);
        if (!person.isEmpty())
            people.append(person);
    }
    return people;
}
