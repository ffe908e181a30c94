/*
 * Drives a CitationEditor with synthesised keys, clicks and focus changes, and checks the cluster
 * and flag that it sends through citationClusterReady. The library, its shared group, the
 * documents model and the search index are built once in initTestCase() and shared by the tests,
 * while init() gives every test a new editor and resets the two settings that the tests change.
 * Questions the editor would put in a message box go to a handler that records them in m_questions
 * and replies with m_answer. Most tests launch the editor with a cluster, work its child widgets
 * by object name and then read the spied signal.
 */
#include <wordProcessorIntegration/widgets/CitationEditor.h>

#include "LibraryTestSupport.h"

#include <data/models/DocumentsModel.h>
#include <data/models/SearchFilter.h>
#include <data/search/SqliteSearchEngine.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/sidebar/SharedGroup.h>
#include <data/store/ProfileDataDir.h>
#include <shared/GlobalSettings.h>
#include <shared/Settings.h>

#include <common/SandboxedTestMain.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The library with one shared group beside it, as a synchronised account has.
class LibraryWithGroup final : public LocalDataStore
{
public:
    // The base list is extended with a borrowed pointer, as the group stays owned by this store.
    QList<Group *> groups() const override
    {
        QList<Group *> all = LocalDataStore::groups();
        // There is no group while the store is being opened, nor after cleanupTestCase() drops it,
        // and a null entry must not get into the list.
        if (lab)
            all.append(lab.get());
        return all;
    }
    // Empty until initTestCase() fills it, because the group is built from the library group of a
    // store that is already open.
    std::unique_ptr<SharedGroup> lab;
};

// The given name is the same for every document, so surname, title and year are what tell them
// apart. Surname and year also make up the token text, as in "Turing 1950".
Document::Pointer makeDocument(const QString &title, const QString &surname, int year)
{
    Document::Pointer document = Document::create();
    document->setFieldValue(Document::TitleField, title);
    document->setAuthors({ { u"Ann"_s, surname } });
    document->setFieldValue(Document::YearField, year);
    return document;
}

// What the editor asked, as recorded by the handler set in init().
struct Question
{
    QString title;
    QString text;
};

class TestCitationEditor : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    // Qt Test runs this pair around each row of a data-driven test too, so a row never sees the
    // editor of the row before.
    void init();
    void cleanup();

    void typeChooseAndSend();
    void noResultsAreSaid();
    void upAndDownStayInTheList();
    void citedDocumentsAreShownWithTheirGroup();
    void refusedLaunchSendsEmptyCluster_data();
    void refusedLaunchSendsEmptyCluster();
    void launchWhileModalDialogIsOpenIsRefused();
    void lastLocatorTypeIsChosen_data();
    void lastLocatorTypeIsChosen();
    void hintShowsOnTwoLinesUnlessDisabled();
    void hidingStoresTheHintChoiceOnlyWhenChanged_data();
    void hidingStoresTheHintChoiceOnlyWhenChanged();
    void switchingGroupAsksFirst_data();
    void switchingGroupAsksFirst();
    void groupChosenLastComesBack();
    void focusLeavingSendsWhatIsChosen();
    void gotoQuilleryHandsOverCitedDocuments();
    void closingCancels();
    void escapeInTheOptionsCancels_data();
    void escapeInTheOptionsCancels();
    void returnInTheOptionsSends_data();
    void returnInTheOptionsSends();

