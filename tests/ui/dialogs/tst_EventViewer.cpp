/*
 * Drives an EventViewer over a real EventModel fed by an in-memory log, with the window shown so
 * that clicks and scroll bars behave as they do for a user. A recorded event travels from the
 * log's signal to the model and on to the viewer's table. One test clicks a cell and reads back
 * the attributes popover; the other checks scrolling to new events, the clear button and a viewer
 * without a model.
 */
#include <ui/dialogs/EventViewer.h>

#include <localData/EventModel.h>
#include <localData/EventLog.h>
#include <shared/widgets/PopoverWidget.h>

#include <QDir>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

class TestEventViewer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void attributesShowForTheAttributesCellOnly_data();
    void attributesShowForTheAttributesCellOnly();
    void followsNewEventsAndClears();
};

namespace {

// Keeps its events and tells of each.
class ViewerLog final : public EventLog
{
public:
    void recordEvent(const Event &event) override
    {
        // Stored before the signal goes out, so that a slot calling count() or fetchEvent()
        // already finds the new event.
        events.append(event);
        Q_EMIT eventAdded(event);
    }
    int count() const override { return int(events.size()); }
    Event fetchEvent(int index) const override { return events.value(index); }

    QVector<Event> events;
};

Event eventWith(const QList<std::pair<Event::Attribute, QVariant>> &attributes)
{
    Event event(Event::OpenPdfInInternalViewer);
    for (const auto &[attribute, value] : attributes)
        event.addAttribute(attribute, value);
    return event;
}

// The column whose cells give the attributes map.
int attributesColumn(const QAbstractItemModel *model)
{
    // Probes row 0 alone, so the answer depends on the first event; -1 means that no cell of that
    // row holds a map.
    for (int column = 0; column < model->columnCount(); ++column) {
        if (model->index(0, column).data(Qt::UserRole).typeId() == QMetaType::QVariantMap)
            return column;
    }
    return -1;
}

} // namespace

void TestEventViewer::attributesShowForTheAttributesCellOnly_data()
{
    QTest::addColumn<bool>("withAttributes");
    QTest::addColumn<bool>("attributesCell");
    QTest::addColumn<QStringList>("rows"); // "name=value", in the order shown
    const QStringList sorted { Event::attributeName(Event::Action) + u"=open"_s,
        Event::attributeName(Event::DocumentId) + u"=42"_s,
        Event::attributeName(Event::Duration) + u"=7"_s };
    // The names come from attributeName, so the expected order is made by sorting the finished
    // "name=value" strings, not by the order written above.
    QStringList expected = sorted;
    std::sort(expected.begin(), expected.end());
    QTest::newRow("attributes cell") << true << true << expected;
    QTest::newRow("another cell") << true << false << QStringList();
    QTest::newRow("an event without attributes") << false << true << QStringList();
}

void TestEventViewer::attributesShowForTheAttributesCellOnly()
{
    QFETCH(bool, withAttributes);
    QFETCH(bool, attributesCell);
    QFETCH(QStringList, rows);
    ViewerLog log;
    log.recordEvent(withAttributes ? eventWith({ { Event::Duration, 7 },
                                         { Event::DocumentId, 42 }, { Event::Action, u"open"_s } })
                                   : eventWith({}));
    // A second row with another attribute: a popover filled from the wrong event would list its
    // hash and fail the comparison.
    log.recordEvent(eventWith({ { Event::FileHash, u"abc"_s } }));
    EventModel model;
    model.setEventLog(&log);
    EventViewer viewer;
    viewer.setModel(&model);
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));

    const int column = attributesColumn(&model);
    QVERIFY(column >= 0 || !withAttributes);
    // Without a map column the last column is clicked instead; the "another cell" case takes
    // column 0.
    const QModelIndex cell
        = model.index(0, attributesCell ? (column >= 0 ? column : model.columnCount() - 1) : 0);
    QTableView *table = viewer.eventsTable();
    // visualRect gives viewport coordinates, so the cell must be in view or the click would miss
    // it.
    table->scrollTo(cell);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(cell).center());
    // Stays empty if the popover is closed, which is what the data rows with an empty list expect.
    QStringList shown;
    QStandardItemModel *attributes = viewer.attributesModel();
    if (viewer.attributesPopover()->isActive()) {
        QCOMPARE(attributes->headerData(0, Qt::Horizontal).toString(), u"Attribute"_s);
        QCOMPARE(attributes->headerData(1, Qt::Horizontal).toString(), u"Value"_s);
        for (int row = 0; row < attributes->rowCount(); ++row)
            shown << attributes->item(row, 0)->text() + u'=' + attributes->item(row, 1)->text();
        QTest::qWait(300);
        viewer.grab().save(QDir(QCoreApplication::applicationDirPath())
                .filePath(u"EventViewer-attributes.png"_s));
    }
    QCOMPARE(shown, rows);
}

void TestEventViewer::followsNewEventsAndClears()
{
    ViewerLog log;
    EventModel model;
    model.setEventLog(&log);
    EventViewer viewer;
    viewer.setModel(&model);
    // Low enough that 60 rows cannot fit, so the scroll bar gets a range.
    viewer.resize(800, 200);
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    QScrollBar *bar = viewer.eventsTable()->verticalScrollBar();
    for (int i = 0; i < 60; ++i)
        log.recordEvent(eventWith({ { Event::Duration, i } }));
    QTRY_VERIFY(bar->maximum() > 0);
    QTRY_COMPARE(bar->value(), bar->maximum());

    // Nothing is taken out of the log, which still holds its 60 events; it is the model that drops
    // its rows.
    viewer.findChild<QPushButton *>(u"clearButton"_s)->click();
    QCOMPARE(model.rowCount(), 0);

    // Detached: the table is empty and new events no longer reach it.
    viewer.setModel(nullptr);
    QVERIFY(!viewer.eventsTable()->model() || viewer.eventsTable()->model()->rowCount() == 0);
    // The viewer has no model to clear now, and the click must simply do nothing. The model itself
    // still follows the log: 0 rows and this event make 1.
    viewer.findChild<QPushButton *>(u"clearButton"_s)->click();
    log.recordEvent(eventWith({}));
    QCOMPARE(model.rowCount(), 1);
}

QTEST_MAIN(TestEventViewer)
#include "tst_EventViewer.moc"
