/*
 * Drives a real RenameDialog over an OrganizerFixture and checks that the name pattern decides
 * whether OK can be pressed, that pressing it stores the pattern and renames the files, and that a
 * very long name does not push the dialog off the screen. Each test sets the rename format before
 * it constructs the dialog, so the dialog opens with that pattern. The form inside the dialog is
 * then driven through its frames, labels and combo box, which are found by object name where there
 * is no accessor.
 */
#include <ui/preferences/OrganizerDragWidget.h>
#include <ui/preferences/OrganizerDropFrame.h>
#include <ui/preferences/OrganizerForm.h>
#include <ui/preferences/OrganizerRemoveFrame.h>
#include <ui/preferences/RenameDialog.h>

#include "../../organizer/OrganizerTestSupport.h"
#include <organizer/OrganizerJob.h>

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;

class TestRenameDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void okFollowsThePattern();
    void okRenamesTheFilesByThePattern();
    void longTitleKeepsTheDialogOnTheScreen();
};

void TestRenameDialog::initTestCase()
{
    // Test mode redirects the standard paths to separate test locations, so the user's own
    // settings and data stay untouched. It has to be on before a fixture looks up a path.
    QStandardPaths::setTestModeEnabled(true);
}

void TestRenameDialog::okFollowsThePattern()
{
    OrganizerFixture fixture;
    // No placeholder: nothing to rename by.
    fixture.organizer->setRenameFileFormat(u"none"_s);
    RenameDialog dialog(fixture.organizer.get(), {}, nullptr);
    QPushButton *ok = dialog.buttonBox()->button(QDialogButtonBox::Ok);
    QVERIFY(!ok->isEnabled());
    QCOMPARE(dialog.renameForm()->findChild<QLabel *>(u"pathLabel"_s)->text(), u"File name:"_s);

    auto *title = dialog.renameForm()->findChild<OrganizerDragWidget *>(u"dragWidgetTitle"_s);
    dialog.renameForm()->dropFrame()->dropDragWidget(title, 0);
    QVERIFY(ok->isEnabled());
    // Emitted by hand in place of dragging the widget onto the remove frame. constFirst() needs a
    // list that is not empty, which the drop above provides. With the only placeholder gone, OK
    // must be disabled again.
    Q_EMIT dialog.renameForm()->removeFrame()->widgetRemoved(
        dialog.renameForm()->dropFrame()->widgets().constFirst());
    QVERIFY(!ok->isEnabled());
}

void TestRenameDialog::okRenamesTheFilesByThePattern()
{
    OrganizerFixture fixture;
    const QString file = writeFile(fixture.path(u"user/scan 1.pdf"_s), "growth");
    Document::Pointer document = documentWithFiles(u"On Growth and Form"_s, { { file, "growth" } });
    document->setYear(1917);
    CountingStore store;
    store.documents.append(document);
    fixture.organizer->setDataStore(&store);
    fixture.organizer->setRenameFileFormat(u"%y_%t"_s);

    RenameDialog dialog(fixture.organizer.get(), { document }, nullptr);
    QCOMPARE(dialog.renameForm()->findChild<QLabel *>(u"exampleLabel"_s)->text(),
        u"<b>1917</b>_<b>On Growth and Form</b>.pdf"_s);
    QVERIFY(dialog.buttonBox()->button(QDialogButtonBox::Ok)->isEnabled());
    // Index 0 is the separator " - ": the pattern "%y_%t" is stored as "%y - %t" and the new file
    // name uses it too.
    dialog.renameForm()->separatorComboBox()->setCurrentIndex(0);
    dialog.buttonBox()->button(QDialogButtonBox::Ok)->click();

    QCOMPARE(fixture.settingStore.values.value(u"Organiser/RenameFilesFormat"_s).toString(),
        u"%y - %t"_s);
    const QString renamed = fixture.path(u"user/1917 - On Growth and Form.pdf"_s);
    // The renaming may still be going on when click() returns, so the new name is polled for. Only
    // once it exists is the old name expected to be gone.
    QTRY_VERIFY(QFileInfo::exists(renamed));
    QVERIFY(!QFileInfo::exists(file));
    fixture.organizer->waitForFinished();
    // The store is declared after the fixture and so is destroyed before it. The organizer must
    // let go of it first, and only after its jobs have finished.
    fixture.organizer->setDataStore(nullptr);
}

void TestRenameDialog::longTitleKeepsTheDialogOnTheScreen()
{
    OrganizerFixture fixture;
    QString title;
    // Twelve times 49 characters give a title of 588, or 587 once the last space is trimmed: far
    // too long for one line.
    for (int i = 0; i < 12; ++i)
        title += u"Heterogeneous turbulent flows in regional models "_s;
    const QString file = writeFile(fixture.path(u"user/long.pdf"_s), "long");
    Document::Pointer document = documentWithFiles(title.trimmed(), { { file, "long" } });
    fixture.organizer->setRenameFileFormat(u"%a - %y - %t"_s);

    RenameDialog dialog(fixture.organizer.get(), { document }, nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.grab().save(QCoreApplication::applicationDirPath() + u"/rename-long-title.png"_s);
    const QRect screen = dialog.screen()->availableGeometry();
    QVERIFY2(dialog.frameGeometry().width() <= screen.width(),
        qPrintable(u"%1 wide on a screen %2 wide"_s.arg(dialog.frameGeometry().width())
                       .arg(screen.width())));
    QPushButton *ok = dialog.buttonBox()->button(QDialogButtonBox::Ok);
    QVERIFY(ok->isVisible());
    // The button's own position is relative to its parent, so it is mapped to global coordinates,
    // in which the screen's geometry is given.
    QVERIFY(screen.contains(QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size())));
    // The whole name is still shown, over several lines.
    auto *example = dialog.renameForm()->findChild<QLabel *>(u"exampleLabel"_s);
    QVERIFY(example->text().contains(title.trimmed()));
    // Taller than two lines of its font, so the label must have wrapped the name.
    QVERIFY(example->height() > 2 * example->fontMetrics().height());
}

QTEST_MAIN(TestRenameDialog)
#include "tst_RenameDialog.moc"
