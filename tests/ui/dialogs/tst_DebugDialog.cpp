#include <ui/dialogs/DebugDialog.h>

#include <QApplication>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

QStringList handled;

void recordingHandler(QtMsgType, const QMessageLogContext &, const QString &message)
{
    handled.append(message);
}

} // namespace

class TestDebugDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void messagesReachTheConsoleAndTheHandlerBefore();
};

void TestDebugDialog::messagesReachTheConsoleAndTheHandlerBefore()
{
    const QtMessageHandler original = qInstallMessageHandler(&recordingHandler);
    handled.clear();
    {
        auto dialog = std::make_unique<DebugDialog>();
        dialog->installMessageHandler();
        // A second installation must not make the console its own predecessor.
        dialog->installMessageHandler();
        qWarning("first");
        QCOMPARE(handled, QStringList { u"first"_s });
        QTRY_VERIFY(dialog->messages().contains(u"first"_s));
        QCOMPARE(dialog->messages().count(u"first"_s), 1);
    }
    // Gone with the console: the handler before it is back.
    qWarning("second");
    QCOMPARE(handled, QStringList({ u"first"_s, u"second"_s }));
    qInstallMessageHandler(original);
}

QTEST_MAIN(TestDebugDialog)
#include "tst_DebugDialog.moc"
