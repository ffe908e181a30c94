/*
 * Opens PDFs in viewer tabs and carries out the window's commands on the tab that is shown. Open
 * requests go to a fetcher, whose signal leads back to openViewerTab once the file is at hand;
 * that method reuses or builds a tab, then selects and searches it. The zoom, rotation and search
 * commands ask currentPdfWidget for their target and do nothing without one. The tool belongs to
 * the whole window instead: m_pdfTool is copied to the open viewers and mirrored in the buttons.
 * connectViewerActions binds the commands to these methods.
 */
#include "MainWindow.h"

#include "MainWindowForm.h"
#include "MainWindowTabViewController.h"

#include <ui/dialogs/ExportDialog.h>
#include <pdfViewer/widgets/PdfViewer.h>
#include <pdfViewer/widgets/PdfViewerEventUtils.h>
#include <ui/dialogs/PrintDialog.h>
#include <ui/dialogs/PropertiesContextMapper.h>
#include <ui/library/MainTabBar.h>

#include <data/models/DocumentsModel.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/store/AnnotationService.h>
#include <data/store/ApplicationOAuth2.h>
#include <data/store/EventUtils.h>
#include <data/store/UnionDataStore.h>
#include <sync/RemoteDataStore.h>
#include <sync/SyncNotification.h>

#include <localData/PdfViewStateMapper.h>

#include <quillery/Uuid.h>

#include <shared/DebugLog.h>
#include <shared/Platform.h>
#include <shared/SearchParser.h>
#include <shared/SecureHash.h>
#include <shared/widgets/JobTracker.h>
#include <shared/widgets/SearchField.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The annotations of a file in a stable order: the service keeps them in a set.
QList<Annotation::Pointer> sortedAnnotations(const QSet<Annotation::Pointer> &annotations)
{
    // The order follows the uuids alone, so the same set gives the same list for export and print.
    // The comparison dereferences both pointers: the set must hold no null entry.
    QList<Annotation::Pointer> list(annotations.cbegin(), annotations.cend());
    std::sort(
        list.begin(), list.end(), [](const Annotation::Pointer &a, const Annotation::Pointer &b) {
            return a->uuid() < b->uuid();
        });
    return list;
}

} // namespace

DocumentFileFetcher *MainWindow::newDocumentFileFetcher()
{
    return new DocumentFileFetcher(organizer(), this);
}

// Account and signals are set before the fetcher is handed out, and callers start the work
// afterwards, so a file that is at hand at once still reaches openViewerTab. The pointer is meant
// for immediate use, since the fetcher deletes itself.
DocumentFileFetcher *MainWindow::createDocumentFileFetcher()
{
    DocumentFileFetcher *fetcher = newDocumentFileFetcher(); // a child of the window
    fetcher->setUserAccount(m_account, ApplicationOAuth2::session());
    if (m_jobTracker)
        connect(
            fetcher, &DocumentFileFetcher::fileDownloadStarted, m_jobTracker, &JobTracker::addJob);
    connect(fetcher, &DocumentFileFetcher::fileForInternalViewer, this,
        qOverload<const DocumentFile &, const Document::Pointer &>(&MainWindow::openViewerTab));
    connect(fetcher, &DocumentFileFetcher::fileOpenFailed, this, &MainWindow::showSyncNotification);
    fetcher->enableAutoDelete();
    return fetcher;
}

DocumentFileFetcher *MainWindow::openDocumentFile(const Document::Pointer &document)
{
    return openDocumentFile(document, DocumentFile(), DocumentFileFetcher::InternalViewer);
}

// Returns a fetcher in every case, so callers can ask isFetching straight away. A null document
// gives an idle one and records no event. Without a valid file, the fetcher chooses which file to
// open.
DocumentFileFetcher *MainWindow::openDocumentFile(const Document::Pointer &document,
    const DocumentFile &file, DocumentFileFetcher::ViewerType viewerType)
{
    DocumentFileFetcher *fetcher = createDocumentFileFetcher();
    if (!document)
        return fetcher;
    if (file.isValid())
        fetcher->open(document, file, viewerType);
    else
        fetcher->open(document, viewerType);
    // Recorded when the opening is requested: a download may still be running at this point, or
    // fail later.
    PdfViewerEventUtils::recordOpenPdf(
        eventLog(), document, file.isValid() ? &file : nullptr, viewerType);
    return fetcher;
}