private:
    // The result is null unless a descendant has both this type and this object name, and most
    // callers use it unchecked. Renaming a widget in the editor therefore means changing the names
    // here.
    template <typename T> T *child(const char *name) const
    {
        return m_editor->findChild<T *>(QString::fromLatin1(name));
    }
    // Looked up on every call and not kept, since init() replaces the editor and its children.
    DocumentListEdit *edit() const { return child<DocumentListEdit>("referencesEdit"); }
    QListView *suggestions() const { return child<QListView>("searchResultsList"); }
    // Types the text and waits until the suggestions show the given number of rows, the first
    // of them first when given: rows of a search for the text typed so far can come first.
    bool typeAndWait(const QString &text, int rows, const Document::Pointer &first = {});
    // Uses a default Account, as init() does for the editor. An empty list stands for a citation
    // that has no documents yet.
    CitationCluster::Pointer clusterOf(const QList<Document::Pointer> &documents) const
    {
        return CitationCluster::Pointer::create(documents, Account());
    }

    // Members are destroyed in reverse order, so the editor goes before the engine, model and
    // store it was given, and the directory holding their files goes last.
    QTemporaryDir m_dir;
    std::unique_ptr<LibraryWithGroup> m_store;
    std::unique_ptr<DocumentsModel> m_model;
    std::unique_ptr<SqliteSearchEngine> m_engine;
    std::unique_ptr<CitationEditor> m_editor;
    QList<Question> m_questions;
    // Read at the moment a question is asked, so a test may change it after launching but must do
    // so before the step that asks.
    QMessageBox::StandardButton m_answer = QMessageBox::Ok;
    // The first three are in My Library; m_shannon is in the shared group alone.
    Document::Pointer m_lovelace, m_turing, m_hopper, m_shannon;
};

} // namespace

void TestCitationEditor::initTestCase()
{
    registerLibraryTypes();
    QVERIFY(m_dir.isValid());
    m_store = std::make_unique<LibraryWithGroup>();
    // wait() counts just the emissions that come after it starts, so this relies on opened()
    // arriving through the event loop and not from inside open().
    QSignalSpy opened(m_store.get(), &LocalDataStore::opened);
    m_store->open(m_dir.filePath(u"library"_s), u"lib"_s);
    QVERIFY(opened.wait(60000));
    QVERIFY(m_store->isOpen());

    m_lovelace = makeDocument(u"Notes on the analytical engine"_s, u"Lovelace"_s, 1843);
    // This title and the next share the stem of "comput", and upAndDownStayInTheList() expects
    // exactly two rows for it. Another such title in My Library would break that test.
    m_turing = makeDocument(u"Computing machinery and intelligence"_s, u"Turing"_s, 1950);
    m_hopper = makeDocument(u"The education of a computer"_s, u"Hopper"_s, 1952);
    m_store->libraryGroup()->addDocuments({ m_lovelace, m_turing, m_hopper });
    // Set before the model and the engine are created, so both are handed a store that already
    // lists the two groups.
    m_store->lab
        = std::make_unique<SharedGroup>(u"Lab"_s, m_store->libraryGroup(), nullptr, m_store.get());
    m_shannon = makeDocument(u"A mathematical theory of communication"_s, u"Shannon"_s, 1948);
    m_store->lab->addDocuments({ m_shannon });

    m_model = std::make_unique<DocumentsModel>(m_store.get(), nullptr);
    m_engine = std::make_unique<SqliteSearchEngine>();
    m_engine->setCacheDirectory(m_dir.filePath(u"cache"_s));
    m_engine->setDataStore(m_store.get());
    // The lambda is called anew on every try, so updateIndex() is repeated until the engine
    // reports that it is idle. The event loop runs between tries, for 30 seconds at most.
    QTRY_VERIFY_WITH_TIMEOUT(
        [this] {
            m_engine->updateIndex();
            return !m_engine->isIndexing();
        }(),
        30000);
}

void TestCitationEditor::cleanupTestCase()
{
    // The path is worked out from the store, so it has to be read before the store is destroyed,
    // while the directory is removed after that.
    const QString profileDir = ProfileDataDir(m_store.get()).dirPath();
    m_editor.reset();
    m_engine.reset();
    m_model.reset();
    // The group was constructed with pointers to the store and its library group, so it goes
    // first.
    m_store->lab.reset();
    m_store.reset();
    // An empty path must be skipped: QDir takes it as the working directory, which would then be
    // deleted with its contents.
    if (!profileDir.isEmpty())
        QDir(profileDir).removeRecursively();
}

