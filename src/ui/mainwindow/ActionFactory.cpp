/*
 * Turns a static table of command descriptions into the icon, texts, shortcut and checkability of
 * QAction objects. A fresh factory answers initAction by looking up single rows of that table,
 * converting each once and keeping the result in m_registry. The first registerAction ends this
 * mode: from then on m_registry is the only source, and a command missing from it yields empty
 * data. Texts are translated and icons resolved when a row is converted, so translators have to be
 * installed before that, and a later change of language does not reach data already kept.
 */
#include "ActionFactory.h"

#include <shared/DebugLog.h>
#include <shared/Platform.h>

#include <QAction>
#include <QCoreApplication>

#include <span>
#include <utility>

using namespace Qt::StringLiterals;

// At global scope, as Q_INIT_RESOURCE requires; the static library keeps the command icons only
// when they are asked for.
static void initActionIcons()
{
    // A function-local static runs its initializer once, even when first calls coincide, so the
    // resource is registered by the first createToolBarIcon and later calls cost only a check.
    static const bool done = [] {
        Q_INIT_RESOURCE(ActionIcons);
        return true;
    }();
    // Nothing else reads the flag; this keeps compilers from warning about it.
    Q_UNUSED(done);
}

namespace {

// One line of the command table. Texts are translated in the context "QObject"; a tool tip
// marked literal keeps its English form. Keys are in portable text form.
struct CommandRow
{
    // The only field without a default. A row that left it out would get the value 0, which is
    // NewDocument, and as the later row would win over that command's own.
    ActionFactory::Action action;
    // May stay null, as for WatchFolder and AddEntryManually; the action then gets an empty object
    // name.
    const char *objectName = nullptr;
    const char *text = nullptr;
    // When null, QAction derives the icon text from its text: AddFiles has only "Add Files..." and
    // shows "Add Files" on a button.
    const char *iconText = nullptr;
    const char *toolTip = nullptr;
    bool literalToolTip = false;
    const char *icon = nullptr;
    // Wins over standardKey when a row sets both.
    const char *keys = nullptr;
    QKeySequence::StandardKey standardKey = QKeySequence::UnknownKey;
    // WindowShortcut reacts anywhere in the active window; SelectAll is the one row that narrows
    // this.
    Qt::ShortcutContext shortcutContext = Qt::WindowShortcut;
    bool checkable = false;
};

using A = ActionFactory;

// Designated initializers must follow the order in which CommandRow declares its fields, so a new
// field's position there dictates its position in the rows. QT_TRANSLATE_NOOP only marks a string
// for extraction and yields it unchanged; the lookup comes later, in translated. The context
// "QObject" has to be the same in both places, or the translation is not found.
const CommandRow libraryCommands[] = {
    { .action = A::NewDocument,
        .objectName = "newDocumentAction",
        .text = QT_TRANSLATE_NOOP("QObject", "Add Files..."),
        .iconText = QT_TRANSLATE_NOOP("QObject", "Add Files"),
        .toolTip
        = QT_TRANSLATE_NOOP("QObject", "Import additional documents to the current collection"),
        .icon = "documents-add" },
    { .action = A::AddFiles,
        .objectName = "addFilesAction",
        .text = QT_TRANSLATE_NOOP("QObject", "Add Files...") },
    { .action = A::AddFolder,
        .objectName = "addFolderAction",
        .text = QT_TRANSLATE_NOOP("QObject", "Add Folder...") },
    { .action = A::WatchFolder, .text = QT_TRANSLATE_NOOP("QObject", "Watch Folder...") },
    { .action = A::AddEntryManually,
        .text = QT_TRANSLATE_NOOP("QObject", "Add Entry Manually...") },
    { .action = A::EmptyTrash,
        .objectName = "emptyTrashAction",
        .text = QT_TRANSLATE_NOOP("QObject", "Empty Trash"),
        .iconText = QT_TRANSLATE_NOOP("QObject", "Empty"),
        .toolTip = QT_TRANSLATE_NOOP("QObject", "Delete all documents from the Trash"),
        .icon = "empty" },
    { .action = A::RemoveDocument,
        .objectName = "removeDocumentAction",
        .text = QT_TRANSLATE_NOOP("QObject", "Delete Documents"),
        .iconText = QT_TRANSLATE_NOOP("QObject", "Delete Documents"),
        .toolTip = QT_TRANSLATE_NOOP("QObject", "Move the selected documents to the Trash"),
        .icon = "document-delete" },
    { .action = A::RemoveDocumentTrashContext,
        .objectName = "removeDocumentActionTrashContext",
        .text = QT_TRANSLATE_NOOP("QObject", "Delete Documents"),
        .iconText = QT_TRANSLATE_NOOP("QObject", "Delete Documents"),
        .toolTip = QT_TRANSLATE_NOOP("QObject", "Delete the selected documents from the Trash"),
        .icon = "document-delete" },
    { .action = A::RestoreDocument,
        .objectName = "restoreDocumentAction",
        .text = QT_TRANSLATE_NOOP("QObject", "Restore Documents"),
        .iconText = QT_TRANSLATE_NOOP("QObject", "Restore"),
        .toolTip
        = QT_TRANSLATE_NOOP("QObject", "Restore the selected documents to their original location"),
        .icon = "restore" },
    { .action = A::RemoveFromFolder,
        .objectName = "removeFromFolderAction",
        .text = QT_TRANSLATE_NOOP("QObject", "Remove from Collection"),
        .iconText = QT_TRANSLATE_NOOP("QObject", "Remove from Collection"),
        .toolTip
        = QT_TRANSLATE_NOOP("QObject", "Remove the selected documents from this collection") },
    { .action = A::RenameDocument,
        .objectName = "renameDocumentAction",
        .text = QT_TRANSLATE_NOOP("QObject", "Rename Document Files...") },
    { .action = A::NewFolder,
        .objectName = "newFolderAction",
        .text = QT_TRANSLATE_NOOP("QObject", "New Folder..."),
        .iconText = QT_TRANSLATE_NOOP("QObject", "Create Folder"),
        .toolTip = QT_TRANSLATE_NOOP("QObject", "Create a new folder"),
        .icon = "folder-add",
        .keys = "Ctrl+Shift+N" },
    { .action = A::NewGroup,
        .objectName = "newGroupAction",
        .text = QT_TRANSLATE_NOOP("QObject", "New Group..."),
        .iconText = QT_TRANSLATE_NOOP("QObject", "New Group"),
        .toolTip = QT_TRANSLATE_NOOP("QObject", "Create a new group"),
        .keys = "Ctrl+Shift+M" },
    { .action = A::RemoveCollection,
        .objectName = "RemoveCollectionAction",
        .text = QT_TRANSLATE_NOOP("QObject", "Remove Collection"),
        .iconText = QT_TRANSLATE_NOOP("QObject", "Remove Collection"),
        .toolTip = QT_TRANSLATE_NOOP("QObject", "Remove the current collection"),
        .icon = "folder-remove" },
    { .action = A::EditSettings,
        .objectName = "editSettingsAction",
        .text = QT_TRANSLATE_NOOP("QObject", "Edit Settings") },
    { .action = A::RenameFolder,
        .objectName = "renameFolderAction",
        .text = QT_TRANSLATE_NOOP("QObject", "Rename Collection..."),
        .keys = "F2" },
    { .action = A::SendEmailLibrary,
        .objectName = "sendEmailActionLibrary",
        .text = QT_TRANSLATE_NOOP("QObject", "Share"),
        .toolTip = QT_TRANSLATE_NOOP("QObject", "Send the selected documents by E-mail"),
        .icon = "share" },
    { .action = A::Synchronize,
        .objectName = "synchronizeAction",
        .text = QT_TRANSLATE_NOOP("QObject", "Synchronize Library"),
        .iconText = QT_TRANSLATE_NOOP("QObject", "Sync"),
        .toolTip = "Synchronize your library with Quillery Web",
        .literalToolTip = true,
        .icon = "sync",
        .standardKey = QKeySequence::Refresh },
    { .action = A::Recommend,
        .objectName = "recommendAction",
        .text = QT_TRANSLATE_NOOP("QObject", "Related Documents"),
        .iconText = QT_TRANSLATE_NOOP("QObject", "Related"),
        .toolTip = "Recommend related documents",
        .literalToolTip = true,
        .icon = "related-documents" },
    { .action = A::CatalogSearch,
        .objectName = "catalogSearchAction",
        .text = QT_TRANSLATE_NOOP("QObject", "Literature Search"),
        .iconText = QT_TRANSLATE_NOOP("QObject", "Literature Search"),
        .toolTip = "Quillery Catalog Search",
        .literalToolTip = true,
        .icon = "magnifier",
        .keys = "Ctrl+Shift+S" },
    { .action = A::Find,
        .objectName = "findAction",
        .text = QT_TRANSLATE_NOOP("QObject", "Find"),
        .standardKey = QKeySequence::Find },
    { .action = A::FindNext,
        .objectName = "findNextAction",
        .text = QT_TRANSLATE_NOOP("QObject", "Find Next"),
        .standardKey = QKeySequence::FindNext },
    { .action = A::FindPrevious,
        .objectName = "findPreviousAction",
        .text = QT_TRANSLATE_NOOP("QObject", "Find Previous"),
        .standardKey = QKeySequence::FindPrevious },
    // Only while the document list has the focus: elsewhere Ctrl+A belongs to the text fields.
    { .action = A::SelectAll,
        .objectName = "selectAllAction",
        .text = QT_TRANSLATE_NOOP("QObject", "Select All"),
        .standardKey = QKeySequence::SelectAll,
        .shortcutContext = Qt::WidgetShortcut },
    { .action = A::SendCitation,
        .objectName = "sendCitationAction",
        .text = QT_TRANSLATE_NOOP("QObject", "Cite"),
        .toolTip = "Send citation to plugin",
        .literalToolTip = true,
        .icon = "cite" },
    { .action = A::CancelCitation,
        .objectName = "cancelCitationAction",
        .text = QT_TRANSLATE_NOOP("QObject", "Cancel"),
        .toolTip = "Cancel sending citation to plugin",
        .literalToolTip = true,
        .icon = "cancel" },
};

// Zoom, Select and Highlight get icon and texts from one of their sub-commands when the window
// creates them, so they carry only an object name here.
const CommandRow viewerCommands[] = {
    { .action = A::FullScreen,
        .objectName = "fullScreenAction",
        .text = QT_TRANSLATE_NOOP("QObject", "Fullscreen"),
        .iconText = QT_TRANSLATE_NOOP("QObject", "Fullscreen"),
        .icon = "fullscreen",
        .checkable = true },
    { .action = A::Zoom, .objectName = "zoomAction" },
    { .action = A::ZoomOut,
        .objectName = "zoomOutAction",
        .text = QT_TRANSLATE_NOOP("QObject", "Zoom Out"),
        .iconText = QT_TRANSLATE_NOOP("QObject", "Zoom Out"),
        .icon = "zoom-out" },
    { .action = A::ZoomIn,
        .objectName = "zoomInAction",
        .text = QT_TRANSLATE_NOOP("QObject", "Zoom In"),
        .iconText = QT_TRANSLATE_NOOP("QObject", "Zoom In"),
        .icon = "zoom-in" },
    { .action = A::RotateAnticlockwise,
        .objectName = "rotateAnticlockwiseAction",
        .text = QT_TRANSLATE_NOOP("QObject", "Rotate Left"),
        .iconText = QT_TRANSLATE_NOOP("QObject", "Rotate Left"),
        .icon = "rotate-left" },
    { .action = A::RotateClockwise,
        .objectName = "rotateClockwiseAction",
        .text = QT_TRANSLATE_NOOP("QObject", "Rotate Right"),
        .iconText = QT_TRANSLATE_NOOP("QObject", "Rotate Right"),
        .icon = "rotate-right" },
    { .action = A::Pan,
        .objectName = "panAction",
        .text = QT_TRANSLATE_NOOP("QObject", "Pan"),
        .iconText = QT_TRANSLATE_NOOP("QObject", "Pan"),
        .icon = "pan" },
    { .action = A::ZoomModeFitPage,
        .objectName = "zoomModeFitPageAction",
        .text = QT_TRANSLATE_NOOP("QObject", "Fit to Page"),
        .iconText = QT_TRANSLATE_NOOP("QObject", "Fit to Page") },
    { .action = A::ZoomModeFitWidth,
        .objectName = "zoomModeFitWidthAction",
        .text = QT_TRANSLATE_NOOP("QObject", "Fit to Width"),
        .iconText = QT_TRANSLATE_NOOP("QObject", "Fit to Width") },
    { .action = A::ZoomModeCustom,
        .objectName = "zoomModeCustom",
        .text = QT_TRANSLATE_NOOP("QObject", "Custom"),
        .iconText = QT_TRANSLATE_NOOP("QObject", "Custom") },
    { .action = A::Select, .objectName = "selectAction" },
    { .action = A::SelectRectangle,
        .objectName = "selectRectangleAction",
        .text = QT_TRANSLATE_NOOP("QObject", "Select Rectangle"),
        .iconText = QT_TRANSLATE_NOOP("QObject", "Select Rectangle"),
        .icon = "select-rectangle",
        .keys = "Ctrl+Shift+R" },
    { .action = A::SelectFlow,
        .objectName = "selectFlowAction",
        .text = QT_TRANSLATE_NOOP("QObject", "Select Text"),
        .iconText = QT_TRANSLATE_NOOP("QObject", "Select"),
        .icon = "select-text",
        .keys = "Ctrl+T" },
    { .action = A::Highlight, .objectName = "highlightAction" },
    { .action = A::HighlightText,
        .objectName = "highlightTextAction",
        .text = QT_TRANSLATE_NOOP("QObject", "Highlight Text"),
        .iconText = QT_TRANSLATE_NOOP("QObject", "Highlight"),
        .icon = "highlight-text",
        .keys = "Ctrl+Shift+H" },
    { .action = A::HighlightRectangle,
        .objectName = "highlightRectangleAction",
        .text = QT_TRANSLATE_NOOP("QObject", "Highlight Rectangle"),
        .iconText = QT_TRANSLATE_NOOP("QObject", "Highlight Rectangle"),
        .icon = "highlight-text" },
    { .action = A::AddNote,
        .objectName = "addNoteAction",
        .text = QT_TRANSLATE_NOOP("QObject", "Add Note"),
        .iconText = QT_TRANSLATE_NOOP("QObject", "Note"),
        .icon = "note",
        .keys = "Ctrl+N" },
    { .action = A::RemoveAnnotation,
        .objectName = "removeAnnotationAction",
        .text = QT_TRANSLATE_NOOP("QObject", "Remove Annotation"),
        .iconText = QT_TRANSLATE_NOOP("QObject", "Remove Annotation"),
        .keys = "Ctrl+D" },
    { .action = A::Copy,
        .objectName = "copyAction",
        .text = QT_TRANSLATE_NOOP("QObject", "Copy"),
        .iconText = QT_TRANSLATE_NOOP("QObject", "Copy") },
    { .action = A::Paste,
        .objectName = "pasteAction",
        .text = QT_TRANSLATE_NOOP("QObject", "Paste"),
        .iconText = QT_TRANSLATE_NOOP("QObject", "Paste") },
    { .action = A::ViewerSendEmail,
        .objectName = "ViewerSendEmailAction",
        .text = QT_TRANSLATE_NOOP("QObject", "Share"),
        .toolTip = QT_TRANSLATE_NOOP("QObject", "Send the opened document by E-mail"),
        .icon = "share" },
};

// Asks the translators installed at the time of the call and falls back to the English source when
// they have no entry. A null pointer gives a null string, so a text left out of a row stays empty.
QString translated(const char *text)
{
    return text ? QCoreApplication::translate("QObject", text) : QString();
}

// Converts one row into the form the registry keeps. This is the costly step, as it may try
// several places for the icon, so actionData stores the result instead of repeating it.
ActionFactory::ActionData dataOf(const CommandRow &row)
{
    ActionFactory::ActionData data;
    // Without a name the icon stays null and no resource or theme lookup is made.
    if (row.icon)
        data.icon = ActionFactory::createToolBarIcon(QString::fromLatin1(row.icon));
    // fromLatin1 turns a null pointer into a null string, so rows without an object name need no
    // check here.
    data.objectName = QString::fromLatin1(row.objectName);
    data.text = translated(row.text);
    data.iconText = translated(row.iconText);
    // A literal tool tip bypasses the translators altogether. When the row has none, both branches
    // give a null string and QAction shows a tool tip derived from its text.
    data.toolTip = row.literalToolTip ? QString::fromLatin1(row.toolTip) : translated(row.toolTip);
    // PortableText makes a string such as "Ctrl+Shift+N" parse the same under every user language.
    // A standard key is resolved by Qt for the running platform instead, and only its first
    // binding is used. With neither, the shortcut stays empty.
    if (row.keys)
        data.shortcut = QKeySequence(QString::fromLatin1(row.keys), QKeySequence::PortableText);
    else if (row.standardKey != QKeySequence::UnknownKey)
        data.shortcut = QKeySequence(row.standardKey);
    data.shortcutContext = row.shortcutContext;
    data.checkable = row.checkable;
    return data;
}

// Converts the rows at once, icons included, and passes them through registerAction, so a later
// row replaces an earlier one for the same command.
void registerRows(ActionFactory &factory, std::span<const CommandRow> rows)
{
    for (const CommandRow &row : rows)
        factory.registerAction(row.action, dataOf(row));
}

// The built-in row of the command, the last one when there were two; null for none.
const CommandRow *builtInRow(ActionFactory::Action action)
{
    const CommandRow *found = nullptr;
    for (const std::span<const CommandRow> rows :
        { std::span<const CommandRow>(libraryCommands), std::span<const CommandRow>(viewerCommands) }) {
        // The search does not stop at a match: the last row has to win, library rows before viewer
        // rows, to agree with what registerActions would leave in the registry.
        for (const CommandRow &row : rows) {
            if (row.action == action)
                found = &row;
        }
    }
    return found;
}

} // namespace

