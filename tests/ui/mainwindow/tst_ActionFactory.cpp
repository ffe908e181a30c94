#include <shared/Platform.h>
#include <ui/mainwindow/ActionFactory.h>

#include <common/SandboxedTestMain.h>

#include <QAction>
#include <QColor>
#include <QImage>
#include <QSet>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

struct Description
{
    QString objectName = {};
    QString text = {};
    QString iconText = {};
    QString toolTip = {};
    QKeySequence shortcut = {};
    Qt::ShortcutContext context = Qt::WindowShortcut;
    bool checkable = false;
};

QKeySequence keys(const char *portable)
{
    return QKeySequence(QString::fromLatin1(portable), QKeySequence::PortableText);
}

} // namespace

Q_DECLARE_METATYPE(Description)

class TestActionFactory : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void commands_data();
    void commands();
    void objectNamesAreUnique();
    void ownDescriptionKeepsTheTableOut();
    void ownDescriptionAfterUseKeepsTheTable();
    void initialisingResetsEarlierIdentity();
    void toolBarIcons_data();
    void toolBarIcons();
    void commandsCarryTheirIcons();
};

void TestActionFactory::commands_data()
{
    using A = ActionFactory;
    QTest::addColumn<int>("action");
    QTest::addColumn<Description>("expected");

    const auto row = [](const char *name, A::Action action, const Description &description) {
        QTest::newRow(name) << int(action) << description;
    };
    row("NewDocument", A::NewDocument,
        { .objectName = u"newDocumentAction"_s,
            .text = u"Add Files..."_s,
            .iconText = u"Add Files"_s,
            .toolTip = u"Import additional documents to the current collection"_s });
    row("AddFiles", A::AddFiles, { .objectName = u"addFilesAction"_s, .text = u"Add Files..."_s });
    row("AddFolder", A::AddFolder,
        { .objectName = u"addFolderAction"_s, .text = u"Add Folder..."_s });
    row("WatchFolder", A::WatchFolder, { .text = u"Watch Folder..."_s });
    row("AddEntryManually", A::AddEntryManually, { .text = u"Add Entry Manually..."_s });
    row("EmptyTrash", A::EmptyTrash,
        { .objectName = u"emptyTrashAction"_s,
            .text = u"Empty Trash"_s,
            .iconText = u"Empty"_s,
            .toolTip = u"Delete all documents from the Trash"_s });
    row("RemoveDocument", A::RemoveDocument,
        { .objectName = u"removeDocumentAction"_s,
            .text = u"Delete Documents"_s,
            .iconText = u"Delete Documents"_s,
            .toolTip = u"Move the selected documents to the Trash"_s });
    row("RemoveDocumentTrashContext", A::RemoveDocumentTrashContext,
        { .objectName = u"removeDocumentActionTrashContext"_s,
            .text = u"Delete Documents"_s,
            .iconText = u"Delete Documents"_s,
            .toolTip = u"Delete the selected documents from the Trash"_s });
    row("RestoreDocument", A::RestoreDocument,
        { .objectName = u"restoreDocumentAction"_s,
            .text = u"Restore Documents"_s,
            .iconText = u"Restore"_s,
            .toolTip = u"Restore the selected documents to their original location"_s });
    row("RemoveFromFolder", A::RemoveFromFolder,
        { .objectName = u"removeFromFolderAction"_s,
            .text = u"Remove from Collection"_s,
            .iconText = u"Remove from Collection"_s,
            .toolTip = u"Remove the selected documents from this collection"_s });
    row("RenameDocument", A::RenameDocument,
        { .objectName = u"renameDocumentAction"_s, .text = u"Rename Document Files..."_s });
    row("NewFolder", A::NewFolder,
        { .objectName = u"newFolderAction"_s,
            .text = u"New Folder..."_s,
            .iconText = u"Create Folder"_s,
            .toolTip = u"Create a new folder"_s,
            .shortcut = keys("Ctrl+Shift+N") });
    row("NewGroup", A::NewGroup,
        { .objectName = u"newGroupAction"_s,
            .text = u"New Group..."_s,
            .iconText = u"New Group"_s,
            .toolTip = u"Create a new group"_s,
            .shortcut = keys("Ctrl+Shift+M") });
    row("RemoveCollection", A::RemoveCollection,
        { .objectName = u"RemoveCollectionAction"_s,
            .text = u"Remove Collection"_s,
            .iconText = u"Remove Collection"_s,
            .toolTip = u"Remove the current collection"_s });
    row("EditSettings", A::EditSettings,
        { .objectName = u"editSettingsAction"_s, .text = u"Edit Settings"_s });
    row("RenameFolder", A::RenameFolder,
        { .objectName = u"renameFolderAction"_s,
            .text = u"Rename Collection..."_s,
            .shortcut = keys("F2") });
    row("SendEmailLibrary", A::SendEmailLibrary,
        { .objectName = u"sendEmailActionLibrary"_s,
            .text = u"Share"_s,
            .toolTip = u"Send the selected documents by E-mail"_s });
    row("Synchronize", A::Synchronize,
        { .objectName = u"synchronizeAction"_s,
            .text = u"Synchronize Library"_s,
            .iconText = u"Sync"_s,
            .toolTip = u"Synchronize your library with Quillery Web"_s,
            .shortcut = QKeySequence(QKeySequence::Refresh) });
    row("Recommend", A::Recommend,
        { .objectName = u"recommendAction"_s,
            .text = u"Related Documents"_s,
            .iconText = u"Related"_s,
            .toolTip = u"Recommend related documents"_s });
    row("CatalogSearch", A::CatalogSearch,
        { .objectName = u"catalogSearchAction"_s,
            .text = u"Literature Search"_s,
            .iconText = u"Literature Search"_s,
            .toolTip = u"Quillery Catalog Search"_s,
            .shortcut = keys("Ctrl+Shift+S") });
    row("Find", A::Find,
        { .objectName = u"findAction"_s,
            .text = u"Find"_s,
            .shortcut = QKeySequence(QKeySequence::Find) });
    row("FindNext", A::FindNext,
        { .objectName = u"findNextAction"_s,
            .text = u"Find Next"_s,
            .shortcut = QKeySequence(QKeySequence::FindNext) });
    row("FindPrevious", A::FindPrevious,
        { .objectName = u"findPreviousAction"_s,
            .text = u"Find Previous"_s,
            .shortcut = QKeySequence(QKeySequence::FindPrevious) });
    row("SelectAll", A::SelectAll,
        { .objectName = u"selectAllAction"_s,
            .text = u"Select All"_s,
            .shortcut = QKeySequence(QKeySequence::SelectAll),
            .context = Qt::WidgetShortcut });
    row("SendCitation", A::SendCitation,
        { .objectName = u"sendCitationAction"_s,
            .text = u"Cite"_s,
            .toolTip = u"Send citation to plugin"_s });
    row("CancelCitation", A::CancelCitation,
        { .objectName = u"cancelCitationAction"_s,
            .text = u"Cancel"_s,
            .toolTip = u"Cancel sending citation to plugin"_s });
    row("FullScreen", A::FullScreen,
        { .objectName = u"fullScreenAction"_s,
            .text = u"Fullscreen"_s,
            .iconText = u"Fullscreen"_s,
            .checkable = true });
    row("Zoom", A::Zoom, { .objectName = u"zoomAction"_s });
    row("ZoomOut", A::ZoomOut,
        { .objectName = u"zoomOutAction"_s, .text = u"Zoom Out"_s, .iconText = u"Zoom Out"_s });
    row("ZoomIn", A::ZoomIn,
        { .objectName = u"zoomInAction"_s, .text = u"Zoom In"_s, .iconText = u"Zoom In"_s });
    row("RotateAnticlockwise", A::RotateAnticlockwise,
        { .objectName = u"rotateAnticlockwiseAction"_s,
            .text = u"Rotate Left"_s,
            .iconText = u"Rotate Left"_s });
    row("RotateClockwise", A::RotateClockwise,
        { .objectName = u"rotateClockwiseAction"_s,
            .text = u"Rotate Right"_s,
            .iconText = u"Rotate Right"_s });
    row("Pan", A::Pan, { .objectName = u"panAction"_s, .text = u"Pan"_s, .iconText = u"Pan"_s });
    row("ZoomModeFitPage", A::ZoomModeFitPage,
        { .objectName = u"zoomModeFitPageAction"_s,
            .text = u"Fit to Page"_s,
            .iconText = u"Fit to Page"_s });
    row("ZoomModeFitWidth", A::ZoomModeFitWidth,
        { .objectName = u"zoomModeFitWidthAction"_s,
            .text = u"Fit to Width"_s,
            .iconText = u"Fit to Width"_s });
    row("ZoomModeCustom", A::ZoomModeCustom,
        { .objectName = u"zoomModeCustom"_s, .text = u"Custom"_s, .iconText = u"Custom"_s });
    row("Select", A::Select, { .objectName = u"selectAction"_s });
    row("SelectRectangle", A::SelectRectangle,
        { .objectName = u"selectRectangleAction"_s,
            .text = u"Select Rectangle"_s,
            .iconText = u"Select Rectangle"_s,
            .shortcut = keys("Ctrl+Shift+R") });
    row("SelectFlow", A::SelectFlow,
        { .objectName = u"selectFlowAction"_s,
            .text = u"Select Text"_s,
            .iconText = u"Select"_s,
            .shortcut = keys("Ctrl+T") });
    row("Highlight", A::Highlight, { .objectName = u"highlightAction"_s });
    row("HighlightText", A::HighlightText,
        { .objectName = u"highlightTextAction"_s,
            .text = u"Highlight Text"_s,
            .iconText = u"Highlight"_s,
            .shortcut = keys("Ctrl+Shift+H") });
    row("HighlightRectangle", A::HighlightRectangle,
        { .objectName = u"highlightRectangleAction"_s,
            .text = u"Highlight Rectangle"_s,
            .iconText = u"Highlight Rectangle"_s });
    row("AddNote", A::AddNote,
        { .objectName = u"addNoteAction"_s,
            .text = u"Add Note"_s,
            .iconText = u"Note"_s,
            .shortcut = keys("Ctrl+N") });
    row("RemoveAnnotation", A::RemoveAnnotation,
        { .objectName = u"removeAnnotationAction"_s,
            .text = u"Remove Annotation"_s,
            .iconText = u"Remove Annotation"_s,
            .shortcut = keys("Ctrl+D") });
    row("Copy", A::Copy,
        { .objectName = u"copyAction"_s, .text = u"Copy"_s, .iconText = u"Copy"_s });
    row("Paste", A::Paste,
        { .objectName = u"pasteAction"_s, .text = u"Paste"_s, .iconText = u"Paste"_s });
    row("ViewerSendEmail", A::ViewerSendEmail,
        { .objectName = u"ViewerSendEmailAction"_s,
            .text = u"Share"_s,
            .toolTip = u"Send the opened document by E-mail"_s });
}