void TestCitationEditor::init()
{
    // Global settings outlive an editor, and some tests leave the hint disabled or another locator
    // type stored. Resetting them here keeps the tests independent of their order.
    Settings::global()->setValue(Settings::CitationEditor_HintDisabled, false);
    Settings::global()->setValue(Settings::CitationEditor_LastLocatorUsed, u"PageLocator"_s);
    m_editor
        = std::make_unique<CitationEditor>(m_model.get(), m_engine.get(), m_store.get(), Account());
    m_questions.clear();
    m_answer = QMessageBox::Ok;
    // Without a handler of its own the test could block on a modal message box. The icon and the
    // offered buttons are ignored; title and text are kept for checking.
    m_editor->setQuestionHandler([this](QMessageBox::Icon, const QString &title,
                                     const QString &text, QMessageBox::StandardButtons) {
        m_questions.append({ title, text });
        return m_answer;
    });
}

void TestCitationEditor::cleanup()
{
    // Destroyed here and not just replaced in init(), so that the settings are reset while no
    // editor is alive.
    m_editor.reset();
}

bool TestCitationEditor::typeAndWait(const QString &text, int rows, const Document::Pointer &first)
{
    QTest::keyClicks(edit(), text);
    // Events are processed between the tries, which lets search results arrive. A timeout gives
    // false instead of failing here, so the caller's QVERIFY reports the line of the test
    // concerned.
    return QTest::qWaitFor(
        [&] {
            // An empty result is announced by the label while the list stays hidden, so the row
            // count cannot be used for it.
            if (rows == 0)
                return child<QLabel>("searchNotification")->isVisible();
            const QAbstractItemModel *model = suggestions()->model();
            // A null first accepts whatever document leads. The row count is compared before
            // index(0, 0) is asked for its document.
            return suggestions()->isVisible() && model->rowCount() == rows
                && (!first || DocumentsModel::document(model->index(0, 0)) == first);
        },
        10000);
}

// Return has two meanings here: the first press turns the highlighted suggestion into a token, and
// the second, with no search text left, sends the cluster.
void TestCitationEditor::typeChooseAndSend()
{
    QSignalSpy ready(m_editor.get(), &CitationEditor::citationClusterReady);
    QVERIFY(m_editor->launchEditor(clusterOf({}), QString(), 0));
    QVERIFY(m_editor->isVisible());
    QCOMPARE(edit()->text(), u"Search by author, title or year in My Library"_s);
    // The prompt is real text in the edit, selected as a whole so that the first key typed
    // replaces it.
    QCOMPARE(edit()->selectedText(), edit()->text());

    QVERIFY(typeAndWait(u"turing"_s, 1, m_turing));
    // The picture is for looking at; the result of save() is ignored, so a failed write does not
    // fail the test.
    m_editor->grab().save(QDir::current().filePath(u"citation-editor.png"_s));

    QTest::keyClick(edit(), Qt::Key_Return);
    // The prompt follows the token after a semicolon and changes its wording once something is
    // cited.
    QCOMPARE(edit()->text(), u"Turing 1950;Search for additional reference"_s);
    QVERIFY(ready.isEmpty());

    QTest::keyClick(edit(), Qt::Key_Return);
    QCOMPARE(ready.count(), 1);
    const auto cluster = ready.first().at(0).value<CitationCluster::Pointer>();
    QCOMPARE(cluster->documents(), QList<Document::Pointer> { m_turing });
    // The flag is true when Return sends the citation, and false when focus moves to another
    // window, as focusLeavingSendsWhatIsChosen() checks.
    QVERIFY(ready.first().at(1).toBool());
    QTRY_VERIFY(m_editor->isHidden());
}

