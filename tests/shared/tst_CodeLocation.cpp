/*
 * Checks the text that a code location gives in its formats. Each data row pairs a function
 * signature, a file, a line and a format with the expected text; toString builds the location from
 * them and compares.
 */
#include <shared/CodeLocation.h>

#include <QTest>

using namespace Qt::StringLiterals;

class TestCodeLocation : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void toString_data();
    void toString();
};

void TestCodeLocation::toString_data()
{
    QTest::addColumn<QByteArray>("function");
    QTest::addColumn<QByteArray>("file");
    // Kept as a plain int, so that a row can also pass a number that is no format, as the last one
    // does with 9.
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("expected");
    QTest::newRow("method of a virtual")
        << QByteArray("virtual void CrashRecoveryDialog::reject()") << QByteArray("/x/src/ui/a.cpp")
        << 1 << int(CodeLocation::MethodName) << u"CrashRecoveryDialog::reject"_s;
    QTest::newRow("free function") << QByteArray("bool isDebuggerActive()") << QByteArray("f.cpp")
                                   << 1 << int(CodeLocation::MethodName)
                                   << u"isDebuggerActive"_s;
    // No return type stands before the name here, and the text comes back unchanged, arguments
    // included.
    QTest::newRow("constructor kept whole")
        << QByteArray("Foo::Foo(int)") << QByteArray("f.cpp") << 1
        << int(CodeLocation::MethodName) << u"Foo::Foo(int)"_s;
    QTest::newRow("no parenthesis kept whole") << QByteArray("some text") << QByteArray("f.cpp")
                                               << 1 << int(CodeLocation::MethodName)
                                               << u"some text"_s;
    // The path is cut after its src directory: /home/me/src/x/y becomes x/y. The next row has no
    // such directory and keeps its path whole.
    QTest::newRow("full location")
        << QByteArray("void A::b()") << QByteArray("/home/me/src/x/y") << 3
        << int(CodeLocation::FullLocation) << u"A::b (x/y:3)"_s;
    QTest::newRow("full location without src")
        << QByteArray("void A::b()") << QByteArray("/lib/y.cpp") << 4
        << int(CodeLocation::FullLocation) << u"A::b (/lib/y.cpp:4)"_s;
    // The file name is cut at the last backslash only; the row after this shows that forward
    // slashes don't count.
    QTest::newRow("file name after backslash")
        << QByteArray("void A::b()") << QByteArray("C:\\dir\\a.x") << 7
        << int(CodeLocation::FileNameAndLine) << u"a.x:7"_s;
    QTest::newRow("forward slashes kept whole")
        << QByteArray("void A::b()") << QByteArray("/dir/a.x") << 7
        << int(CodeLocation::FileNameAndLine) << u"/dir/a.x:7"_s;
    QTest::newRow("unknown format") << QByteArray("void A::b()") << QByteArray("a") << 1 << 9
                                    << QString();
}

void TestCodeLocation::toString()
{
    QFETCH(QByteArray, function);
    QFETCH(QByteArray, file);
    QFETCH(int, line);
    QFETCH(int, format);
    QFETCH(QString, expected);
    // The location is built from raw pointers; both byte arrays live to the end of the test, so
    // the pointers stay valid.
    const CodeLocation location(function.constData(), file.constData(), line);
    QCOMPARE(location.toString(CodeLocation::StringFormat(format)), expected);
    // Steps through the formats as numbers, which needs FullLocation to come first and
    // FileNameAndLine last. A default location has to give the same word for each.
    for (int f = CodeLocation::FullLocation; f <= CodeLocation::FileNameAndLine; ++f)
        QCOMPARE(CodeLocation().toString(CodeLocation::StringFormat(f)), u"Unknown"_s);
}

QTEST_GUILESS_MAIN(TestCodeLocation)
#include "tst_CodeLocation.moc"
