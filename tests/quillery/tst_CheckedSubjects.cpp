#include <quillery/CheckedSubjects.h>

#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

class TestCheckedSubjects : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void matchOptions_data();
    void matchOptions();
    void rawDataIsCheckedEachTime();
};

void TestCheckedSubjects::matchOptions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("plain") << u"doi 10.1000/182 and ISBN 978-0-262-03384-8"_s << true;
    QTest::newRow("a surrogate pair") << u"\U0001D400 10.1000/182"_s << true;
    QTest::newRow("a lone high surrogate") << (u"10.1000/182 "_s + QChar(0xD835)) << false;
    QTest::newRow("a lone low surrogate") << (QChar(0xDC00) + u" 10.1000/182"_s) << false;
    QTest::newRow("a pair the wrong way round")
        << (u"x "_s + QChar(0xDC00) + QChar(0xD835) + u" 10.1000/182"_s) << false;
    QTest::newRow("empty") << QString() << true;
}

// The options skip the check only for a valid text, the first time and once remembered, and a
// copy changed to hold a lone surrogate in a string of the same length is checked anew; every
// search with the options finds what it finds with the check.
void TestCheckedSubjects::matchOptions()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    const QRegularExpression::MatchOptions expected = valid
        ? QRegularExpression::DontCheckSubjectStringMatchOption
        : QRegularExpression::NoMatchOption;
    static const QRegularExpression doi(u"\\b10\\.\\d{4,9}/\\S+"_s);
    for (int time = 0; time < 2; ++time) {
        const QRegularExpression::MatchOptions options = CheckedSubjects::matchOptions(text);
        QCOMPARE(options, expected);
        QCOMPARE(doi.match(text, 0, QRegularExpression::NormalMatch, options).captured(),
            doi.match(text).captured());
    }
    if (text.isEmpty())
        return;
    QString changed = text;
    changed[0] = QChar(0xDC00);
    QCOMPARE(changed.size(), text.size());
    QCOMPARE(CheckedSubjects::matchOptions(changed), QRegularExpression::NoMatchOption);
    QCOMPARE(CheckedSubjects::matchOptions(text), expected);
}

// A string over raw data does not own its characters: a change of them under it is seen.
void TestCheckedSubjects::rawDataIsCheckedEachTime()
{
    char16_t characters[] = u"10.1000/182";
    const QString raw = QString::fromRawData(
        reinterpret_cast<const QChar *>(characters), qsizetype(std::size(characters) - 1));
    QCOMPARE(
        CheckedSubjects::matchOptions(raw), QRegularExpression::DontCheckSubjectStringMatchOption);
    characters[3] = 0xD800;
    QCOMPARE(CheckedSubjects::matchOptions(raw), QRegularExpression::NoMatchOption);
}

QTEST_GUILESS_MAIN(TestCheckedSubjects)
#include "tst_CheckedSubjects.moc"
