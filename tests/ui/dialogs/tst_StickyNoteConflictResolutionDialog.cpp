#include <data/records/Document.h>
#include <data/sync/AnnotationSyncConflictResolver.h>
#include <localData/PdfNote.h>
#include <ui/dialogs/StickyNoteConflictResolutionDialog.h>

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace {

QSharedPointer<PdfNote> note(const QString &text, quint16 page)
{
    return QSharedPointer<PdfNote>::create(PdfPoint(page, { 10, 20 }), u"hash"_s, QString(),
        QDateTime(QDate(2020, 1, 1), QTime(0, 0), QTimeZone::utc()),
        QDateTime(QDate(2020, 1, 1), QTime(0, 0), QTimeZone::utc()), QString(), text,
        Annotation::Linked);
}

} // namespace

class TestStickyNoteConflictResolutionDialog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void chosenVersionsAreWrittenIntoTheLocalNotes_data();
    void chosenVersionsAreWrittenIntoTheLocalNotes();
};

void TestStickyNoteConflictResolutionDialog::chosenVersionsAreWrittenIntoTheLocalNotes_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("moved"); // to the web version's page
    QTest::newRow("local version, edited in the dialog")
        << u"acceptLocalButton"_s << u"local, retouched"_s << false;
    QTest::newRow("web version") << u"acceptRemoteButton"_s << u"from the web"_s << true;
}

void TestStickyNoteConflictResolutionDialog::chosenVersionsAreWrittenIntoTheLocalNotes()
{
    QFETCH(QString, button);
    QFETCH(QString, text);
    QFETCH(bool, moved);
    const Document::Pointer document = Document::create(QString());
    document->setFieldValue(Document::TitleField, u"On Growth and Form"_s);
    StickyNoteConflictResolver::ConflictData first;
    first.localNote = note(u"local"_s, 1);
    first.serverNote = note(u"from the web"_s, 5);
    first.document = document;
    StickyNoteConflictResolver::ConflictData second = first;
    second.localNote = note(u"other local"_s, 2);
    AnnotationSyncConflictResolver resolver({ { u"first"_s, first }, { u"second"_s, second } });
    StickyNoteConflictResolutionDialog dialog;
    dialog.showConflicts(&resolver);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    const QString uuid = dialog.currentUuid();
    const StickyNoteConflictResolver::ConflictData shown = resolver.conflictData(uuid);
    QCOMPARE(
        dialog.findChild<QLabel *>(u"documentLabel"_s)->text(), u"Document: On Growth and Form"_s);
    auto *local = dialog.findChild<QPlainTextEdit *>(u"localNoteEdit"_s);
    QCOMPARE(local->toPlainText(), shown.localNote->note());
    QCOMPARE(
        dialog.findChild<QPlainTextEdit *>(u"serverNoteEdit"_s)->toPlainText(), u"from the web"_s);
    const QString screenshot = QDir(QCoreApplication::applicationDirPath())
                                   .filePath(u"StickyNoteConflictResolutionDialog.png"_s);
    QVERIFY2(dialog.grab().save(screenshot), qPrintable(screenshot));
    local->setPlainText(u"local, retouched"_s);
    // Which conflict comes first is the resolver's order.
    const quint16 page = moved ? 5 : shown.localNote->position().pageNumber();
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);

    dialog.findChild<QPushButton *>(button)->click();

    QCOMPARE(shown.localNote->note(), text);
    QCOMPARE(shown.localNote->position().pageNumber(), page);
    QVERIFY(shown.localNote->modificationTime() >= before);
    QCOMPARE(resolver.unresolvedConflicts(), 1);
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.currentUuid() != uuid);

    // The last decision closes the dialog.
    dialog.findChild<QPushButton *>(u"acceptLocalButton"_s)->click();
    QCOMPARE(resolver.unresolvedConflicts(), 0);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

QTEST_MAIN(TestStickyNoteConflictResolutionDialog)
#include "tst_StickyNoteConflictResolutionDialog.moc"