void TestCitationEditor::noResultsAreSaid()
{
    QVERIFY(m_editor->launchEditor(clusterOf({}), QString(), 0));
    // None of the titles or surnames made in initTestCase() contains this word.
    QVERIFY(typeAndWait(u"zymurgy"_s, 0));
    QCOMPARE(
        child<QLabel>("searchNotification")->text(), u"No search results found for: zymurgy"_s);
    QVERIFY(suggestions()->isHidden());

    // Return with no suggestion sends the citation as it stands: no document.
    QSignalSpy ready(m_editor.get(), &CitationEditor::citationClusterReady);
    QTest::keyClick(edit(), Qt::Key_Return);
    QCOMPARE(ready.count(), 1);
    QVERIFY(ready.first().at(0).value<CitationCluster::Pointer>()->documents().isEmpty());
}

void TestCitationEditor::upAndDownStayInTheList()
{
    QVERIFY(m_editor->launchEditor(clusterOf({}), QString(), 0));
    // "computer" and "computing" share the stem.
    QVERIFY(typeAndWait(u"comput"_s, 2));
    // The first row is highlighted as soon as results show, so Return can take it without an arrow
    // key.
    QCOMPARE(suggestions()->currentIndex().row(), 0);
    QTest::keyClick(edit(), Qt::Key_Up);
    // The selection does not wrap: Up stays on row 0, and further down a second Down stays on row
    // 1, the last.
    QCOMPARE(suggestions()->currentIndex().row(), 0);
    QTest::keyClick(edit(), Qt::Key_Down);
    QCOMPARE(suggestions()->currentIndex().row(), 1);
    QTest::keyClick(edit(), Qt::Key_Down);
    QCOMPARE(suggestions()->currentIndex().row(), 1);
    // The document is remembered, not the row number, because the refresh below may bring the rows
    // in again.
    const Document::Pointer second = DocumentsModel::document(suggestions()->currentIndex());
    // Rows arriving again for the same text leave the chosen suggestion alone.
    auto *filter = m_editor->findChild<SearchFilter *>();
    QSignalSpy finished(filter, &SearchFilter::searchFinished);
    filter->refresh();
    QVERIFY(finished.wait());
    QCOMPARE(DocumentsModel::document(suggestions()->currentIndex()), second);

    QSignalSpy ready(m_editor.get(), &CitationEditor::citationClusterReady);
    // One click on OK both takes the highlighted suggestion and sends the cluster, where Return
    // would need two presses.
    QTest::mouseClick(
        child<QDialogButtonBox>("okCancelButtons")->button(QDialogButtonBox::Ok), Qt::LeftButton);
    QCOMPARE(ready.count(), 1);
    QCOMPARE(ready.first().at(0).value<CitationCluster::Pointer>()->documents(),
        QList<Document::Pointer> { second });
}

// A cited token shows its own options; editing them changes only that citation.
void TestCitationEditor::citedDocumentsAreShownWithTheirGroup()
{
    CitationCluster::Pointer cluster = clusterOf({ m_lovelace, m_hopper });
    // This is a copy of the list, so the changes reach the cluster only through setDocuments()
    // below.
    QList<CitedDocument> citations = cluster->citations();
    // Type 1 is shown as Page and type 3 as Chapter, which the combo box checks below rely on.
    citations[0].locatorType = 1;
    citations[0].locator = u"12"_s;
    citations[1].locatorType = 3;
    citations[1].locator = u"3"_s;
    cluster->setDocuments(citations);

    QVERIFY(m_editor->launchEditor(cluster, QString(), 0));
    QCOMPARE(edit()->text(), u"Lovelace 1843;Hopper 1952;Search for additional reference"_s);
    QCOMPARE(child<QComboBox>("groupComboBox")->currentText(), u"My Library"_s);

    // The cursor position decides whose options are shown. "Lovelace 1843" covers 0 to 12 and the
    // semicolon is at 13, so 2 lies in the first token and 16 in "Hopper 1952", which starts at
    // 14.
    edit()->setCursorPosition(2);
    QVERIFY(child<QFrame>("citationOptions")->isVisible());
    QCOMPARE(child<QComboBox>("locator")->currentText(), u"Page"_s);
    QCOMPARE(child<QLineEdit>("locatorEdit")->text(), u"12"_s);
    edit()->setCursorPosition(16);
    QCOMPARE(child<QComboBox>("locator")->currentText(), u"Chapter"_s);
    QCOMPARE(child<QLineEdit>("locatorEdit")->text(), u"3"_s);
    QTest::keyClicks(child<QLineEdit>("prefixEdit"), u"see"_s);

    QSignalSpy ready(m_editor.get(), &CitationEditor::citationClusterReady);
    QTest::mouseClick(
        child<QDialogButtonBox>("okCancelButtons")->button(QDialogButtonBox::Ok), Qt::LeftButton);
    QCOMPARE(ready.count(), 1);
    const QList<CitedDocument> sent
        = ready.first().at(0).value<CitationCluster::Pointer>()->citations();
    QCOMPARE(sent.size(), 2);
    QCOMPARE(sent.at(0).locator, u"12"_s);
    // The prefix was typed while the second token was current, so it must not turn up in the first
    // citation.
    QVERIFY(sent.at(0).prefix.isEmpty());
    QCOMPARE(sent.at(1).locatorType, 3);
    QCOMPARE(sent.at(1).prefix, u"see"_s);
    // init() stored PageLocator, so this value can only have been written by the editor during the
    // test.
    QCOMPARE(Settings::global()->value(Settings::CitationEditor_LastLocatorUsed).toString(),
        u"ChapterLocator"_s);
}