void TestActionFactory::commands()
{
    QFETCH(int, action);
    QFETCH(Description, expected);

    ActionFactory factory;
    QObject owner;
    QAction *created = factory.createAction(ActionFactory::Action(action), &owner);
    QCOMPARE(created->parent(), &owner);
    QCOMPARE(created->objectName(), expected.objectName);
    QCOMPARE(created->text(), expected.text);
    // Left empty, icon text and tool tip are derived from the text.
    QAction derived;
    derived.setText(expected.text);
    QCOMPARE(
        created->iconText(), expected.iconText.isEmpty() ? derived.iconText() : expected.iconText);
    QCOMPARE(created->toolTip(), expected.toolTip.isEmpty() ? derived.toolTip() : expected.toolTip);
    QCOMPARE(created->shortcut(), expected.shortcut);
    QCOMPARE(created->shortcutContext(), expected.context);
    QCOMPARE(created->isCheckable(), expected.checkable);
}

void TestActionFactory::objectNamesAreUnique()
{
    ActionFactory factory;
    QObject owner;
    QSet<QString> names;
    for (int id = ActionFactory::NewDocument; id <= ActionFactory::ViewerSendEmail; ++id) {
        const QString name = factory.createAction(ActionFactory::Action(id), &owner)->objectName();
        if (name.isEmpty())
            continue;
        QVERIFY2(!names.contains(name), qPrintable(name));
        names.insert(name);
    }
}