DocumentFileFetcher *MainWindow::fetchDocumentFile(
    const Document::Pointer &document, const DocumentFile &file)
{
    DocumentFileFetcher *fetcher = createDocumentFileFetcher();
    if (document && file.isValid())
        fetcher->fetch(document, file);
    return fetcher;
}

// Each key is the document copied from, its value the one copied to. Every pair that passes the
// checks gets a fetcher of its own, whose end is handled separately.
void MainWindow::copyAttachments(const QHash<Document::Pointer, Document::Pointer> &pairs)
{
    for (auto it = pairs.cbegin(); it != pairs.cend(); ++it) {
        if (!it.key() || !it.value() || it.key()->files().isEmpty())
            continue;
        DocumentFileFetcher *fetcher = createDocumentFileFetcher();
        fetcher->copyFiles(it.key(), it.value(), true);
        // A fetcher with nothing to download never reports an end of its own.
        if (!fetcher->isFetching())
            fetcher->deleteLater();
    }
}

// A document and hash that already have a tab lead back to it, and the method stops there without
// touching that tab's search. Otherwise a viewer is built, given a tab, tied to its document and
// only then shown.
void MainWindow::openViewerTab(const DocumentFile &file, const Document::Pointer &document)
{
    const int existing = m_tabViewController->viewerTabForDocument(document, file.hash());
    if (existing > 0) {
        m_tabViewController->selectTab(existing);
        return;
    }
    PdfViewStateManager *states
        = m_remoteDataStore ? m_remoteDataStore->pdfViewStateMapper() : nullptr;
    PdfViewer *viewer = createPdfViewer(document, file.hash(), file.localFilePath(), states, this);
    const QString title
        = document ? document->fieldValue<QString>(Document::TitleField) : QString();
    const int index = m_tabViewController->addViewerTab(
        title.isEmpty() ? QString() : m_tabViewController->shortTabTitle(title), viewer);
    if (index < 0)
        return;
    m_propertiesContextMapper->setDocument(index, document);
    announceViewerTab(index, viewer, document, file);
    // A paper opened from the library's search is searched for the same words. The viewer
    // finds the words as they stand on the page: the quotes of a phrase and the star of a
    // prefix belong to the library's search, not to the text.
    const QString librarySearch = SearchParser::stripQueryOperators(m_searchField->text());
    // The tab has to be selected first: searchInViewer works on the current tab and would
    // otherwise search the paper shown before. The query was read before the switch, so whatever
    // the switch does to the field cannot change it.
    m_tabViewController->selectTab(index);
    searchInViewer(librarySearch);
    showSearchOfTab(index);
}

// Views a file that need not belong to the library: a Document made on the spot carries it, so the
// other overload can treat it like any paper. The hash comes first because the viewer and the
// lookup of annotations identify the file by it. A file that cannot be hashed opens no tab.
void MainWindow::openViewerTab(const QString &path)
{
    const QString hash = SecureHash(QCryptographicHash::Sha1).fileHash(path);
    if (hash.isEmpty()) {
        LOG_STANDARD << "cannot read the file to view:" << QFileInfo(path).fileName();
        return;
    }
    const Document::Pointer document = Document::create(QString());
    const DocumentFile file(hash, QUrl::fromLocalFile(path), QUrl());
    document->setFiles({ file });
    openViewerTab(file, document);
}

// Parsing the uuid and printing it again brings it to the form with braces in which the model is
// asked. A malformed uuid, an unknown document or one without files ends quietly; otherwise the
// first file in the document's list is shown.
void MainWindow::openViewerTabFromUuid(const QString &uuid)
{
    bool ok = false;
    const Quillery::Uuid parsed = Quillery::Uuid::fromString(uuid, &ok);
    if (!ok)
        return;
    const Document::Pointer document
        = m_documentsModel->documentFromUuid(parsed.toString(Quillery::Uuid::WithBraces));
    if (!document || document->files().isEmpty())
        return;
    openViewerTab(document->files().constFirst(), document);
}