void TestCitationEditor::refusedLaunchSendsEmptyCluster_data()
{
    QTest::addColumn<bool>("notInLibrary");
    QTest::addColumn<QString>("title");
    QTest::newRow("not in library") << true << u"Reference not in library"_s;
    QTest::newRow("two groups") << false << u"References from multiple groups"_s;
}

// A refused launch returns false but still answers once with an empty cluster, so that whoever
// waits for the signal is not left waiting.
void TestCitationEditor::refusedLaunchSendsEmptyCluster()
{
    QFETCH(bool, notInLibrary);
    QFETCH(QString, title);
    // The first list holds a document that was never added to a group; the second mixes My Library
    // with Lab.
    const QList<Document::Pointer> cited = notInLibrary
        ? QList<Document::Pointer> { makeDocument(u"Elsewhere"_s, u"Nobody"_s, 2000) }
        : QList<Document::Pointer> { m_lovelace, m_shannon };
    // The spy has to exist before the launch, since the answer is emitted inside launchEditor().
    QSignalSpy ready(m_editor.get(), &CitationEditor::citationClusterReady);
    QVERIFY(!m_editor->launchEditor(clusterOf(cited), QString(), 0));
    QVERIFY(m_editor->isHidden());
    QCOMPARE(ready.count(), 1);
    QVERIFY(ready.first().at(0).value<CitationCluster::Pointer>()->citations().isEmpty());
    QCOMPARE(m_questions.size(), 1);
    QCOMPARE(m_questions.first().title, title);
}

void TestCitationEditor::launchWhileModalDialogIsOpenIsRefused()
{
    QDialog modal;
    modal.setModal(true);
    // show() returns at once, unlike exec(), so the test goes on while the dialog is still modal.
    modal.show();
    QSignalSpy ready(m_editor.get(), &CitationEditor::citationClusterReady);
    QVERIFY(!m_editor->launchEditor(clusterOf({ m_turing }), QString(), 0));
    QVERIFY(m_editor->isHidden());
    QCOMPARE(ready.count(), 1);
    QVERIFY(ready.first().at(0).value<CitationCluster::Pointer>()->citations().isEmpty());
}

void TestCitationEditor::lastLocatorTypeIsChosen_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    // Case is ignored when the stored name is matched, and an unknown name falls back to Page. The
    // volume row is the one whose stored name leads away from Page.
    QTest::newRow("lower case") << u"pagelocator"_s << u"Page"_s;
    QTest::newRow("no locator type") << u"Elsewhere"_s << u"Page"_s;
    QTest::newRow("volume") << u"VolumeLocator"_s << u"Volume"_s;
}

