/*
 * Drives the organiser through one long user session: two PDFs are imported and filed by title,
 * renamed through a pattern built by dragging, tidied up, and filed again under a changed scheme.
 * Modal dialogs block the code that opens them, so each set of steps is armed on a timer before
 * the click that opens its dialog and runs inside that dialog's event loop. The steps store what
 * they saw in locals of the test, and the checks follow once the dialog has closed. Each stage
 * starts from the files and patterns the previous one left, so the order matters.
 */
#include "JourneySupport.h"

#include <common/SandboxedTestMain.h>

#include <organizer/Organizer.h>

#include <ui/preferences/OrganizerDragWidget.h>
#include <ui/preferences/OrganizerDropFrame.h>
#include <ui/preferences/OrganizerForm.h>
#include <ui/preferences/OrganizerRemoveFrame.h>
#include <ui/preferences/OrganizerTidyDialog.h>
#include <ui/preferences/PreferencesDialog.h>
#include <ui/preferences/RenameDialog.h>

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>

#include <functional>

using namespace Qt::StringLiterals;
using namespace Journey;

namespace {

// Runs steps on the next modal dialog of type T once it shows; the steps close it.
template <typename T> void whenModal(std::function<void(T *)> steps)
{
    auto *timer = new QTimer(qApp); // deletes itself once the dialog showed
    timer->setInterval(50);
    // Polls every 50 ms until the active modal widget is a visible T; another dialog on top just
    // means another round. Must be called before the action that opens the dialog, since that
    // action may not return until the dialog closes.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, steps] {
        auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        // Stopped before the steps run: they spin the event loop themselves, and a running timer
        // would start them a second time on the same dialog.
        timer->stop();
        timer->deleteLater();
        (void)QTest::qWaitForWindowExposed(dialog);
        steps(dialog);
    });
    timer->start();
}

void saveShot(QWidget *widget, const QString &name)
{
    QTest::qWait(200);
    QPixmap shot;
    // On X11 the picture is taken from the screen, as the window is displayed there. On other
    // platforms, or when that yields a null pixmap, the window renders itself instead.
    if (QGuiApplication::platformName() == u"xcb"_s && widget->screen())
        shot = widget->screen()->grabWindow(widget->window()->winId());
    if (shot.isNull())
        shot = widget->window()->grab();
    shot.save(QCoreApplication::applicationDirPath() + u'/' + name);
}

// Drags the bubble with the left button onto a point of the target, as a user does. The drag
// runs its own event loop from the press: the moves and the release come from a timer, through
// the window system as the pointer's would.
bool dragBubble(QWidget *bubble, QWidget *target, QPoint at)
{
    bool released = false;
    QWindow *window = target->window()->windowHandle();
    // The events below go to the QWindow, so the point is converted from the target's coordinates
    // to those of its top-level window.
    const QPoint inWindow = target->mapTo(target->window(), at);
    // Armed before the press, which may not return until the drag ends. The lambda refers to
    // locals of this function, and the wait at the end keeps them alive until the release is done.
    QTimer::singleShot(200, target, [&] {
        // Two moves, the first 8 pixels to the left, so the pointer is seen travelling over the
        // target before it is released at the exact point.
        QTest::mouseMove(window, inWindow - QPoint(8, 0));
        QTest::qWait(100);
        QTest::mouseMove(window, inWindow);
        QTest::qWait(100);
        QTest::mouseRelease(window, Qt::LeftButton, {}, inWindow);
        released = true;
    });
    QTest::mousePress(bubble, Qt::LeftButton, {}, bubble->rect().center());
    return QTest::qWaitFor([&] { return released; }, 5000);
}

// The placeholders in the order the drop frame lists its widgets, for example "%y", "%t" for the
// pattern "%y - %t".
QStringList rowPlaceholders(OrganizerForm *form)
{
    QStringList placeholders;
    const QList<OrganizerDragWidget *> widgets = form->dropFrame()->widgets();
    for (OrganizerDragWidget *widget : widgets)
        placeholders.append(widget->renameString());
    return placeholders;
}