void TestActionFactory::ownDescriptionKeepsTheTableOut()
{
    ActionFactory factory;
    ActionFactory::ActionData own;
    own.objectName = u"ownAction"_s;
    own.text = u"Own"_s;
    factory.registerAction(ActionFactory::Pan, own);

    QObject owner;
    QCOMPARE(factory.createAction(ActionFactory::Pan, &owner)->text(), u"Own"_s);
    QAction *notRegistered = factory.createAction(ActionFactory::NewFolder, &owner);
    QVERIFY(notRegistered->objectName().isEmpty());
    QVERIFY(notRegistered->shortcut().isEmpty());

    // A second factory loads the built-in table for itself.
    ActionFactory other;
    QCOMPARE(
        other.createAction(ActionFactory::NewFolder, &owner)->objectName(), u"newFolderAction"_s);
}

// Once a command was given from the built-in table, a description registered later replaces
// only its own command: the table's others stay.
void TestActionFactory::ownDescriptionAfterUseKeepsTheTable()
{
    ActionFactory factory;
    QObject owner;
    QCOMPARE(
        factory.createAction(ActionFactory::NewFolder, &owner)->objectName(), u"newFolderAction"_s);
    ActionFactory::ActionData own;
    own.text = u"Own"_s;
    factory.registerAction(ActionFactory::Pan, own);

    QCOMPARE(factory.createAction(ActionFactory::Pan, &owner)->text(), u"Own"_s);
    QAction *fromTable = factory.createAction(ActionFactory::ZoomIn, &owner);
    QCOMPARE(fromTable->objectName(), u"zoomInAction"_s);
    QCOMPARE(fromTable->icon().pixmap(16, 16).isNull(),
        ActionFactory::createToolBarIcon(u"zoom-in"_s).pixmap(16, 16).isNull());
    QCOMPARE(
        factory.createAction(ActionFactory::NewFolder, &owner)->objectName(), u"newFolderAction"_s);
    QCOMPARE(factory.createAction(ActionFactory::NewFolder, &owner)->shortcut(),
        QKeySequence(u"Ctrl+Shift+N"_s));
}