// Builds a viewer on the mapper's undo context and stack and wires it to the window: its signals
// feed the text selection, the tool buttons, the find commands and full screen. Without a remote
// store the annotation service passed on is null.
PdfViewer *MainWindow::createPdfViewer(const Document::Pointer &document, const QString &hash,
    const QString &localPath, PdfViewStateManager *stateManager, QWidget *parent)
{
    AnnotationService *annotations
        = m_remoteDataStore ? m_remoteDataStore->annotationService() : nullptr;
    auto *viewer = new PdfViewer(document, m_propertiesContextMapper->undoContext(),
        m_propertiesContextMapper->undoStack(), hash, localPath, stateManager, annotations,
        parent); // owned by parent until its tab page takes it
    PdfWidgetImpl *widget = viewer->pdfWidget();
    connect(widget, &PdfWidget::textSelected, this, &MainWindow::setSelection);
    // Set before toolModeChanged is connected, so that giving a new viewer the window's tool does
    // not come back as a change.
    widget->setToolMode(m_pdfTool);
    connect(widget, &PdfWidget::toolModeChanged, this, &MainWindow::setPdfTool);
    connect(widget, &PdfWidget::searchStringChanged, this, &MainWindow::updateFindActions);
    connect(
        viewer, &PdfViewer::toggleFullScreenRequested, this, &MainWindow::toggleFullScreenViewer);
    viewer->setEventLog(eventLog());
    return viewer;
}

// Null when the current tab holds no viewer. The commands below rely on this to do nothing there.
PdfWidgetImpl *MainWindow::currentPdfWidget() const
{
    const PdfViewer *viewer = m_tabViewController->currentViewerTab();
    return viewer ? viewer->pdfWidget() : nullptr;
}

// Works in one or two passes. If the file opens at once, its tab is current when openDocumentFile
// returns and the selection follows. If it must be downloaded, this pass only leaves a connection
// behind, and the whole method runs again after fileOpened, looking up document and file afresh.
void MainWindow::showAnnotationsInViewer(const QList<Annotation::Pointer> &annotations)
{
    if (annotations.isEmpty() || !annotations.constFirst())
        return;
    const Document::Pointer document = m_propertiesContextMapper->currentDocument();
    if (!document)
        return;
    // The first annotation decides which file is opened, so the whole list has to belong to one
    // file. If the document has no file with this hash, nothing is opened.
    const QString hash = annotations.constFirst()->fileHash();
    const QList<DocumentFile> files = document->files();
    const auto file = std::find_if(files.cbegin(), files.cend(),
        [&hash](const DocumentFile &candidate) { return candidate.hash() == hash; });
    if (file == files.cend())
        return;
    DocumentFileFetcher *fetcher
        = openDocumentFile(document, *file, DocumentFileFetcher::InternalViewer);
    if (fetcher->isFetching()) {
        // Dies with the fetcher: a download that fails never shows them.
        connect(
            fetcher, &DocumentFileFetcher::fileOpened, fetcher,
            [this, annotations] { showAnnotationsInViewer(annotations); },
            Qt::SingleShotConnection);
        return;
    }
    PdfWidgetImpl *widget = currentPdfWidget();
    if (!widget)
        return;
    // Scrolling is made instant for this one selection and put back afterwards, so the viewer's
    // own setting outlives the jump.
    const PdfWidget::ScrollMode before = widget->scrollMode();
    widget->setScrollMode(PdfWidget::InstantScroll);
    widget->select(annotations);
    widget->setScrollMode(before);
}

// Follows the same passes as showAnnotationsInViewer, but names no file and leaves that choice to
// the fetcher. The current viewer is looked up only at the end, because the opening may have
// changed the tab.
void MainWindow::openBookmarkTarget(const PdfLinkTarget &target)
{
    const Document::Pointer document = m_propertiesContextMapper->currentDocument();
    if (!document)
        return;
    DocumentFileFetcher *fetcher = openDocumentFile(document);
    if (fetcher->isFetching()) {
        connect(
            fetcher, &DocumentFileFetcher::fileOpened, fetcher,
            [this, target] { openBookmarkTarget(target); }, Qt::SingleShotConnection);
        return;
    }
    if (PdfViewer *viewer = m_tabViewController->currentViewerTab())
        viewer->openTarget(target);
}