void TestCitationEditor::lastLocatorTypeIsChosen()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    // The editor already exists at this point, so the setting must be read at launch and not in
    // its constructor.
    Settings::global()->setValue(Settings::CitationEditor_LastLocatorUsed, stored);
    QVERIFY(m_editor->launchEditor(clusterOf({}), QString(), 0));
    QCOMPARE(child<QComboBox>("locator")->currentText(), shown);
}

void TestCitationEditor::hintShowsOnTwoLinesUnlessDisabled()
{
    // The doubled backslash puts a backslash and the letter n into the text, not a line break. The
    // editor turns these two characters into the line separator U+2028.
    QVERIFY(m_editor->launchEditor(clusterOf({}), u"Press Ctrl+M\\nto cite"_s, 0));
    QVERIFY(child<QFrame>("shortcutHintFrame")->isVisible());
    QCOMPARE(child<QLabel>("hintLabel")->text(), u"Press Ctrl+M"_s + QChar(0x2028) + u"to cite"_s);

    child<QCheckBox>("hintCheckbox")->setChecked(true);
    m_editor->cancelEditor();
    QVERIFY(Settings::global()->value(Settings::CitationEditor_HintDisabled).toBool());
    // A hint is passed again, so it is the stored choice and not an empty text that hides the
    // frame.
    QVERIFY(m_editor->launchEditor(clusterOf({}), u"Press Ctrl+M"_s, 0));
    QVERIFY(child<QFrame>("shortcutHintFrame")->isHidden());
}

void TestCitationEditor::hidingStoresTheHintChoiceOnlyWhenChanged_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("written");
    // An invalid QVariant means that the key is removed. It then reads as false, so an unchecked
    // box is no change and nothing is written.
    QTest::newRow("never chosen, left unchecked") << QVariant() << false << false;
    QTest::newRow("shown, left unchecked") << QVariant(false) << false << false;
    QTest::newRow("disabled, left checked") << QVariant(true) << true << false;
    QTest::newRow("shown, now checked") << QVariant(false) << true << true;
    QTest::newRow("disabled, now unchecked") << QVariant(true) << false << true;
}

void TestCitationEditor::hidingStoresTheHintChoiceOnlyWhenChanged()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, checked);
    QFETCH(bool, written);
    if (stored.isValid())
        Settings::global()->setValue(Settings::CitationEditor_HintDisabled, stored);
    else
        Settings::global()->remove(Settings::CitationEditor_HintDisabled);
    QVERIFY(m_editor->launchEditor(clusterOf({}), u"Press Ctrl+M"_s, 0));
    // In the disabled rows the frame with the check box is hidden, but its state can be set all
    // the same.
    child<QCheckBox>("hintCheckbox")->setChecked(checked);
    // Taken after the launch and the change of the box, so a difference can come only from
    // cancelEditor(). The revision takes no key, so writing any other setting on cancel would
    // count too.
    const quint64 revision = Settings::global()->revision();
    m_editor->cancelEditor();
    QCOMPARE(Settings::global()->revision() != revision, written);
    QCOMPARE(Settings::global()->value(Settings::CitationEditor_HintDisabled).toBool(), checked);
}

void TestCitationEditor::switchingGroupAsksFirst_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("text");
    QTest::newRow("no keeps the tokens")
        << QMessageBox::No << u"My Library"_s << u"Lovelace 1843;Search for additional reference"_s;
    QTest::newRow("yes drops them")
        << QMessageBox::Yes << u"Lab"_s << u"Search by author, title or year in Lab"_s;
}

