/*
 * Checks the one-line people editor on its own: text to persons, persons to text, and the property
 * through which generic code reaches the list. The editors need no window or focus here, as values
 * are set and read directly.
 */
#include <ui/details/PeopleLineEdit.h>

#include <QMetaProperty>
#include <QTest>

using namespace Qt::StringLiterals;

using People = QList<QStringList>;

class TestPeopleLineEdit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void textToPeople_data();
    void textToPeople();
    void peopleToText_data();
    void peopleToText();
    void userPropertyIsPeople();
};

void TestPeopleLineEdit::textToPeople_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<People>("people");
    QTest::newRow("last, given names")
        << u"Curie, Marie Salomea; Einstein, Albert"_s
        << People { { u"Marie"_s, u"Salomea"_s, u"Curie"_s }, { u"Albert"_s, u"Einstein"_s } };
    // The run of three blanks inside the name is reduced to one, and the result is a single part.
    QTest::newRow("no comma is a whole name")
        << u"World Health   Organization"_s << People { { u"World Health Organization"_s } };
    // Blanks around the separator and the comma are trimmed, and three empty entries are dropped,
    // so one person remains.
    QTest::newRow("blanks and empty entries carry nothing")
        << u"  ;Curie ,  Marie ;; "_s << People { { u"Marie"_s, u"Curie"_s } };
    // A missing half leaves a list of one part instead of adding an empty string, here and in the
    // next row.
    QTest::newRow("last name alone") << u"Curie,"_s << People { { u"Curie"_s } };
    QTest::newRow("given names alone") << u", Marie"_s << People { { u"Marie"_s } };
    QTest::newRow("empty") << QString() << People {};
}

void TestPeopleLineEdit::textToPeople()
{
    QFETCH(QString, text);
    QFETCH(People, people);
    PeopleLineEdit edit;
    edit.setText(text);
    QCOMPARE(edit.people(), people);
}

void TestPeopleLineEdit::peopleToText_data()
{
    QTest::addColumn<People>("people");
    QTest::addColumn<QString>("text");
    QTest::newRow("two persons")
        << People { { u"Marie"_s, u"Salomea"_s, u"Curie"_s }, { u"Albert"_s, u"Einstein"_s } }
        << u"Curie, Marie Salomea; Einstein, Albert"_s;
    QTest::newRow("institution") << People { { u"CERN"_s } } << u"CERN"_s;
    // The person without parts adds neither text nor a separator, so no "; " stands before the
    // name.
    QTest::newRow("empty person skipped") << People { {}, { u"CERN"_s } } << u"CERN"_s;
}

void TestPeopleLineEdit::peopleToText()
{
    QFETCH(People, people);
    QFETCH(QString, text);
    PeopleLineEdit edit;
    edit.setPeople(people);
    QCOMPARE(edit.text(), text);
    // Compared with the parsed text and not with the input list, because an empty person is lost
    // in writing and cannot come back.
    QCOMPARE(edit.people(), PeopleLineEdit::peopleFromText(text));
}

// Item views read and write the editor through its user property.
void TestPeopleLineEdit::userPropertyIsPeople()
{
    PeopleLineEdit edit;
    const QMetaProperty property = edit.metaObject()->userProperty();
    QCOMPARE(QByteArray(property.name()), QByteArray("people"));
    // The type must be exactly the list of string lists, so that a variant holding such a list can
    // be written without conversion.
    QCOMPARE(property.metaType(), QMetaType::fromType<People>());
    property.write(&edit, QVariant::fromValue(People { { u"Ada"_s, u"Lovelace"_s } }));
    QCOMPARE(edit.text(), u"Lovelace, Ada"_s);
}

QTEST_MAIN(TestPeopleLineEdit)
#include "tst_PeopleLineEdit.moc"