// The store, the service and the library may each be absent: the dialog then gets no annotations
// or a default web profile, and the export still goes ahead.
void MainWindow::exportFromViewer()
{
    const PdfViewer *viewer = m_tabViewController->currentViewerTab();
    if (!viewer || !viewer->pdfWidget())
        return;
    const DocumentFile file = viewer->documentFile();
    const AnnotationService *service
        = m_remoteDataStore ? m_remoteDataStore->annotationService() : nullptr;
    const QList<Annotation::Pointer> annotations = service
        ? sortedAnnotations(service->annotationsForFile(viewer->hash()))
        : QList<Annotation::Pointer>();
    const LibraryGroup *library = m_unionDataStore ? m_unionDataStore->libraryGroup() : nullptr;
    // A file opened from outside the library has no document file: export what is shown.
    const DocumentFile shown = file.isValid()
        ? file
        : DocumentFile(viewer->hash(), QUrl::fromLocalFile(viewer->fileName()), QUrl());
    // The address of a local is passed, so it is valid only until this call returns.
    ExportDialog::showDialogAndExport(this,
        library ? library->ownerWebProfile() : QuilleryWebProfile(), viewer->document(), &shown,
        annotations, viewer->pdfWidget()->isChangeEnabled(), eventLog());
}

void MainWindow::printFromViewer()
{
    const PdfViewer *viewer = m_tabViewController->currentViewerTab();
    if (!viewer || !viewer->pdfWidget())
        return;
    const AnnotationService *service
        = m_remoteDataStore ? m_remoteDataStore->annotationService() : nullptr;
    const QList<Annotation::Pointer> annotations = service
        ? sortedAnnotations(service->annotationsForFile(viewer->hash()))
        : QList<Annotation::Pointer>();
    const LibraryGroup *library = m_unionDataStore ? m_unionDataStore->libraryGroup() : nullptr;
    const DocumentFile file = viewer->documentFile();
    const DocumentFile shown = file.isValid()
        ? file
        : DocumentFile(viewer->hash(), QUrl::fromLocalFile(viewer->fileName()), QUrl());
    PrintDialog::showDialogAndPrint(this,
        library ? library->ownerWebProfile() : QuilleryWebProfile(), viewer->document(), &shown,
        annotations, eventLog());
}

// Takes changes both from the commands and from a viewer's toolModeChanged. Two modes can share a
// button: HighlightTextMode and HighlightRectangleMode both tick Highlight, and either one unticks
// Pan, Select, AddNote and RemoveAnnotation.
void MainWindow::setPdfTool(PdfWidget::ToolMode tool)
{
    // Checkable buttons untick themselves when pressed again: the checks follow the tool even
    // when it stays the same.
    const auto check = [this](ActionFactory::Action id, bool on) {
        // setChecked emits toggled but not triggered, so ticking a button here does not run its
        // command again.
        if (QAction *command = action(id))
            command->setChecked(on);
    };
    check(ActionFactory::Pan, tool == PdfWidget::PanMode);
    check(ActionFactory::Select,
        tool == PdfWidget::RectangleSelectionMode || tool == PdfWidget::FlowSelectionMode);
    check(ActionFactory::Highlight,
        tool == PdfWidget::HighlightRectangleMode || tool == PdfWidget::HighlightTextMode);
    check(ActionFactory::AddNote, tool == PdfWidget::StickyNoteMode);
    check(ActionFactory::RemoveAnnotation, tool == PdfWidget::RemoveAnnotationMode);
    // Every viewer reports its change back here; the equality ends that round.
    if (tool == m_pdfTool)
        return;
    // Stored before the loop: a viewer's report comes back into this method, which must already
    // find the tool equal and return. Stored afterwards, the first report would start the loop
    // again.
    m_pdfTool = tool;
    // Viewers in hidden tabs are updated too, so the tool stays the same when the user switches
    // tabs.
    for (int i = 0; i < m_tabViewController->tabCount(); ++i) {
        if (PdfViewer *viewer = m_tabViewController->viewerTab(i))
            viewer->pdfWidget()->setToolMode(tool);
    }
}