// Replaces whatever the command had before. What other commands get depends on the first use of
// the factory: after initAction for Copy, registering Pan leaves the whole table with Pan
// replaced, while registering Pan on a fresh factory leaves Pan alone, and Copy then gets empty
// data.
void ActionFactory::registerAction(Action action, const ActionData &data)
{
    // Rows taken from the table on demand stand for the whole table, loaded before the first
    // call: what was not asked for yet is filled in, as it would have been.
    if (std::exchange(m_builtInsOnDemand, false) && !m_registry.isEmpty()) {
        // The exchange above has already cleared the flag, so the nested registerAction calls made
        // by registerActions go straight to their insert and do not enter this block again.
        const QHash<Action, ActionData> taken = std::exchange(m_registry, {});
        registerActions();
        // Merged after the table so that entries already handed out overwrite the newly built
        // ones, including the empty entries kept for identifiers without a row.
        m_registry.insert(taken);
    }
    m_registry.insert(action, data);
}

// Called on a fresh factory, this switches it from single rows on demand to a fully loaded
// registry. Viewer rows come last and would win over a library row for the same command.
void ActionFactory::registerActions()
{
    registerRows(*this, libraryCommands);
    registerViewerActions();
}

// Called alone on a fresh factory, this leaves the library commands without data, because the
// first registration ends the use of rows on demand.
void ActionFactory::registerViewerActions()
{
    registerRows(*this, viewerCommands);
}

