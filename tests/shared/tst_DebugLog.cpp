/*
 * Checks the log by the bytes that reach its device: entry layout, level filter, rotation and
 * writing from two threads. BufferLog hands out a new in-memory device at each open and keeps its
 * bytes for the test to read. Index 0 of contents is therefore the log before a rotation and index
 * 1 the one after it.
 */
#include <shared/DebugLog.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Writes into buffers it keeps, so a test can read what each device received.
class BufferLog : public DebugLog
{
public:
    // Closes while this class is still whole. In the base destructor, virtual calls would no
    // longer reach the overrides below.
    ~BufferLog() override { close(); }
    // QBuffer keeps the address of its array. Holding pointers leaves each array in place when the
    // list grows.
    QList<QByteArray *> contents;
    bool rotate = false;
    int opens = 0;

protected:
    QIODevice *openLog() override
    {
        ++opens;
        contents.append(new QByteArray);
        auto *buffer = new QBuffer(contents.last());
        buffer->open(QIODevice::WriteOnly);
        return buffer;
    }
    bool shouldRotate() const override { return rotate; }
};

QString text(const QByteArray *bytes)
{
    return QString::fromUtf8(*bytes);
}

const QString headerPattern = u"-- \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} "_s;
} // namespace

class TestDebugLog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void entryFormat();
    void levelFilters();
    void rotationWritesMarkerLine();
    void threadsWriteWholeItems();
};

void TestDebugLog::entryFormat()
{
    BufferLog log;
    QCOMPARE(log.opens, 0);
    LOG_TO(&log, DebugLog::Standard) << u"a"_s << 5;
    QCOMPARE(log.opens, 1);
    // An entry starts with a line feed and every item is followed by a space, the last one too, so
    // the text ends in "a 5 " with no line feed.
    static const QRegularExpression entry(u"^\\n"_s + headerPattern
                                          + u"TestDebugLog::entryFormat: a 5 $"_s);
    QVERIFY2(entry.match(text(log.contents.first())).hasMatch(),
             qPrintable(text(log.contents.first())));

    // An empty location is named Unknown. The header itself has no leading line feed; that comes
    // with the written entry.
    const QString header = log.logHeader(CodeLocation());
    QVERIFY(QRegularExpression(u"^"_s + headerPattern + u"Unknown:$"_s).match(header).hasMatch());
}

void TestDebugLog::levelFilters()
{
    BufferLog log;
    LOG_TO(&log, DebugLog::Verbose) << u"detail"_s;
    QCOMPARE(log.opens, 0); // a filtered entry does not even open the device
    log.setLogLevel(DebugLog::Verbose);
    LOG_TO(&log, DebugLog::Verbose) << u"detail"_s;
    QVERIFY(text(log.contents.first()).contains(u"detail "_s));
}

void TestDebugLog::rotationWritesMarkerLine()
{
    QCoreApplication::setApplicationVersion(u"9.8.7"_s);
    BufferLog log;
    LOG_TO(&log, DebugLog::Standard) << u"first"_s;
    log.rotate = true;
    // Rotation happens before the entry is written, so this text belongs to the new device, after
    // the marker line.
    LOG_TO(&log, DebugLog::Standard) << u"second"_s;
    log.rotate = false;
    QCOMPARE(log.contents.size(), 2);
    QVERIFY(!text(log.contents.at(0)).contains(u"second"_s));
    static const QRegularExpression rotated(u"^\\n"_s + headerPattern
                                            + u"Unknown: rotated log. app version 9.8.7\\n"_s
                                            + headerPattern + u".*second $"_s);
    QVERIFY2(rotated.match(text(log.contents.at(1))).hasMatch(),
             qPrintable(text(log.contents.at(1))));
}

void TestDebugLog::threadsWriteWholeItems()
{
    BufferLog log;
    const QString itemA(200, QLatin1Char('a'));
    const QString itemB(200, QLatin1Char('b'));
    auto writer = [&log](const QString &item) {
        for (int i = 0; i < 200; ++i)
            LOG_TO(&log, DebugLog::Standard) << item << item;
    };
    auto a = QtConcurrent::run(writer, itemA);
    auto b = QtConcurrent::run(writer, itemB);
    // Both threads must have finished before the bytes are read and before log, which they use by
    // reference, goes away.
    a.waitForFinished();
    b.waitForFinished();
    const QString all = text(log.contents.first());
    // 200 rounds with two items each make 400. A character from the other thread inside an item
    // would break its run of 200 letters and lower the count.
    QCOMPARE(all.count(itemA + QLatin1Char(' ')), 400);
    QCOMPARE(all.count(itemB + QLatin1Char(' ')), 400);
}

QTEST_GUILESS_MAIN(TestDebugLog)
#include "tst_DebugLog.moc"