void MainWindow::activatePanMode()
{
    setPdfTool(PdfWidget::PanMode);
}

// Also puts the rectangle entry on the Select button, so the next plain press of that button picks
// this mode again through triggerDefaultEntry.
void MainWindow::activateRectangleSelectionMode()
{
    setPdfTool(PdfWidget::RectangleSelectionMode);
    showOnButton(ActionFactory::Select, ActionFactory::SelectRectangle);
}

void MainWindow::activateFlowSelectionMode()
{
    setPdfTool(PdfWidget::FlowSelectionMode);
    showOnButton(ActionFactory::Select, ActionFactory::SelectFlow);
}

void MainWindow::activateDefaultSelectionMode()
{
    triggerDefaultEntry(ActionFactory::Select);
}

void MainWindow::activateHighlightRectangleMode()
{
    setPdfTool(PdfWidget::HighlightRectangleMode);
    showOnButton(ActionFactory::Highlight, ActionFactory::HighlightRectangle);
}

void MainWindow::activateHighlightTextMode()
{
    setPdfTool(PdfWidget::HighlightTextMode);
    showOnButton(ActionFactory::Highlight, ActionFactory::HighlightText);
}

void MainWindow::activateDefaultHighlightMode()
{
    triggerDefaultEntry(ActionFactory::Highlight);
}

void MainWindow::activateStickyNoteMode()
{
    setPdfTool(PdfWidget::StickyNoteMode);
}

void MainWindow::activateRemoveAnnotationMode()
{
    setPdfTool(PdfWidget::RemoveAnnotationMode);
}

// Makes a split button look like one of its menu entries. The copied text is more than a label:
// triggerDefaultEntry compares it with the entries' texts to learn which one the button stands
// for, so neither text may change on its own.
void MainWindow::showOnButton(ActionFactory::Action button, ActionFactory::Action entry)
{
    QAction *target = action(button);
    const QAction *source = action(entry);
    if (!target || !source)
        return;
    target->setIcon(source->icon());
    target->setText(source->text());
    target->setIconText(source->iconText());
    // A check given to a command that is not checkable would show once it becomes checkable.
    if (target->isCheckable())
        target->setChecked(true);
}

// With SelectFlow's text on the Select button, a press triggers that entry, which runs
// activateFlowSelectionMode. The first match wins, so the entries of one menu need distinct texts;
// without a menu or a match nothing happens.
void MainWindow::triggerDefaultEntry(ActionFactory::Action button)
{
    const QAction *command = action(button);
    if (!command || !command->menu())
        return;
    const QList<QAction *> entries = command->menu()->actions();
    for (QAction *entry : entries) {
        if (entry->text() == command->text()) {
            entry->trigger();
            return;
        }
    }
}

// updateZoomButtons has to follow the zoom, because it asks the widget whether an end of the range
// has been reached. Without a viewer the button keeps the entry it showed.
void MainWindow::zoomViewer(
    ActionFactory::Action shownMode, const std::function<void(PdfWidgetImpl *)> &zoom)
{
    PdfWidgetImpl *widget = currentPdfWidget();
    if (!widget)
        return;
    showOnButton(ActionFactory::Zoom, shownMode);
    zoom(widget);
    updateZoomButtons();
}

void MainWindow::viewerSetZoomModeFitPage()
{
    zoomViewer(ActionFactory::ZoomModeFitPage,
        [](PdfWidgetImpl *widget) { widget->setZoomMode(PdfViewState::ZoomFitPage); });
}

void MainWindow::viewerSetZoomModeFitWidth()
{
    zoomViewer(ActionFactory::ZoomModeFitWidth,
        [](PdfWidgetImpl *widget) { widget->setZoomMode(PdfViewState::ZoomFitWidth); });
}

void MainWindow::viewerSetZoomModeCustom()
{
    zoomViewer(ActionFactory::ZoomModeCustom,
        [](PdfWidgetImpl *widget) { widget->setZoomMode(PdfViewState::ZoomCustom); });
}