void TestCitationEditor::switchingGroupAsksFirst()
{
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(QString, group);
    QFETCH(QString, text);
    QVERIFY(m_editor->launchEditor(clusterOf({ m_lovelace }), QString(), 0));
    // Must precede the change of group, because the question is asked and answered before
    // setCurrentIndex() returns.
    m_answer = answer;
    auto *groups = child<QComboBox>("groupComboBox");
    groups->setCurrentIndex(groups->findText(u"Lab"_s));
    // With No the combo box goes back to My Library, and that second change must not ask again.
    QCOMPARE(m_questions.size(), 1);
    QCOMPARE(m_questions.first().title, u"Switch Group?"_s);
    QVERIFY(m_questions.first().text.contains(u"cited from My Library"_s));
    QCOMPARE(groups->currentText(), group);
    QCOMPARE(edit()->text(), text);
    QVERIFY(m_editor->isVisible());
}

void TestCitationEditor::groupChosenLastComesBack()
{
    // Lab becomes the current group through the cited document, without anybody choosing it. The
    // next launch cites nothing and keeps it, instead of returning to My Library.
    QVERIFY(m_editor->launchEditor(clusterOf({ m_shannon }), QString(), 0));
    QCOMPARE(child<QComboBox>("groupComboBox")->currentText(), u"Lab"_s);
    QCOMPARE(edit()->text(), u"Shannon 1948;Search for additional reference"_s);
    m_editor->cancelEditor();

    QVERIFY(m_editor->launchEditor(clusterOf({}), QString(), 0));
    QCOMPARE(child<QComboBox>("groupComboBox")->currentText(), u"Lab"_s);
    QCOMPARE(edit()->text(), u"Search by author, title or year in Lab"_s);
    QCOMPARE(edit()->selectedText(), edit()->text());
}

// Clicking into the word processor sends the citation with the highlighted suggestion added.
void TestCitationEditor::focusLeavingSendsWhatIsChosen()
{
    QVERIFY(m_editor->launchEditor(clusterOf({}), QString(), 0));
    QVERIFY(typeAndWait(u"lovelace"_s, 1, m_lovelace));
    QSignalSpy ready(m_editor.get(), &CitationEditor::citationClusterReady);
    // A separate top-level window plays the part of the word processor; moving focus within the
    // editor would not send anything.
    QLineEdit elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    elsewhere.setFocus();
    // Activation passes through the window system, so the signal may take a few turns of the event
    // loop.
    QTRY_COMPARE(ready.count(), 1);
    QCOMPARE(ready.first().at(0).value<CitationCluster::Pointer>()->documents(),
        QList<Document::Pointer> { m_lovelace });
    QVERIFY(!ready.first().at(1).toBool());
}

void TestCitationEditor::gotoQuilleryHandsOverCitedDocuments()
{
    QVERIFY(m_editor->launchEditor(clusterOf({ m_lovelace, m_turing }), QString(), 0));
    QSignalSpy ready(m_editor.get(), &CitationEditor::citationClusterReady);
    QSignalSpy handed(m_editor.get(), &CitationEditor::gotoQuilleryRequested);
    QTest::mouseClick(child<QPushButton>("gotoQuilleryButton"), Qt::LeftButton);
    QCOMPARE(handed.count(), 1);
    // The request is one string separated by semicolons: two leading parts, not checked here, then
    // one UUID for each cited document in citation order. Two documents therefore give four parts.
    const QStringList parts = handed.first().at(0).toString().split(u';');
    QCOMPARE(parts.size(), 4);
    QCOMPARE(parts.at(2), m_lovelace->fieldValue<QString>(Document::UuidField));
    QCOMPARE(parts.at(3), m_turing->fieldValue<QString>(Document::UuidField));
    // Handing over closes the editor without answering the citation request.
    QVERIFY(ready.isEmpty());
    QTRY_VERIFY(m_editor->isHidden());
}

void TestCitationEditor::closingCancels()
{
    QVERIFY(m_editor->launchEditor(clusterOf({ m_turing }), QString(), 0));
    QSignalSpy ready(m_editor.get(), &CitationEditor::citationClusterReady);
    m_editor->close();
    // Closing answers with an empty cluster although the editor was launched with a document.
    QCOMPARE(ready.count(), 1);
    QVERIFY(ready.first().at(0).value<CitationCluster::Pointer>()->citations().isEmpty());
    // A second cancel, as Escape right after, answers nothing more.
    QTest::keyClick(edit(), Qt::Key_Escape);
    QCOMPARE(ready.count(), 1);
}

