/*
 * Plays a user's work in the Options and About dialogs of a running program, then checks what it
 * left in the settings, the application proxy, the organiser, the Zotero sync and the files on
 * disk. A modal dialog holds up the code that opened it, so each journey first arms a timer with
 * whenShown and only then chooses the menu entry; the steps run while the dialog is open. They
 * hand what they saw to local variables, which are compared once the dialog has closed. A second
 * timer answers message boxes that come up on top of the dialog. The journeys have separate data
 * directories but share the global settings, so those that set a proxy switch it off again at
 * their end.
 */
#include "JourneySupport.h"

#include "../importExport/zotero/ZoteroFixture.h"

#include <common/SandboxedTestMain.h>
#include <data/records/FieldDescriptor.h>
#include <data/sidebar/LibraryGroup.h>
#include <importExport/zotero/ZoteroSync.h>
#include <network/NetworkAccess.h>
#include <organizer/Organizer.h>
#include <shared/SecretStore.h>
#include <shared/widgets/ExpandingLineEdit.h>
#include <sync/RemoteDataStore.h>
#include <ui/details/DetailsNotesPane.h>
#include <ui/details/DocumentEditor.h>
#include <ui/dialogs/AboutDialog.h>
#include <ui/library/FilterNameEdit.h>
#include <ui/preferences/PreferencesDialog.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDirIterator>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QNetworkProxy>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace Journey;

// Options from the menu: every page shown, a proxy typed into the Connection page and kept with
// OK, the page showing it again when the window is reopened; BibTeX syncing, a Zotero database
// and a proxy with a password, cancelled, then kept through a refused Zotero database; the file
// organiser moved, past a folder no file can be put in, to a folder that already holds files; a
// BibTeX file per collection through a rename of the collection; Help › About in its own box.
class TestPreferencesJourneys : public Journey::Test
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs initTestCase first and the other slots in the order they are declared here.
    // Since the global settings carry over from one to the next, a step that toggles an option
    // depends on the state an earlier journey left.
    void initTestCase();
    void proxyChangedAndKept();
    void keptOnlyOnOkThroughARefusedZoteroDatabase();
    void organiserMovedToAFolderWithFiles();
    void collectionFilesFollowTheirNames();
    void aboutBox();

private:
    // Runs the journey's steps on the next modal dialog of the given class, once it shows.
    template <typename Dialog> static void whenShown(std::function<void(Dialog *)> steps)
    {
        // The call returns at once and the steps come later, so whenShown has to stand before the
        // menu choice that opens the dialog. Variables the steps capture by reference must still
        // be there when the dialog shows.
        auto *timer = new QTimer(qApp); // deletes itself once it ran the steps
        timer->setInterval(50);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, steps] {
            // The cast gives null while no modal widget is up and also when the modal widget is of
            // another class, such as a message box. In both cases the timer keeps polling every 50
            // ms.
            auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            // Stopped before the steps run, because they wait with qWait and so let events
            // through. A timer still running would find the same dialog again and start the steps
            // a second time inside themselves.
            timer->stop();
            timer->deleteLater();
            steps(dialog);
        });
        timer->start();
    }
    static void clickTab(QTabWidget *tabs, int index)
    {
        QTabBar *bar = tabs->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }
    // Looks a page up by its title, so the caller doesn't depend on the order of the tabs. A title
    // that no tab has clicks nothing and leaves the current page as it is.
    static void clickTab(PreferencesDialog *dialog, const QString &title)
    {
        QTabWidget *tabs = dialog->tabWidget();
        for (int index = 0; index < tabs->count(); ++index) {
            if (tabs->tabText(index) == title)
                clickTab(tabs, index);
        }
    }
    // The pause gives the dialog time to lay out and paint before it is grabbed. Whether the
    // picture could be written is not reported here; proxyChangedAndKept looks at the sizes of its
    // page pictures itself.
    static void save(QWidget *dialog, const QString &name)
    {
        QTest::qWait(200);
        dialog->grab().save(QCoreApplication::applicationDirPath() + u'/' + name);
    }
    static QPushButton *button(QDialog *dialog, QDialogButtonBox::StandardButton which)
    {
        return dialog->findChild<QDialogButtonBox *>(u"buttonBox"_s)->button(which);
    }
    // A click on a check box or radio button, on its box.
    static void tick(QWidget *dialog, const QString &name)
    {
        // The click lands 8 pixels from the left edge, at half the height, because a box stretched
        // wider than its text does not react to a click beyond the text. It toggles and does not
        // set: a check box that is already on goes off, so callers must know its state.
        auto *box = dialog->findChild<QAbstractButton *>(name);
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    }
    // The space bar on a checkable group box, which ticks its title's box.
    static void tickGroup(QWidget *dialog, const QString &name)
    {
        // Like tick, this toggles. Callers that cannot be sure of the group's state ask isChecked
        // first.
        auto *group = dialog->findChild<QGroupBox *>(name);
        group->setFocus();
        QTest::keyClick(group, Qt::Key_Space);
    }
    // The field's text replaced by typing, as the user selects it all and types over it.
    static void typeInto(QWidget *dialog, const QString &name, const QString &text)
    {
        // Delete clears the field before the typing starts, so an empty text works too: nothing is
        // typed and the field stays empty. collectionFilesFollowTheirNames uses that to take the
        // path away.
        auto *field = dialog->findChild<QLineEdit *>(name);
        QTest::mouseClick(field, Qt::LeftButton);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
    }
    static void typePort(QWidget *dialog, const QString &digits)
    {
        // Select-all makes the digits replace the old number instead of adding to it. Tab moves
        // the focus on, which makes the spin box settle the typed text into a value before anyone
        // reads it.
        auto *port = dialog->findChild<QSpinBox *>(u"portField"_s);
        port->setFocus();
        QTest::keyClick(port, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(port, digits);
        QTest::keyClick(port, Qt::Key_Tab);
    }
    // Runs on every message box shown while the journey goes on: notes its text and answers
    // with the first of the buttons that it has.
    QTimer *answerMessageBoxes(
        QStringList *texts, const QList<QMessageBox::StandardButton> *answers)
    {
        // Both lists are reached through pointers at each tick. A caller can therefore change the
        // answers while a dialog is open, as organiserMovedToAFolderWithFiles does between two
        // clicks on OK. The timer runs until the caller deletes it.
        auto *timer = new QTimer(this);
        timer->setInterval(30);
        connect(timer, &QTimer::timeout, timer, [texts, answers] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            texts->append(box->text());
            // The order of the answers is an order of preference. With No before OK, a question
            // that has a No button gets No, while a warning with OK alone has no No button, so the
            // loop goes on to OK.
            for (QMessageBox::StandardButton answer : *answers) {
                if (QAbstractButton *choice = box->button(answer)) {
                    choice->click();
                    return;
                }
            }
            // A box with none of the wanted buttons is dismissed, so that it cannot hold up the
            // journey. Its text has been noted by then, and a comparison of the texts will show
            // it.
            box->reject();
        });
        timer->start();
        return timer;
    }

    // One temporary folder for all journeys, removed with the test object. Each journey puts its
    // library and files under names of their own in it, which keeps them apart.
    QTemporaryDir m_home;
};