void MainWindow::increaseViewerZoom()
{
    zoomViewer(ActionFactory::ZoomModeCustom, [](PdfWidgetImpl *widget) { widget->zoomIn(); });
}

void MainWindow::decreaseViewerZoom()
{
    zoomViewer(ActionFactory::ZoomModeCustom, [](PdfWidgetImpl *widget) { widget->zoomOut(); });
}

// Each command is disabled only at its own end of the range: a viewer zoomed in fully can still
// zoom out.
void MainWindow::updateZoomButtons()
{
    const PdfWidgetImpl *widget = currentPdfWidget();
    if (!widget)
        return;
    if (QAction *zoomIn = action(ActionFactory::ZoomIn))
        zoomIn->setEnabled(!widget->maxZoomedIn());
    if (QAction *zoomOut = action(ActionFactory::ZoomOut))
        zoomOut->setEnabled(!widget->maxZoomedOut());
}

void MainWindow::rotateViewerClockwise()
{
    if (PdfWidgetImpl *widget = currentPdfWidget())
        widget->rotateClockwise();
}

void MainWindow::rotateViewerAnticlockwise()
{
    if (PdfWidgetImpl *widget = currentPdfWidget())
        widget->rotateAnticlockwise();
}

void MainWindow::showGoToPageDialog()
{
    if (PdfWidgetImpl *widget = currentPdfWidget())
        widget->showGoToPageDialog();
}

// The comparison uses trimmed text: with "cat" already searched, typing "cat " starts no new
// search, so the current match is kept.
void MainWindow::searchInViewer(const QString &text)
{
    PdfWidgetImpl *widget = currentPdfWidget();
    if (widget && widget->searchString() != text.trimmed()) {
        // The field searches while the user types: the first match from the shown page on.
        widget->setSearchString(text);
    }
    // Needed even when no search was started: the current tab may have changed, and without a
    // viewer the find commands must be disabled.
    updateFindActions();
}

// Viewers in hidden tabs report here too, but the state is read from the current one, so their
// searches cannot enable the commands for the wrong tab.
void MainWindow::updateFindActions()
{
    const PdfWidgetImpl *widget = currentPdfWidget();
    const bool found = widget && !widget->searchString().isEmpty() && widget->hasMatch();
    for (const ActionFactory::Action id : { ActionFactory::FindNext, ActionFactory::FindPrevious }) {
        if (QAction *command = action(id))
            command->setEnabled(found);
    }
}

void MainWindow::findNextInViewer()
{
    if (PdfWidgetImpl *widget = currentPdfWidget())
        widget->findNextMatch();
}

void MainWindow::findPreviousInViewer()
{
    if (PdfWidgetImpl *widget = currentPdfWidget())
        widget->findPreviousMatch();
}

void MainWindow::scrollViewerPage()
{
    // The page-navigation commands of the form share this one slot.
    const QObject *source = sender();
    // sender() is set only while a signal is being delivered; a direct call finds null and does
    // nothing. A further navigation command needs an entry here as well as a connection in
    // connectViewerActions, or its trigger is dropped.
    const QHash<const QObject *, PdfWidget::NavigationAction> moves = {
        { m_ui->actionGoUp, PdfWidget::PreviousScreen },
        { m_ui->actionGoDown, PdfWidget::NextScreen },
        { m_ui->actionGoToPrevPage, PdfWidget::PreviousPage },
        { m_ui->actionGoToNextPage, PdfWidget::NextPage },
        { m_ui->actionGoToFirstPage, PdfWidget::FirstPage },
        { m_ui->actionGoToLastPage, PdfWidget::LastPage },
    };
    PdfWidgetImpl *widget = currentPdfWidget();
    if (!widget || !source || !moves.contains(source))
        return;
    widget->goToPage(moves.value(source));
}

// Goes by the window's real state, with m_fullScreen telling who brought it about. Full screen
// with the flag set is left, even from a tab without a viewer; full screen without the flag stays;
// a normal window goes full screen only when a viewer is shown.
void MainWindow::toggleFullScreenViewer()
{
    PdfViewer *viewer = m_tabViewController->currentViewerTab();
    if (windowState().testFlag(Qt::WindowFullScreen)) {
        // Made full screen by the window manager: that is not ours to undo.
        if (!m_fullScreen)
            return;
        setFullScreen(false);
        PdfViewerEventUtils::recordFullScreenOut(eventLog(), viewer);
        return;
    }
    if (!viewer || !viewer->pdfWidget())
        return;
    setFullScreen(true);
    viewer->pdfWidget()->showMessage(tr("Press escape to exit fullscreen mode"));
    PdfViewerEventUtils::recordFullScreenIn(eventLog(), viewer);
}

