#include <shared/StatusHandler.h>
#include <shared/StatusMessage.h>

#include <QSignalSpy>
#include <QTest>
#include <QThread>

using namespace Qt::StringLiterals;

class TestStatusHandler : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void nestedMessagesUnwind();
    void otherThreadsChangeItOnItsOwnThreadInOrder();
};

void TestStatusHandler::nestedMessagesUnwind()
{
    QSignalSpy changed(StatusHandler::instance(), &StatusHandler::statusChanged);
    {
        StatusMessage outer(u"A"_s);
        {
            StatusMessage inner(u"B"_s);
            StatusHandler::replace(u"B2"_s);
        }
    }
    QStringList texts;
    for (const QList<QVariant> &arguments : std::as_const(changed))
        texts.append(arguments.at(0).toString());
    QCOMPARE(texts, (QStringList { u"A"_s, u"B"_s, u"B2"_s, u"A"_s, QString() }));
}

void TestStatusHandler::otherThreadsChangeItOnItsOwnThreadInOrder()
{
    StatusHandler *handler = StatusHandler::instance();
    QStringList texts;
    QList<QThread *> threads;
    connect(handler, &StatusHandler::statusChanged, this, [&](const QString &text) {
        texts.append(text);
        threads.append(QThread::currentThread());
    });
    {
        StatusMessage outer(u"outer"_s);
        {
            StatusMessage step(u"upgrading"_s);
            QThread *worker = QThread::create([] { StatusHandler::replace(u"step 2"_s); });
            worker->start();
            QVERIFY(worker->wait(5000));
            delete worker;
            // This pop waits behind the replace: the outer text must survive.
        }
        QTRY_COMPARE(texts.size(), 4);
    }
    QCOMPARE(
        texts, (QStringList { u"outer"_s, u"upgrading"_s, u"step 2"_s, u"outer"_s, QString() }));
    for (QThread *thread : std::as_const(threads))
        QCOMPARE(thread, QThread::currentThread());
}

QTEST_GUILESS_MAIN(TestStatusHandler)
#include "tst_StatusHandler.moc"