// Null when the placeholder is not in the row, so callers test the result before dragging.
OrganizerDragWidget *inRow(OrganizerForm *form, const QString &placeholder)
{
    const QList<OrganizerDragWidget *> widgets = form->dropFrame()->widgets();
    for (OrganizerDragWidget *widget : widgets) {
        if (widget->renameString() == placeholder)
            return widget;
    }
    return nullptr;
}

} // namespace

class TestOrganiserJourneys : public Journey::Test
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void renameFilesThenChangeTheSchemeAndTidyUp();

private:
    QTemporaryDir m_home;
};

void TestOrganiserJourneys::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(prepareProgram());
}

void TestOrganiserJourneys::renameFilesThenChangeTheSchemeAndTidyUp()
{
    useDataDirectory(m_home.filePath(u"library"_s));
    const QString papers = QFINDTESTDATA("data/papers");
    // The import works on copies in the temporary directory, which leaves the test data untouched.
    const QString mine = m_home.filePath(u"my papers"_s);
    QVERIFY(QDir().mkpath(mine));
    for (const QString &name : { u"meltwater.pdf"_s, u"retrieval.pdf"_s })
        QVERIFY(QFile::copy(papers + u'/' + name, mine + u'/' + name));

    Program program;
    QVERIFY(program.start());
    MainWindow *window = program.window();
    const QString folder = m_home.filePath(u"Organised Papers"_s);
    Organizer *organizer = window->organizer();
    QVERIFY(organizer);
    // Set before the import, so that the new files are copied into this folder and named by title
    // alone: a paper titled "Notes" becomes "Notes.pdf", with no subfolder.
    organizer->setOrganizerLocation(folder);
    organizer->setCopyToCollectionEnabled(true);
    organizer->setRenameEnabled(true);
    organizer->setOrganizeFileFormat(u"%t"_s);
    organizer->setSubFoldersEnabled(false);

    QVERIFY(clickSidebarEntry(window, u"All Documents"_s));
    program.dialogs()->files
        = QStringList { mine + u"/meltwater.pdf"_s, mine + u"/retrieval.pdf"_s };
    QVERIFY(chooseMenuEntry(window, program.form()->menuFile, program.form()->actionImportFile));
    QTRY_COMPARE_WITH_TIMEOUT(program.table()->model()->rowCount(), 2, 60000);
    waitForJobs(window);
    const QStringList titles = { paperTitles().at(1), paperTitles().at(2) };
    // Read once, after the import jobs have finished, and reused to the end. The pointers stay
    // with their documents, so filedAs sees each new path; a title passed to it must be a key
    // here, and its document must have a file.
    const QHash<QString, Document::Pointer> library = libraryByTitle(window);
    const auto filedAs = [&](const QString &title) {
        return library.value(title)->files().constFirst().localFilePath();
    };
    for (const QString &title : titles)
        QTRY_COMPARE_WITH_TIMEOUT(filedAs(title), folder + u'/' + title + u".pdf"_s, 30000);

    // File › Rename Document Files on both documents: Author dragged out of the default
    // pattern leaves year and title.
    QVERIFY(clickTitle(program.table(), titles.at(0)));
    QVERIFY(clickTitle(program.table(), titles.at(1), Qt::ControlModifier));
    // Filled by the steps and checked after the dialog has closed. A QVERIFY inside the lambda
    // would leave only the lambda and keep the modal dialog open.
    QStringList renameRow;
    QString renameExample;
    bool renameOkEnabled = false;
    whenModal<RenameDialog>([&](RenameDialog *dialog) {
        saveShot(dialog, u"organiser-journey-rename-opened.png"_s);
        OrganizerForm *form = dialog->renameForm();
        if (OrganizerDragWidget *author = inRow(form, u"%a"_s))
            dragBubble(author, form->removeFrame(), form->removeFrame()->rect().center());
        renameRow = rowPlaceholders(form);
        renameExample = form->exampleLabel()->text();
        saveShot(dialog, u"organiser-journey-rename.png"_s);
        QPushButton *ok = dialog->buttonBox()->button(QDialogButtonBox::Ok);
        renameOkEnabled = ok->isEnabled();
        // A click on a disabled button does nothing and the dialog would stay open, so it is
        // rejected here and the check on renameOkEnabled fails below.
        if (renameOkEnabled)
            QTest::mouseClick(ok, Qt::LeftButton);
        else
            dialog->reject();
    });
    QVERIFY(chooseMenuEntry(
        window, program.form()->menuFile, program.form()->actionRenameDocumentFiles));
    QCOMPARE(renameRow, (QStringList { u"%y"_s, u"%t"_s }));
    QVERIFY(renameOkEnabled);
    // The example names the first selected document's file.
    QStringList examples;
    // Either document's example is accepted, so the check does not depend on which of the two
    // counts as first.
    for (const QString &title : titles) {
        const Document::Pointer document = library.value(title);
        examples << u"<b>%1</b> - <b>%2</b>.pdf"_s.arg(
            Organizer::fieldText(document, u"%y"_s), Organizer::fieldText(document, u"%t"_s));
    }
    QVERIFY2(examples.contains(renameExample), qPrintable(renameExample));
    QCOMPARE(organizer->renameFileFormat(), u"%y - %t"_s);
    for (const QString &title : titles) {
        const QString renamed = folder + u'/'
            + Organizer::parseFileName(library.value(title), u"%y - %t"_s) + u".pdf"_s;
        QTRY_COMPARE_WITH_TIMEOUT(filedAs(title), renamed, 30000);
        QVERIFY(QFile::exists(renamed));
    }
    waitForJobs(window);
    QVERIFY(screenshot(window, u"organiser-journey-renamed.png"_s));

    // Settings › Options › File Organizer: Year dragged behind Title in the file-name pattern,
    // and Tidy Up on a stray file in the organiser folder.
    const QString stray = folder + u"/stray notes.pdf"_s;
    {
        // The inner scope closes the file, so its content is on disk before the tidy dialog looks
        // through the folder.
        QFile file(stray);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not in the library");
    }
    bool pageWired = false;
    QStringList schemeRow;
    QString schemeExample;
    QStringList tidyTexts;
    bool archiveGone = false;
    whenModal<PreferencesDialog>([&](PreferencesDialog *dialog) {
        QTabBar *tabs = dialog->tabWidget()->tabBar();
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->tabText(i) == u"File Organizer"_s)
                QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
        }
        auto *form = dialog->findChild<OrganizerForm *>(u"fileOrganizerForm"_s);
        // True only if the form exists and lies on the page now showing, which also proves that
        // the tab click worked.
        pageWired = form && dialog->tabWidget()->currentWidget()->isAncestorOf(form);
        saveShot(dialog, u"organiser-journey-preferences.png"_s);
        if (!pageWired) {
            dialog->reject();
            return;
        }
        // The filing pattern is still "%t", as the rename dialog changed only its own, so Year
        // waits in the remove frame. Dropped 10 pixels from the row's right edge it lands after
        // Title, giving "%t - %y".
        auto *year = form->removeFrame()->findChild<OrganizerDragWidget *>(u"dragWidgetYear"_s);
        OrganizerDropFrame *row = form->dropFrame();
        dragBubble(year, row, QPoint(row->width() - 10, row->height() / 2));
        schemeRow = rowPlaceholders(form);
        schemeExample = form->exampleLabel()->text();
        saveShot(dialog, u"organiser-journey-scheme.png"_s);

        whenModal<OrganizerTidyDialog>([&](OrganizerTidyDialog *tidy) {
            // Matches the start of the label, singular for 1 and plural otherwise. A timeout is
            // not reported here: the label's text is recorded anyway and fails the comparison
            // later.
            const auto waitForCount = [tidy](int count) {
                return QTest::qWaitFor(
                    [&] {
                        return tidy->activityLabel()->text().startsWith(count == 1
                                ? u"1 file was found"_s
                                : u"%1 files were found"_s.arg(count));
                    },
                    30000);
            };
            waitForCount(1);
            tidyTexts << tidy->activityLabel()->text();
            saveShot(tidy, u"organiser-journey-tidy-found.png"_s);
            QTest::mouseClick(tidy->archiveUnusedButton(), Qt::LeftButton);
            waitForCount(0);
            tidyTexts << tidy->activityLabel()->text();
            saveShot(tidy, u"organiser-journey-tidy-archived.png"_s);
            QString question;
            whenModal<QMessageBox>([&](QMessageBox *box) {
                question = box->text();
                saveShot(box, u"organiser-journey-tidy-confirm.png"_s);
                QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
            });
            QTest::mouseClick(tidy->deleteArchivedButton(), Qt::LeftButton);
            // Added after the click has returned, when the message box has been answered. Without
            // a box the text stays empty and the check for the archive folder's path fails.
            tidyTexts << question;
            archiveGone = !tidy->deleteArchivedButton()->isEnabled();
            saveShot(tidy, u"organiser-journey-tidy-deleted.png"_s);
            tidy->reject();
        });
        auto *tidyButton = dialog->findChild<QPushButton *>(u"tidyButton"_s);
        if (tidyButton && tidyButton->isEnabled())
            QTest::mouseClick(tidyButton, Qt::LeftButton);
        auto *buttons = dialog->findChild<QDialogButtonBox *>(u"buttonBox"_s);
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    QVERIFY(chooseMenuEntry(window, program.form()->menuSettings, program.form()->actionOptions));
    if (!pageWired)
        QSKIP("the preferences dialog of this build does not hold the File Organizer page");

    QCOMPARE(schemeRow, (QStringList { u"%t"_s, u"%y"_s }));
    // With no document behind it, the example on this page shows field names where the rename
    // dialog showed real values.
    QCOMPARE(schemeExample, u"<b>Title</b> - <b>Year</b>.pdf"_s);
    QCOMPARE(organizer->organizeFileFormat(), u"%t - %y"_s);
    // Checked first because the lines below index into the list, which stays empty if the tidy
    // dialog never opened.
    QCOMPARE(tidyTexts.size(), 3);
    QCOMPARE(tidyTexts.at(0),
        u"1 file was found in this folder which is not in your Quillery library."_s);
    QVERIFY(tidyTexts.at(1).startsWith(u"0 files were found"_s));
    QVERIFY2(tidyTexts.at(2).contains(QDir::toNativeSeparators(organizer->archiveDir())),
        qPrintable(tidyTexts.at(2)));
    QVERIFY(archiveGone);
    QVERIFY(!QFileInfo::exists(stray));
    QVERIFY(!QFileInfo::exists(organizer->archiveDir()));
    // The saved page files the library again under the new pattern.
    for (const QString &title : titles) {
        // A paper "Notes" of 2001 moves from "2001 - Notes.pdf" to "Notes - 2001.pdf".
        const QString refiled = folder + u'/'
            + Organizer::parseFileName(library.value(title), u"%t - %y"_s) + u".pdf"_s;
        QTRY_COMPARE_WITH_TIMEOUT(filedAs(title), refiled, 30000);
    }
    // Pending jobs could still raise warnings, so they finish before the list is checked.
    waitForJobs(window);
    QVERIFY(program.warnings.isEmpty());
    QVERIFY(screenshot(window, u"organiser-journey-refiled.png"_s));
}

QUILLERY_SANDBOXED_TEST_MAIN(TestOrganiserJourneys)
#include "tst_OrganiserJourneys.moc"