// Fills the selection that a middle click pastes on X11, not the ordinary clipboard, so selecting
// text does not overwrite what the user copied. Windows has no such selection, and nothing happens
// there.
void MainWindow::setSelection(const QString &text)
{
    if (QClipboard *clipboard = QApplication::clipboard();
        clipboard && clipboard->supportsSelection())
        clipboard->setText(text, QClipboard::Selection);
}

// Has to run once, after the form, the actions and the search field exist. The menus and the
// navigation, export and print connections are added without removing earlier ones, so a second
// call would make those commands run twice.
void MainWindow::connectViewerActions()
{
    if (Platform::operatingSystem() == Platform::Windows)
        m_ui->actionCloseViewerTab->setShortcuts(
            { QKeySequence(u"Ctrl+W"_s), QKeySequence(u"Ctrl+F4"_s) });
    else
        m_ui->actionCloseViewerTab->setShortcuts(QKeySequence::Close);

    // The split buttons show one entry of their menus.
    showOnButton(ActionFactory::Zoom, ActionFactory::ZoomModeFitWidth);
    showOnButton(ActionFactory::Select, ActionFactory::SelectFlow);
    showOnButton(ActionFactory::Highlight, ActionFactory::HighlightText);
    // Made checkable only after showOnButton has run. In the other order Select and Highlight
    // would both be ticked there, beside Pan, which is ticked below.
    for (const ActionFactory::Action id : { ActionFactory::Pan, ActionFactory::Select,
             ActionFactory::RemoveAnnotation, ActionFactory::Highlight, ActionFactory::AddNote })
        action(id)->setCheckable(true);
    // The window owns the menu, as QAction::setMenu takes no ownership. The entries are the shared
    // actions themselves, so their state is the same wherever they appear. The pointers are not
    // tested: every id passed here must have an action.
    const auto addMenu = [this](ActionFactory::Action button,
                             std::initializer_list<ActionFactory::Action> entries) {
        auto *menu = new QMenu(this);
        menu->setObjectName(action(button)->objectName() + u"Menu"_s);
        for (const ActionFactory::Action entry : entries)
            menu->addAction(action(entry));
        action(button)->setMenu(menu);
        return menu;
    };
    addMenu(ActionFactory::Select, { ActionFactory::SelectFlow, ActionFactory::SelectRectangle });
    // The active action only marks an entry within the menu. A press on the button still goes by
    // its text, which is HighlightText's at first.
    addMenu(ActionFactory::Highlight,
        { ActionFactory::HighlightText, ActionFactory::HighlightRectangle })
        ->setActiveAction(action(ActionFactory::HighlightRectangle));
    addMenu(ActionFactory::Zoom,
        { ActionFactory::ZoomModeFitPage, ActionFactory::ZoomModeFitWidth,
            ActionFactory::ZoomModeCustom });
    // The tool bar has no place for the zoom's menu: the View menu offers the fits, so that a
    // paper zoomed in or out, and opened again so, can be fitted again. The action states show
    // them only in viewer mode; the separator before them then goes with them.
    m_ui->menuView->addSeparator();
    m_ui->menuView->addActions(
        { action(ActionFactory::ZoomModeFitWidth), action(ActionFactory::ZoomModeFitPage) });
    action(ActionFactory::Pan)->setChecked(true);

    // The split buttons Select and Highlight map to the default methods and their entries to the
    // concrete modes, so a press takes two steps: button, then entry. The slots take no argument;
    // Qt drops the checked flag that triggered carries.
    const QHash<ActionFactory::Action, void (MainWindow::*)()> commands = {
        { ActionFactory::ZoomIn, &MainWindow::increaseViewerZoom },
        { ActionFactory::ZoomOut, &MainWindow::decreaseViewerZoom },
        { ActionFactory::ZoomModeFitPage, &MainWindow::viewerSetZoomModeFitPage },
        { ActionFactory::ZoomModeFitWidth, &MainWindow::viewerSetZoomModeFitWidth },
        { ActionFactory::ZoomModeCustom, &MainWindow::viewerSetZoomModeCustom },
        { ActionFactory::FullScreen, &MainWindow::toggleFullScreenViewer },
        { ActionFactory::AddNote, &MainWindow::activateStickyNoteMode },
        { ActionFactory::RemoveAnnotation, &MainWindow::activateRemoveAnnotationMode },
        { ActionFactory::Highlight, &MainWindow::activateDefaultHighlightMode },
        { ActionFactory::HighlightText, &MainWindow::activateHighlightTextMode },
        { ActionFactory::HighlightRectangle, &MainWindow::activateHighlightRectangleMode },
        { ActionFactory::Pan, &MainWindow::activatePanMode },
        { ActionFactory::Select, &MainWindow::activateDefaultSelectionMode },
        { ActionFactory::SelectFlow, &MainWindow::activateFlowSelectionMode },
        { ActionFactory::SelectRectangle, &MainWindow::activateRectangleSelectionMode },
        { ActionFactory::RotateClockwise, &MainWindow::rotateViewerClockwise },
        { ActionFactory::RotateAnticlockwise, &MainWindow::rotateViewerAnticlockwise },
        { ActionFactory::FindNext, &MainWindow::findNextInViewer },
        { ActionFactory::FindPrevious, &MainWindow::findPreviousInViewer },
    };
    for (auto it = commands.cbegin(); it != commands.cend(); ++it) {
        QAction *command = action(it.key());
        // Replaces the stand-in the window gave every command it did not carry out.
        disconnect(command, &QAction::triggered, this, nullptr);
        // Must follow the disconnect, which drops every connection from this command's triggered
        // signal to the window and would take this one along.
        connect(command, &QAction::triggered, this, it.value());
    }
    // The zoom button only holds the fits, which are the commands: pressed itself it does nothing.
    disconnect(action(ActionFactory::Zoom), &QAction::triggered, this, nullptr);

    // The platform's paging keys move by a screen, while whole pages need Alt.
    m_ui->actionGoUp->setShortcuts(QKeySequence::MoveToPreviousPage);
    m_ui->actionGoDown->setShortcuts(QKeySequence::MoveToNextPage);
    m_ui->actionGoToNextPage->setShortcut(QKeySequence(u"Alt+PgDown"_s));
    m_ui->actionGoToPrevPage->setShortcut(QKeySequence(u"Alt+PgUp"_s));
    m_ui->actionGoToFirstPage->setShortcuts(QKeySequence::MoveToStartOfDocument);
    m_ui->actionGoToLastPage->setShortcuts(QKeySequence::MoveToEndOfDocument);
    for (QAction *move : { m_ui->actionGoUp, m_ui->actionGoDown, m_ui->actionGoToNextPage,
             m_ui->actionGoToPrevPage, m_ui->actionGoToFirstPage, m_ui->actionGoToLastPage })
        connect(move, &QAction::triggered, this, &MainWindow::scrollViewerPage);
    connect(m_ui->actionGoToPageNumber, &QAction::triggered, this, &MainWindow::showGoToPageDialog);
    // Return in the search field steps to the next match in a viewer; over a web page of the
    // sidebar it brings the library up, where the query runs.
    connect(m_searchField, &SearchField::returnPressed, this, [this] {
        // In the library's own list Return does nothing here, since the last test lets only a
        // selected web page through.
        if (m_tabViewController && !m_tabViewController->isLibraryTabSelected()) {
            findNextInViewer();
            return;
        }
        if (m_folderPresenter && m_filtersModel && m_folderPresenter->isWebViewSelected())
            m_folderPresenter->selectFilter(m_filtersModel->allDocumentsFilter());
    });
    connect(m_ui->actionViewerExport, &QAction::triggered, this, &MainWindow::exportFromViewer);
    connect(m_ui->actionViewerPrint, &QAction::triggered, this, &MainWindow::printFromViewer);
}
