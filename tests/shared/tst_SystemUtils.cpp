#include <shared/SystemUtils.h>

#include <QRegularExpression>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {
struct OperationCase
{
    std::function<QVariant()> call;
    QString signature;
    QVariant result; // invalid for operations without one
};
} // namespace

Q_DECLARE_METATYPE(OperationCase)

class TestSystemUtils : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void warnsNotImplemented_data();
    void warnsNotImplemented();
    void killIsNeverConfirmed();
};

void TestSystemUtils::warnsNotImplemented_data()
{
    QTest::addColumn<OperationCase>("c");
    const QString name = u"LibreOffice"_s;
    QTest::newRow("politeQuit") << OperationCase { [name] {
                                                      SystemUtils::politeQuit({ name });
                                                      return QVariant();
                                                  },
        u"void SystemUtils::politeQuit(const QStringList&)"_s, QVariant() };
    QTest::newRow("getProcessName")
        << OperationCase { [] { return QVariant(SystemUtils::getProcessName(1)); },
               u"QString SystemUtils::getProcessName(long unsigned int)"_s, QVariant(QString()) };
    QTest::newRow("isProcessRunning")
        << OperationCase { [name] { return QVariant(SystemUtils::isProcessRunning(name)); },
               u"bool SystemUtils::isProcessRunning(const QString&)"_s, QVariant(false) };
    QTest::newRow("isProcessRunningWithWindow") << OperationCase {
        [name] { return QVariant(SystemUtils::isProcessRunningWithWindow(name)); },
        u"bool SystemUtils::isProcessRunningWithWindow(const QString&)"_s, QVariant(false)
    };
    QTest::newRow("asyncKillProcess") << OperationCase { [name] {
                                                            SystemUtils::asyncKillProcess(name);
                                                            return QVariant();
                                                        },
        u"void SystemUtils::asyncKillProcess(const QString&)"_s, QVariant() };
}

void TestSystemUtils::warnsNotImplemented()
{
    QFETCH(OperationCase, c);
    QTest::ignoreMessage(QtWarningMsg,
        QRegularExpression(u"^"_s + QRegularExpression::escape(c.signature)
            + u" is not implemented on this platform\\. ?$"_s));
    QCOMPARE(c.call(), c.result);
}

void TestSystemUtils::killIsNeverConfirmed()
{
    // Nothing was killed, so the kill must not be reported as done.
    QTest::ignoreMessage(
        QtWarningMsg, QRegularExpression(u"^void SystemUtils::asyncKillProcess"_s));
    QVERIFY(!SystemUtils::killProcess(u"LibreOffice"_s));
}

QTEST_GUILESS_MAIN(TestSystemUtils)
#include "tst_SystemUtils.moc"