void TestActionFactory::initialisingResetsEarlierIdentity()
{
    ActionFactory factory;
    ActionFactory::ActionData bare;
    bare.objectName = u"bareAction"_s;
    factory.registerAction(ActionFactory::Zoom, bare);
    ActionFactory::ActionData full;
    full.objectName = u"fullAction"_s;
    full.text = u"Full"_s;
    full.iconText = u"F"_s;
    full.toolTip = u"Full tip"_s;
    full.shortcut = QKeySequence(u"Ctrl+K"_s);
    full.shortcutContext = Qt::WidgetShortcut;
    full.checkable = true;
    factory.registerAction(ActionFactory::FullScreen, full);

    QAction action;
    action.setIcon(QIcon::fromTheme(u"document-open"_s));
    factory.initAction(ActionFactory::FullScreen, &action);
    QCOMPARE(action.text(), u"Full"_s);
    QVERIFY(action.isCheckable());

    for (auto id : { ActionFactory::Zoom, ActionFactory::ZoomIn }) {
        factory.initAction(id, &action);
        QCOMPARE(action.objectName(), id == ActionFactory::Zoom ? u"bareAction"_s : QString());
        QVERIFY(action.text().isEmpty());
        QVERIFY(action.toolTip().isEmpty());
        QVERIFY(action.shortcut().isEmpty());
        QCOMPARE(action.shortcutContext(), Qt::WindowShortcut);
        QVERIFY(!action.isCheckable());
        QVERIFY(action.icon().isNull());
    }
}

// The test's resources (data/toolbar-icons.qrc) hold a red "documents-add" for Linux, and
// blue common ones for "documents-add" and "magnifier".
void TestActionFactory::toolBarIcons_data()
{
    QTest::addColumn<int>("stylingSystem");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QColor>("colour");

    QTest::newRow("this platform's icon first")
        << int(Platform::Linux) << u"documents-add"_s << QColor(Qt::red);
    QTest::newRow("common icon when the platform has none")
        << int(Platform::Linux) << u"magnifier"_s << QColor(Qt::blue);
    QTest::newRow("other platform's look")
        << int(Platform::Windows) << u"documents-add"_s << QColor(Qt::blue);
    // No empty icon that would take up room on a button.
    QTest::newRow("unknown name") << int(Platform::Linux) << u"no-such-icon-anywhere"_s
                                  << QColor();
}

void TestActionFactory::toolBarIcons()
{
    QFETCH(int, stylingSystem);
    QFETCH(QString, name);
    QFETCH(QColor, colour);

    Platform::setStylingOperatingSystem(Platform::OperatingSystem(stylingSystem));
    const QIcon icon = ActionFactory::createToolBarIcon(name);
    Platform::setStylingOperatingSystem(Platform::Linux);

    QCOMPARE(icon.isNull(), !colour.isValid());
    if (colour.isValid())
        QCOMPARE(icon.pixmap(16, 16).toImage().pixelColor(8, 8), colour);
}

void TestActionFactory::commandsCarryTheirIcons()
{
    ActionFactory factory;
    QObject owner;
    const QIcon added = factory.createAction(ActionFactory::NewDocument, &owner)->icon();
    QCOMPARE(added.pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::red));
    const QIcon search = factory.createAction(ActionFactory::CatalogSearch, &owner)->icon();
    QCOMPARE(search.pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::blue));
}

QUILLERY_SANDBOXED_TEST_MAIN(TestActionFactory)
#include "tst_ActionFactory.moc"
