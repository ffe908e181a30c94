#include <ui/library/FolderItemActionDelegate.h>

#include <data/sidebar/NoOpFilter.h>

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

class tst_FolderItemActionDelegate : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void countsOverlappingWork();
    void removedEntryIsForgotten();
};

// Two imports into one collection: the first to finish leaves the collection busy.
void tst_FolderItemActionDelegate::countsOverlappingWork()
{
    FolderItemActionDelegate delegate;
    NoOpFilter a(u"a"_s, nullptr), b(u"b"_s, nullptr);
    QSignalSpy changed(&delegate, &FolderItemActionDelegate::activityChanged);

    delegate.incrementActivityIndicator(&a);
    delegate.incrementActivityIndicator(&a);
    delegate.incrementActivityIndicator(&b);
    delegate.decrementActivityIndicator(&a);
    QVERIFY(delegate.isActive(&a));
    QVERIFY(delegate.isActive(&b));

    delegate.decrementAllActivityIndicators();
    QVERIFY(!delegate.isActive(&a));
    QVERIFY(!delegate.isActive(&b));
    // An entry that is not busy stays at zero.
    delegate.decrementActivityIndicator(&a);
    QCOMPARE(delegate.activityCount(&a), 0);
    QCOMPARE(changed.count(), 6);
}

void tst_FolderItemActionDelegate::removedEntryIsForgotten()
{
    FolderItemActionDelegate delegate;
    NoOpFilter a(u"a"_s, nullptr);
    delegate.incrementActivityIndicator(&a);
    Q_EMIT a.removalRequested();
    QVERIFY(!delegate.isActive(&a));
}

QTEST_MAIN(tst_FolderItemActionDelegate)
#include "tst_FolderItemActionDelegate.moc"