void ActionFactory::initAction(Action action, QAction *target)
{
    LOG_ASSERT(target, return);
    // A copy, so the values stay valid whatever happens to the registry afterwards.
    const ActionData data = actionData(action);
    target->setIcon(data.icon);
    target->setObjectName(data.objectName);
    target->setText(data.text);
    // An empty icon text or tool tip is set too; it clears the old value and brings back QAction's
    // own fallback to the text.
    target->setIconText(data.iconText);
    target->setShortcut(data.shortcut);
    target->setShortcutContext(data.shortcutContext);
    target->setToolTip(data.toolTip);
    target->setCheckable(data.checkable);
}

// Returns by value and may add to m_registry, which is why it is not const.
ActionFactory::ActionData ActionFactory::actionData(Action action)
{
    // Once something was registered the table is no longer consulted; value gives a default
    // ActionData for an unknown command.
    if (!m_builtInsOnDemand)
        return m_registry.value(action);
    // Each row is made when first asked for: its icon is read from its file, and a window that
    // asks for one command does not read every command's.
    auto found = m_registry.constFind(action);
    if (found == m_registry.cend()) {
        const CommandRow *row = builtInRow(action);
        // A command without a row is stored as well, with default data, so the tables are not
        // searched for it again. The iterator returned by insert replaces the end iterator, which
        // must not be dereferenced below.
        found = m_registry.insert(action, row ? dataOf(*row) : ActionData());
    }
    return *found;
}

// With a null parent the caller has to delete the action.
QAction *ActionFactory::createAction(Action action, QObject *parent)
{
    auto *created = new QAction(parent); // owned by parent
    initAction(action, created);
    return created;
}

// Tries three sources in order and returns the first usable one. For "cite" the common path is
// ":/icons/16x16/actions/cite.png"; the platform path has one more directory before the file name.
QIcon ActionFactory::createToolBarIcon(const QString &name)
{
    // Has to come before the first path is tried, since the resource paths resolve only after
    // registration.
    initActionIcons();
    const QString platformPath = u":/icons/16x16/actions/%1/%2.png"_s.arg(
        Platform::stylingOperatingSystemIconPrefix(), name);
    QIcon icon(platformPath);
    // isNull would not do here: an icon made from a file name can be non-null although the file
    // does not exist. Having no sizes shows that nothing could be loaded.
    if (!icon.availableSizes().isEmpty())
        return icon;
    icon = QIcon(u":/icons/16x16/actions/%1.png"_s.arg(name));
    if (!icon.availableSizes().isEmpty())
        return icon;
    // Gives a null icon when the theme has no such name either, and the action then shows just its
    // text.
    return QIcon::fromTheme(name);
}