void TestPreferencesJourneys::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(prepareProgram());
}

void TestPreferencesJourneys::proxyChangedAndKept()
{
    useDataDirectory(m_home.filePath(u"library"_s));
    Program program;
    QVERIFY(program.start());
    MainWindow *window = program.window();

    QStringList pagesShown;
    QStringList screenshots;
    // Starts at the value the check below refuses. If the dialog never showed and the steps never
    // ran, the journey fails instead of passing on an untouched variable. The other flags set
    // inside dialog steps start the same way.
    bool okEnabledWhileInvalid = true;
    whenShown<PreferencesDialog>([&](PreferencesDialog *dialog) {
        QTabWidget *tabs = dialog->tabWidget();
        for (int index = 0; index < tabs->count(); ++index) {
            clickTab(tabs, index);
            // Reads the title of the page that is now current, not of the one clicked. A click
            // that did not switch the page would put the previous title in the list twice, and the
            // comparison with the expected titles would fail.
            pagesShown << tabs->tabText(tabs->currentIndex());
            // The name is built from the tab's position and title: index 1 with "Document Details"
            // gives preferences-journey-1-document-details.png.
            const QString name = u"preferences-journey-%1-%2.png"_s.arg(index).arg(
                tabs->tabText(index).toLower().replace(u' ', u'-'));
            save(dialog, name);
            screenshots << name;
        }
        // Connection: an HTTP proxy, typed as the user types it.
        auto *type = dialog->findChild<QComboBox *>(u"proxyTypeField"_s);
        // The loop ended on the last tab, Connection, so its fields are in view already. One Down
        // moves from no proxy to the HTTP proxy, which holds only if no proxy was selected to
        // begin with.
        type->setFocus();
        QTest::keyClick(type, Qt::Key_Down);
        auto *ok
            = dialog->findChild<QDialogButtonBox *>(u"buttonBox"_s)->button(QDialogButtonBox::Ok);
        // Taken at the moment an HTTP proxy is chosen but no server has been typed. The page is
        // incomplete then, and OK has to be disabled.
        okEnabledWhileInvalid = ok->isEnabled();
        auto *server = dialog->findChild<QLineEdit *>(u"serverField"_s);
        QTest::mouseClick(server, Qt::LeftButton);
        QTest::keyClicks(server, u"proxy.journey.test"_s);
        auto *port = dialog->findChild<QSpinBox *>(u"portField"_s);
        port->setFocus();
        QTest::keyClick(port, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(port, u"8081"_s);
        QTest::keyClick(port, Qt::Key_Tab);
        auto *user = dialog->findChild<QLineEdit *>(u"usernameField"_s);
        QTest::mouseClick(user, Qt::LeftButton);
        QTest::keyClicks(user, u"ada"_s);
        // BibTeX: no escaping of LaTeX characters.
        clickTab(tabs, 4);
        auto *escape = dialog->findChild<QCheckBox *>(u"escapeSpecialCharsBox"_s);
        // A single click toggles the option, so the stored value expected below, false, needs the
        // option to be on when the window opens.
        QTest::mouseClick(escape, Qt::LeftButton, {}, QPoint(8, escape->height() / 2));
        // Back to Connection for the picture. The indexes 4 and 6 follow the page order that the
        // comparison of pagesShown checks after the dialog has closed.
        clickTab(tabs, 6);
        save(dialog, u"preferences-journey-connection-edited.png"_s);
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    QVERIFY(chooseMenuEntry(window, program.form()->menuSettings, program.form()->actionOptions));
    QCOMPARE(pagesShown,
        QStringList({ u"General"_s, u"Document Details"_s, u"File Organizer"_s,
            u"Watched Folders"_s, u"BibTeX"_s, u"Zotero"_s, u"Connection"_s }));
    QVERIFY(!okEnabledWhileInvalid);

    Settings *settings = Settings::global();
    QCOMPARE(settings->value(Settings::QuilleryWeb_ProxyType).toString(), u"HttpProxy"_s);
    QCOMPARE(
        settings->value(Settings::QuilleryWeb_ProxyServer).toString(), u"proxy.journey.test"_s);
    QCOMPARE(settings->value(Settings::QuilleryWeb_ProxyPort).toInt(), 8081);
    QCOMPARE(settings->value(Settings::QuilleryWeb_ProxyUser).toString(), u"ada"_s);
    QCOMPARE(settings->value(Settings::Bibtex_EscapeSpecialChars).toBool(), false);
    // The window put the proxy to use.
    QCOMPARE(QNetworkProxy::applicationProxy().type(), QNetworkProxy::HttpProxy);
    QCOMPARE(QNetworkProxy::applicationProxy().hostName(), u"proxy.journey.test"_s);

    // Reopened: the page shows what was kept; Cancel changes nothing.
    QString serverShown;
    int portShown = 0;
    bool escapeShown = true;
    // The fields are read without clicking their tabs. Widgets on a page that is not in front keep
    // their text and value, so findChild reaches them all the same.
    whenShown<PreferencesDialog>([&](PreferencesDialog *dialog) {
        serverShown = dialog->findChild<QLineEdit *>(u"serverField"_s)->text();
        portShown = dialog->findChild<QSpinBox *>(u"portField"_s)->value();
        escapeShown = dialog->findChild<QCheckBox *>(u"escapeSpecialCharsBox"_s)->isChecked();
        save(dialog, u"preferences-journey-reopened.png"_s);
        QTest::mouseClick(
            dialog->findChild<QDialogButtonBox *>(u"buttonBox"_s)->button(QDialogButtonBox::Cancel),
            Qt::LeftButton);
    });
    // The window system hands activation back some time after a dialog closes. The menu is opened
    // only once the main window is active again, so that the mouse and key events reach it.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QVERIFY(chooseMenuEntry(window, program.form()->menuSettings, program.form()->actionOptions));
    QCOMPARE(serverShown, u"proxy.journey.test"_s);
    QCOMPARE(portShown, 8081);
    QVERIFY(!escapeShown);

    // Back to no proxy for what runs after.
    settings->setValue(Settings::QuilleryWeb_ProxyType, u"NoProxy"_s);
    // The setting was written past the dialog, so the application's proxy has to be brought into
    // line here. The next journey counts its Down presses from no proxy. Server, port and user
    // stay stored, but that journey clears each field before typing into it.
    NetworkAccess::updateApplicationProxy(settings);
    // save does not report a failed write, so the page pictures are checked here: a missing file
    // has size 0.
    for (const QString &name : std::as_const(screenshots))
        QVERIFY(QFileInfo(QCoreApplication::applicationDirPath() + u'/' + name).size() > 0);
}

// Options › BibTeX, Zotero, Connection and Document Details edited, then cancelled: nothing is
// stored. The same edits with OK, while the Zotero database named does not exist: the warning,
// the dialog left open, the import stored as off and no longer followed, the pages after the
// Zotero page still unsaved; a second OK keeps them. The program then uses them: the proxy with
// its password (kept in the secret store, in no settings file), BibTeX files for each document,
// the citation key in the details editor.
void TestPreferencesJourneys::keptOnlyOnOkThroughARefusedZoteroDatabase()
{
    useDataDirectory(m_home.filePath(u"kept"_s));
    Settings *settings = Settings::global();
    const QString followed
        = makeZoteroLibrary(m_home.filePath(u"zotero"_s), u"zotero-current.sql"_s);
    QVERIFY(!followed.isEmpty());
    // The folder in this path is never created, so the path names a file that cannot be opened.
    // The Zotero page has to refuse it.
    const QString missing = m_home.filePath(u"moved away/zotero.sqlite"_s);
    const QString bibFolder = m_home.filePath(u"bibtex files"_s);
    QVERIFY(QDir().mkpath(bibFolder));
    const QString password = u"pr0xy-secret-journey"_s;

    Program program;
    QVERIFY(program.start());
    MainWindow *window = program.window();
    QVERIFY(
        importList(program, QFINDTESTDATA("data/field-ecology.bib"), int(bibtexTitles().size())));
    QStringList messages;
    QList<QMessageBox::StandardButton> answers { QMessageBox::Ok };
    QTimer *answering = answerMessageBoxes(&messages, &answers);
    // Opens Options once more after an earlier dialog has closed. whenShown must have been called
    // before, or nobody would work the dialog.
    const auto reopen = [&] {
        window->activateWindow();
        return QTest::qWaitForWindowActive(window)
            && chooseMenuEntry(window, program.form()->menuSettings, program.form()->actionOptions);
    };

    // A Zotero database to follow, kept with OK.
    whenShown<PreferencesDialog>([&](PreferencesDialog *dialog) {
        clickTab(dialog, u"Zotero"_s);
        // Turns following on, given that the group is off in the settings this journey starts
        // with. The first OK thus leaves Zotero syncing on, which the refusal further down then
        // has to switch off.
        tickGroup(dialog, u"zoteroSync"_s);
        typeInto(dialog, u"zoteroPath"_s, followed);
        QTest::mouseClick(button(dialog, QDialogButtonBox::Ok), Qt::LeftButton);
    });
    QVERIFY(chooseMenuEntry(window, program.form()->menuSettings, program.form()->actionOptions));
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QVERIFY(messages.isEmpty());
    QVERIFY(window->zoteroSync()->isEnabled());
    QCOMPARE(window->zoteroSync()->sqlitePath(), followed);
    // Its items come into the library.
    const auto inLibrary = [window](const QString &title) {
        const QList<Document::Pointer> documents
            = window->remoteDataStore()->libraryGroup()->documents();
        return std::any_of(documents.cbegin(), documents.cend(), [&title](const auto &document) {
            return document->template fieldValue<QString>(Document::TitleField) == title;
        });
    };
    // The title comes from the Zotero database and not from the imported BibTeX list. Finding it
    // shows that the sync really ran, beyond the setting being stored.
    QTRY_VERIFY_WITH_TIMEOUT(inLibrary(u"Cycle book"_s), 30000);
    waitForJobs(window);

    // userFields captures this variable by reference, so it answers for whatever type is set when
    // it is called. Its first call comes after the type of the document in row 0 has been put in.
    Document::Type type = Document::Generic;
    const auto userFields = [&type] {
        QList<int> fields;
        for (const FieldDescriptor &descriptor : FieldDescriptor::userFieldsForType(type))
            fields << descriptor.field();
        return fields;
    };
    // The order matters: stored returns the values in this order, and the list of expected values
    // further down is compared with it position by position.
    const QList<Settings::Key> keys = { Settings::Bibtex_UsePublicationAbbreviations,
        Settings::BibtexSync_Enabled, Settings::BibtexSync_SyncMode, Settings::BibtexSync_Path,
        Settings::Zotero_SqliteFilePath, Settings::Zotero_SyncEnabled,
        Settings::QuilleryWeb_ProxyType, Settings::QuilleryWeb_ProxyServer,
        Settings::QuilleryWeb_ProxyPort, Settings::QuilleryWeb_ProxyUser,
        Settings::QuilleryWeb_ProxyPassword };
    const auto stored = [&] {
        QVariantList values;
        for (Settings::Key key : keys)
            values << settings->value(key);
        return values;
    };
    QVERIFY(clickRow(program.table(), 0));
    type = documentAt(program.table(), 0)->type();
    const QList<int> fieldsBefore = userFields();
    // The citation key must be absent at the start. Otherwise its presence after the second OK
    // would say nothing about BibTeX syncing having brought it in.
    QVERIFY(!fieldsBefore.contains(Document::CitationKeyField));

    bool okWithoutPort = true;
    int portAfterTooLarge = 0;
    // Makes the same edits for the cancelled round and for the kept one. The ticks toggle, so the
    // second use is right only because Cancel left everything as it was; after a kept round the
    // same clicks would switch the options off again.
    const auto edit = [&](PreferencesDialog *dialog) {
        clickTab(dialog, u"Document Details"_s);
        auto *list = dialog->findChild<QListView *>(u"listView"_s);
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            const QModelIndex index = list->model()->index(row, 0);
            // Takes the first field not yet shown and stops, so exactly one field is added. The
            // click makes the row current, and the space bar then ticks it. scrollTo comes first,
            // because a click can only reach a row inside the viewport.
            if (index.data(Qt::CheckStateRole).toInt() == Qt::Unchecked) {
                list->scrollTo(index);
                QTest::mouseClick(
                    list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
                QTest::keyClick(list, Qt::Key_Space);
                break;
            }
        }
        clickTab(dialog, u"BibTeX"_s);
        tick(dialog, u"enableBibtexSyncingBox"_s);
        tick(dialog, u"filePerDocumentOption"_s);
        tick(dialog, u"usePublicationAbbreviationsBox"_s);
        typeInto(dialog, u"pathEdit"_s, bibFolder);
        clickTab(dialog, u"Zotero"_s);
        // The sync group is still on from the first OK, so the page has to check this path when it
        // is saved. With the group off there would be nothing to follow.
        typeInto(dialog, u"zoteroPath"_s, missing);
        clickTab(dialog, u"Connection"_s);
        auto *type = dialog->findChild<QComboBox *>(u"proxyTypeField"_s);
        type->setFocus();
        QTest::keyClick(type, Qt::Key_Down);
        // The second Down goes past the HTTP proxy to SOCKS 5, counted from no proxy.
        QTest::keyClick(type, Qt::Key_Down);
        typeInto(dialog, u"serverField"_s, u"socks.journey.test"_s);
        // Three ports in turn. 0 leaves the page incomplete, so OK must be disabled; 70000 lies
        // above 65535, the highest port, and the field must not hold it; 1081 is the one meant to
        // be kept.
        typePort(dialog, u"0"_s);
        okWithoutPort = button(dialog, QDialogButtonBox::Ok)->isEnabled();
        typePort(dialog, u"70000"_s);
        portAfterTooLarge = dialog->findChild<QSpinBox *>(u"portField"_s)->value();
        typePort(dialog, u"1081"_s);
        typeInto(dialog, u"usernameField"_s, u"ada"_s);
        typeInto(dialog, u"passwordField"_s, password);
    };

    // Cancelled: nothing of it is stored.
    const QVariantList before = stored();
    whenShown<PreferencesDialog>([&](PreferencesDialog *dialog) {
        edit(dialog);
        QTest::mouseClick(button(dialog, QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    QVERIFY(reopen());
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QCOMPARE(stored(), before);
    QCOMPARE(userFields(), fieldsBefore);
    QVERIFY(!okWithoutPort);
    QVERIFY2(portAfterTooLarge <= 65535, qPrintable(QString::number(portAfterTooLarge)));

    // OK twice: the first stops at the Zotero page.
    bool openAfterRefusal = false;
    bool followedAfterRefusal = true;
    QVariantList afterRefusal;
    whenShown<PreferencesDialog>([&](PreferencesDialog *dialog) {
        edit(dialog);
        save(dialog, u"preferences-journey-bibtex-zotero-proxy.png"_s);
        QTest::mouseClick(button(dialog, QDialogButtonBox::Ok), Qt::LeftButton);
        // Leaves time for the warning to come up and for the answering timer, which ticks every 30
        // ms, to close it. The dialog's state and the stored values are then read between the two
        // clicks on OK.
        QTest::qWait(300);
        openAfterRefusal = dialog->isVisible();
        followedAfterRefusal = window->zoteroSync()->isEnabled();
        afterRefusal = stored();
        save(dialog, u"preferences-journey-zotero-refused.png"_s);
        QTest::mouseClick(button(dialog, QDialogButtonBox::Ok), Qt::LeftButton);
    });
    QVERIFY(reopen());
    QTRY_VERIFY(!QApplication::activeModalWidget());
    // One message for two clicks on OK: the refusal switched following off, so the second OK has
    // no database to complain about.
    QCOMPARE(messages, QStringList { u"Selected Zotero file is not readable"_s });
    QVERIFY(openAfterRefusal);
    QVERIFY(!followedAfterRefusal);
    // After the first OK only the two Zotero values differ from the state before. The BibTeX and
    // proxy values among the keys must all be the old ones, although they were edited in the same
    // dialog.
    QVariantList expected = before;
    expected[keys.indexOf(Settings::Zotero_SqliteFilePath)] = missing;
    expected[keys.indexOf(Settings::Zotero_SyncEnabled)] = false;
    QCOMPARE(afterRefusal, expected);

    expected = QVariantList { true, true, u"FilePerDocument"_s, bibFolder, missing, false,
        u"Socks5Proxy"_s, u"socks.journey.test"_s, 1081, u"ada"_s, password };
    QCOMPARE(stored(), expected);
    QVERIFY(!window->zoteroSync()->isEnabled());
    // Syncing shows the citation key first, before the field ticked on Document Details.
    const QList<int> fieldsAfter = userFields();
    // Two fields more than before: the one ticked by hand and the citation key that syncing adds.
    QCOMPARE(fieldsAfter.size(), fieldsBefore.size() + 2);
    QCOMPARE(fieldsAfter.constFirst(), int(Document::CitationKeyField));
    DocumentEditor *editor = program.form()->detailsNotesPane->documentEditor();
    // The editor for a field may not exist yet, hence the test for null on each try. isVisibleTo
    // asks whether the field would show within the editor, so the answer does not depend on
    // whether the pane around it is in view.
    QTRY_VERIFY(editor->fieldEditor(Document::CitationKeyField)
        && editor->fieldEditor(Document::CitationKeyField)->isVisibleTo(editor));
    const QNetworkProxy proxy = QNetworkProxy::applicationProxy();
    QCOMPARE(proxy.type(), QNetworkProxy::Socks5Proxy);
    QCOMPARE(proxy.hostName(), u"socks.journey.test"_s);
    QCOMPARE(proxy.port(), 1081);
    QCOMPARE(proxy.user(), u"ada"_s);
    QCOMPARE(proxy.password(), password);
    QCOMPARE(SecretStore::global()->value(u"QuilleryWeb/proxyPassword"_s), password);
    // The settings files hold the proxy's server and never its password.
    settings->store()->sync();
    // Guards the search for the password. If no file held the server's name, the loop would have
    // looked in the wrong place or before the settings were written, and not finding the password
    // would prove nothing.
    QStringList holdingServer;
    for (const char *variable : { "XDG_CONFIG_HOME", "XDG_DATA_HOME" }) {
        QDirIterator files(
            qEnvironmentVariable(variable), QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            // Each file below both folders is read whole. The secrets file is left out because the
            // password may stand there, and a file that cannot be opened is passed over.
            QFile file(files.next());
            if (file.fileName().endsWith(u"/secrets.json"_s) || !file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray text = file.readAll();
            QVERIFY2(!text.contains(password.toUtf8()), qPrintable(file.fileName()));
            if (text.contains("socks.journey.test"))
                holdingServer << file.fileName();
        }
    }
    QVERIFY(!holdingServer.isEmpty());
    // At least one file for each imported title, not exactly that many, because the items taken
    // from Zotero are documents of the library as well.
    QTRY_VERIFY_WITH_TIMEOUT(
        QDir(bibFolder).entryList({ u"*.bib"_s }, QDir::Files).size() >= bibtexTitles().size(),
        30000);

    // Reopened: the pages show what was kept, with nothing to apply.
    QStringList shown;
    bool applyEnabled = true;
    whenShown<PreferencesDialog>([&](PreferencesDialog *dialog) {
        clickTab(dialog, u"BibTeX"_s);
        // An option that is off adds "-" in place of its name. The list keeps its length, and a
        // mismatch shows which option it was.
        for (const QString &name : { u"enableBibtexSyncingBox"_s, u"filePerDocumentOption"_s,
                 u"usePublicationAbbreviationsBox"_s })
            shown << (dialog->findChild<QAbstractButton *>(name)->isChecked() ? name : u"-"_s);
        shown << dialog->findChild<QLineEdit *>(u"pathEdit"_s)->text();
        clickTab(dialog, u"Zotero"_s);
        shown << (dialog->findChild<QGroupBox *>(u"zoteroSync"_s)->isChecked() ? u"on"_s
                                                                               : u"off"_s);
        shown << dialog->findChild<QLineEdit *>(u"zoteroPath"_s)->text();
        clickTab(dialog, u"Connection"_s);
        shown << dialog->findChild<QComboBox *>(u"proxyTypeField"_s)->currentText();
        shown << QString::number(dialog->findChild<QSpinBox *>(u"portField"_s)->value());
        shown << dialog->findChild<QLineEdit *>(u"passwordField"_s)->text();
        applyEnabled = button(dialog, QDialogButtonBox::Apply)->isEnabled();
        save(dialog, u"preferences-journey-kept.png"_s);
        QTest::mouseClick(button(dialog, QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    QVERIFY(reopen());
    QTRY_VERIFY(!QApplication::activeModalWidget());
    // The path fields show folders with the platform's separators while the settings hold them
    // with "/", so the expected texts are converted here and the stored ones above are not.
    QCOMPARE(shown,
        (QStringList { u"enableBibtexSyncingBox"_s, u"filePerDocumentOption"_s,
            u"usePublicationAbbreviationsBox"_s, QDir::toNativeSeparators(bibFolder), u"off"_s,
            QDir::toNativeSeparators(missing), u"SOCKS 5 Proxy"_s, u"1081"_s, password }));
    QVERIFY(!applyEnabled);
    // The timer points at the message and answer lists of this function, so it goes before they
    // do.
    delete answering;

    // Back to no proxy for what runs after.
    settings->setValue(Settings::QuilleryWeb_ProxyType, u"NoProxy"_s);
    NetworkAccess::updateApplicationProxy(settings);
}

// Options › File Organizer: filing switched on, files sorted into sub-folders and renamed with
// underscores, into a folder that already holds a file. Answering No to the question keeps the page
// unsaved and the dialog open; Yes keeps it, and the library's paper is filed there under the new
// name.
void TestPreferencesJourneys::organiserMovedToAFolderWithFiles()
{
    useDataDirectory(m_home.filePath(u"organiser"_s));
    const QString folder = m_home.filePath(u"Filed papers"_s);
    QVERIFY(QDir().mkpath(folder));
    {
        // The inner block closes the file, so its content is written out before the program looks
        // into the folder.
        QFile notes(folder + u"/reading notes.txt"_s);
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("kept by the user");
    }
    const QString paper = m_home.filePath(u"meltwater.pdf"_s);
    // The library gets a copy of the paper. Filing it under a new name then leaves the test data
    // alone.
    QVERIFY(QFile::copy(QFINDTESTDATA("data/papers") + u"/meltwater.pdf"_s, paper));
    Program program;
    QVERIFY(program.start());
    MainWindow *window = program.window();
    QVERIFY(importList(program, paper, 1));
    Organizer *organizer = window->organizer();
    const QString locationBefore = organizer->organizerLocation();
    // Filing is off to begin with, which is why the storage group below can be toggled without
    // asking for its state first.
    QVERIFY(!organizer->copyToCollectionEnabled());

    QStringList questions;
    // The warning has OK alone; the question is answered No.
    QList<QMessageBox::StandardButton> answers { QMessageBox::No, QMessageBox::Ok };
    QTimer *answering = answerMessageBoxes(&questions, &answers);
    QString folderExample;
    const QString closedFolder = u"/proc/quillery-filed"_s; // no one may make files there
    bool openAfterWarning = false;
    bool filingAfterWarning = true;
    bool openAfterNo = false;
    bool filingAfterNo = true;
    QString locationAfterNo;
    whenShown<PreferencesDialog>([&](PreferencesDialog *dialog) {
        clickTab(dialog, u"File Organizer"_s);
        tickGroup(dialog, u"storageLocationGroup"_s);
        for (const QString &step : { u"folderSortGroup"_s, u"fileOrganizerGroup"_s }) {
            if (!dialog->findChild<QGroupBox *>(step)->isChecked())
                tickGroup(dialog, step);
        }
        // First a folder no file can be put in: the page says so and keeps it from being stored.
        typeInto(dialog, u"storageLocationEdit"_s, closedFolder);
        QTest::mouseClick(button(dialog, QDialogButtonBox::Ok), Qt::LeftButton);
        // Time for the box to be raised and answered before the outcome is read. A refused OK must
        // leave the dialog open and filing off.
        QTest::qWait(300);
        openAfterWarning = dialog->isVisible();
        filingAfterWarning = organizer->copyToCollectionEnabled();
        typeInto(dialog, u"storageLocationEdit"_s, folder);
        auto *form = dialog->findChild<QWidget *>(u"fileOrganizerForm"_s);
        // Searched for inside its own form, so that a widget of the same name elsewhere in the
        // dialog cannot be taken for it. One Down chooses the underscore, which turns the file
        // name format into "%a_%y_%t".
        auto *separator = form->findChild<QComboBox *>(u"separatorComboBox"_s);
        separator->setFocus();
        QTest::keyClick(separator, Qt::Key_Down);
        folderExample = dialog->findChild<QWidget *>(u"folderSortForm"_s)
                            ->findChild<QLabel *>(u"exampleLabel"_s)
                            ->text();
        save(dialog, u"preferences-journey-organiser.png"_s);
        QTest::mouseClick(button(dialog, QDialogButtonBox::Ok), Qt::LeftButton);
        QTest::qWait(300);
        openAfterNo = dialog->isVisible();
        filingAfterNo = organizer->copyToCollectionEnabled();
        locationAfterNo = organizer->organizerLocation();
        // The answering timer reads this list at its next tick, so the same question that was just
        // answered No gets Yes at the third OK.
        answers = { QMessageBox::Yes };
        QTest::mouseClick(button(dialog, QDialogButtonBox::Ok), Qt::LeftButton);
    });
    QVERIFY(chooseMenuEntry(window, program.form()->menuSettings, program.form()->actionOptions));
    QTRY_VERIFY(!QApplication::activeModalWidget());
    const QString question
        = u"The folder '%1' already has files in it. Do you still want to use it "
          "as your file organizer folder?"_s.arg(folder);
    const QString warning = u"Quillery cannot create files in the folder '%1'. Please choose "
                            "another folder for your file organizer."_s.arg(closedFolder);
    // One text for each click on OK: the warning for the folder that takes no files, then the
    // question answered No, then the question answered Yes.
    QCOMPARE(questions, (QStringList { warning, question, question }));
    QVERIFY(openAfterWarning);
    QVERIFY(!filingAfterWarning);
    QVERIFY(openAfterNo);
    QVERIFY(!filingAfterNo);
    QCOMPARE(locationAfterNo, locationBefore);
    QCOMPARE(folderExample, QDir::toNativeSeparators(folder) + u"/<b>Author</b>/<b>Journal</b>/"_s);
    QVERIFY(organizer->copyToCollectionEnabled());
    QVERIFY(organizer->renameEnabled());
    QVERIFY(organizer->subFoldersEnabled());
    QCOMPARE(organizer->organizeFolderFormat(), u"%a/%p"_s);
    QCOMPARE(organizer->organizeFileFormat(), u"%a_%y_%t"_s);
    QCOMPARE(organizer->organizerLocation(), folder + u'/');

    // The paper is filed into the folder under the new name; the user's own file stays.
    const Document::Pointer document = documentAt(program.table(), 0);
    // The expected path is worked out from the document's own fields, so the check does not depend
    // on what the program read from the PDF. It has the form
    // folder/author/journal/author_year_title.pdf.
    const QString filed = folder + u'/' + Organizer::parseFolderName(document, u"%a/%p"_s) + u'/'
        + Organizer::parseFileName(document, u"%a_%y_%t"_s) + u".pdf"_s;
    QTRY_COMPARE_WITH_TIMEOUT(document->files().constFirst().localFilePath(), filed, 30000);
    QVERIFY(QFile::exists(filed));
    QVERIFY(QFile::exists(folder + u"/reading notes.txt"_s));
    waitForJobs(window);

    // Reopened: the page shows the folder and the separator kept.
    QString shownFolder;
    QString shownSeparator;
    whenShown<PreferencesDialog>([&](PreferencesDialog *dialog) {
        clickTab(dialog, u"File Organizer"_s);
        shownFolder = dialog->findChild<QLineEdit *>(u"storageLocationEdit"_s)->text();
        shownSeparator = dialog->findChild<QWidget *>(u"fileOrganizerForm"_s)
                             ->findChild<QComboBox *>(u"separatorComboBox"_s)
                             ->currentText();
        save(dialog, u"preferences-journey-organiser-kept.png"_s);
        QTest::mouseClick(button(dialog, QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QVERIFY(chooseMenuEntry(window, program.form()->menuSettings, program.form()->actionOptions));
    QTRY_VERIFY(!QApplication::activeModalWidget());
    // The organiser keeps its location with a "/" at the end, while the field shows the folder
    // without it.
    QCOMPARE(shownFolder, QDir::toNativeSeparators(folder));
    QCOMPARE(shownSeparator, u"Underscore-separated"_s);
    delete answering;
}

// A collection made with "Create Folder...", a document dragged onto it, then Options › BibTeX:
// one file per collection, once a folder is named for them. The collection renamed from its menu
// takes its file along: the file of the new name holds the document and the one of the old name is
// gone.
void TestPreferencesJourneys::collectionFilesFollowTheirNames()
{
    useDataDirectory(m_home.filePath(u"collections"_s));
    const QString bibFolder = m_home.filePath(u"collection files"_s);
    QVERIFY(QDir().mkpath(bibFolder));
    Program program;
    QVERIFY(program.start());
    MainWindow *window = program.window();
    QVERIFY(
        importList(program, QFINDTESTDATA("data/field-ecology.bib"), int(bibtexTitles().size())));
    FiltersView *sidebar = window->form()->foldersView;
    // Null stands both for no editor and for a hidden one. typeName can therefore use it to wait
    // for the editor to open and again for it to close.
    const auto nameEditor = [sidebar] {
        auto *editor = sidebar->findChild<FilterNameEdit *>();
        return editor && editor->isVisible() ? editor->lineEdit() : nullptr;
    };
    // Serves for a new collection and for a renamed one, since both are named in the same editor
    // in the sidebar. Return ends the editing, and the wait after it keeps the next step from
    // meeting an open editor.
    const auto typeName = [&](const QString &name) {
        QTRY_VERIFY(nameEditor());
        QLineEdit *field = nameEditor();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, name);
        QTest::keyClick(field, Qt::Key_Return);
        QTRY_VERIFY(!nameEditor());
    };
    QVERIFY(clickSidebarEntry(window, u"Create Folder..."_s));
    typeName(u"Grassland"_s);
    QTRY_VERIFY(findEntry(sidebar->model(), u"Grassland"_s).isValid());

    // The first row dragged from the list onto the collection.
    QVERIFY(clickSidebarEntry(window, u"All Documents"_s));
    DocumentsView *table = program.table();
    QVERIFY(clickRow(table, 0));
    const Document::Pointer filed = documentAt(table, 0);
    const QString key = filed->fieldValue<QString>(Document::CitationKeyField);
    // An empty key would reduce the text looked for in the renamed file to "{,", which would no
    // longer identify this document.
    QVERIFY(!key.isEmpty());
    // The model makes the same data a real drag would carry. mimeData hands it to the caller, and
    // the events below only point to it, so it has to live until the drop has been delivered.
    std::unique_ptr<QMimeData> dragged(
        table->model()->mimeData(table->selectionModel()->selectedRows()));
    QVERIFY(dragged);
    const QModelIndex target = findEntry(sidebar->model(), u"Grassland"_s);
    const QPoint onFolder = sidebar->visualRect(target).center();
    // Enter, move and drop are sent straight to the viewport in the order a real drag has, because
    // the view decides on the first two whether it takes the data. The point is in viewport
    // coordinates, as visualRect gives it.
    QDragEnterEvent enter(onFolder, Qt::CopyAction, dragged.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(sidebar->viewport(), &enter);
    QDragMoveEvent move(onFolder, Qt::CopyAction, dragged.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(sidebar->viewport(), &move);
    QDropEvent drop(onFolder, Qt::CopyAction, dragged.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(sidebar->viewport(), &drop);
    QTRY_COMPARE(filed->folders().size(), 1);

    // The path emptied first: OK says a folder is wanted and keeps the dialog open.
    QStringList warnings;
    const QList<QMessageBox::StandardButton> answers { QMessageBox::Ok };
    QTimer *answering = answerMessageBoxes(&warnings, &answers);
    bool openAfterWarning = false;
    whenShown<PreferencesDialog>([&](PreferencesDialog *dialog) {
        clickTab(dialog, u"BibTeX"_s);
        // An earlier journey of this program may have left syncing on.
        if (!dialog->findChild<QAbstractButton *>(u"enableBibtexSyncingBox"_s)->isChecked())
            tick(dialog, u"enableBibtexSyncingBox"_s);
        tick(dialog, u"filePerFolderOption"_s);
        typeInto(dialog, u"pathEdit"_s, QString());
        QTest::mouseClick(button(dialog, QDialogButtonBox::Ok), Qt::LeftButton);
        QTest::qWait(300);
        openAfterWarning = dialog->isVisible();
        typeInto(dialog, u"pathEdit"_s, bibFolder);
        QTest::mouseClick(button(dialog, QDialogButtonBox::Ok), Qt::LeftButton);
    });
    QVERIFY(chooseMenuEntry(window, program.form()->menuSettings, program.form()->actionOptions));
    QTRY_VERIFY(!QApplication::activeModalWidget());
    delete answering;
    QCOMPARE(warnings, QStringList { u"Please choose a folder for your BibTeX files."_s });
    QVERIFY(openAfterWarning);
    // Compared as a whole list below, so a file too many fails as well. After the rename this one
    // comparison shows both that Meadow.bib has come and that Grassland.bib has gone.
    const auto files = [&] { return QDir(bibFolder).entryList({ u"*.bib"_s }, QDir::Files); };
    QTRY_COMPARE_WITH_TIMEOUT(files(), QStringList { u"Grassland.bib"_s }, 30000);

    // Rename Collection... from the collection's menu, its new name typed over the old one.
    QMenu *menu = openSidebarMenu(window, u"Grassland"_s);
    QVERIFY(menu);
    QAction *rename = nullptr;
    // Found by its object name, so a change of the menu's wording does not matter. If the menu
    // lacks it, rename stays null and the check below fails.
    for (QAction *entry : menu->actions()) {
        if (entry->objectName() == u"renameFolderAction"_s)
            rename = entry;
    }
    QVERIFY(rename && rename->isEnabled());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(rename).center());
    QTRY_VERIFY(!menu->isVisible());
    typeName(u"Meadow"_s);
    QTRY_VERIFY(findEntry(sidebar->model(), u"Meadow"_s).isValid());
    QTRY_COMPARE_WITH_TIMEOUT(files(), QStringList { u"Meadow.bib"_s }, 30000);
    QFile file(bibFolder + u"/Meadow.bib"_s);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // An entry opens with its type, a brace, the key and a comma. Brace and comma are part of the
    // search so that a longer key does not match: "{Ayers2021," is not found in "{Ayers2021a,".
    QVERIFY(file.readAll().contains(u"{%1,"_s.arg(key).toUtf8()));
    waitForJobs(window);
}

void TestPreferencesJourneys::aboutBox()
{
    useDataDirectory(m_home.filePath(u"about"_s));
    Program program;
    QVERIFY(program.start());
    MainWindow *window = program.window();
    QString version;
    whenShown<AboutDialog>([&](AboutDialog *dialog) {
        // The full build text is the label's tooltip. It is read before Close is clicked, while
        // the dialog and its label still exist.
        version = dialog->findChild<QLabel *>(u"versionLabel"_s)->toolTip();
        save(dialog, u"preferences-journey-about.png"_s);
        QTest::mouseClick(
            dialog->findChild<QDialogButtonBox *>(u"buttonBox"_s)->button(QDialogButtonBox::Close),
            Qt::LeftButton);
    });
    QVERIFY(chooseMenuEntry(window, program.form()->helpMenu, u"aboutAction"_s));
    QCOMPARE(version, AboutDialog::buildString());
}

// Supplies the program's main function for this test class. The moc file included after it is
// needed because a class with Q_OBJECT is declared in a .cpp file.
QUILLERY_SANDBOXED_TEST_MAIN(TestPreferencesJourneys)
#include "tst_PreferencesJourneys.moc"