void TestCitationEditor::escapeInTheOptionsCancels_data()
{
    QTest::addColumn<QString>("field");
    // The values are object names; "locator" is the combo box for the type and "locatorEdit" the
    // field beside it.
    QTest::newRow("locator type") << u"locator"_s;
    QTest::newRow("locator") << u"locatorEdit"_s;
    QTest::newRow("prefix") << u"prefixEdit"_s;
    QTest::newRow("suffix") << u"suffixEdit"_s;
    QTest::newRow("author suppression") << u"suppressAuthor"_s;
}

// Escape cancels wherever the keyboard is in the editor, as it does in the references edit.
void TestCitationEditor::escapeInTheOptionsCancels()
{
    QFETCH(QString, field);
    QVERIFY(m_editor->launchEditor(clusterOf({ m_turing }), QString(), 0));
    // The options show for the token under the cursor, and position 2 lies within "Turing 1950".
    // Without this the visibility check below would fail.
    edit()->setCursorPosition(2);
    // Looked up as a plain QWidget because the fields are of different classes.
    QWidget *option = m_editor->findChild<QWidget *>(field);
    QVERIFY(option && option->isVisible());
    option->setFocus();
    QSignalSpy ready(m_editor.get(), &CitationEditor::citationClusterReady);
    QTest::keyClick(option, Qt::Key_Escape);
    QCOMPARE(ready.count(), 1);
    QVERIFY(ready.first().at(0).value<CitationCluster::Pointer>()->citations().isEmpty());
    QTRY_VERIFY(m_editor->isHidden());
}

void TestCitationEditor::returnInTheOptionsSends_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("locator");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("locator") << u"locatorEdit"_s << u"12"_s << u"12"_s << QString();
    QTest::newRow("prefix") << u"prefixEdit"_s << u"see"_s << QString() << u"see"_s;
    // Nothing is typed into the combo box: keyClicks() with an empty string sends no key.
    QTest::newRow("locator type") << u"locator"_s << QString() << QString() << QString();
}

// Return in a field of the options sends the citation with what was typed there, as Return in
// the references edit and the OK button do; Return on the Cancel button sends nothing.
void TestCitationEditor::returnInTheOptionsSends()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QVERIFY(m_editor->launchEditor(clusterOf({ m_turing }), QString(), 0));
    edit()->setCursorPosition(2);
    QWidget *option = m_editor->findChild<QWidget *>(field);
    QVERIFY(option && option->isVisible());
    option->setFocus();
    QSignalSpy ready(m_editor.get(), &CitationEditor::citationClusterReady);
    QPushButton *cancel
        = child<QDialogButtonBox>("okCancelButtons")->button(QDialogButtonBox::Cancel);
    cancel->setFocus();
    QTest::keyClick(cancel, Qt::Key_Return);
    // Neither moving focus between widgets of the editor nor Return on Cancel may send the
    // citation. The rest of the test needs the editor to be still usable after that.
    QVERIFY(ready.isEmpty());

    option->setFocus();
    QTest::keyClicks(option, typed);
    QTest::keyClick(option, Qt::Key_Return);
    QCOMPARE(ready.count(), 1);
    const QList<CitedDocument> sent
        = ready.first().at(0).value<CitationCluster::Pointer>()->citations();
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.at(0).document, m_turing);
    // QTEST compares with the column of that name in the current row, which is why locator and
    // prefix are not fetched above.
    QTEST(sent.at(0).locator, "locator");
    QTEST(sent.at(0).prefix, "prefix");
    QVERIFY(ready.first().at(1).toBool());
    QTRY_VERIFY(m_editor->isHidden());
}

QUILLERY_SANDBOXED_TEST_MAIN(TestCitationEditor)
#include "tst_CitationEditor.moc"
