/*
 * Lends the library's table to a temporary group of documents and gives it back afterwards. The
 * group lives in a store of its own, made by initGroup, which has to run before openView because
 * the view's model is built on that store. openView saves the table's state and installs the
 * view's, and closeView reverses this; m_active keeps the two paired. Selecting a sidebar entry
 * opens or closes the view. Documents reach the library by panel button, table action or drag, and
 * these routes meet in onDocumentsAddedToLibrary, which subclasses may override.
 */
#include "CustomDocumentsViewPresenter.h"

#include <ui/details/DetailsNotesPane.h>
#include <ui/details/DocumentSimpleActionPanel.h>
#include <ui/library/FolderPresenter.h>
#include <ui/library/GroupSettingsWidget.h>

#include <citationFormat/CitationsDocumentsModel.h>
#include <citationFormat/CslStyles.h>
#include <data/models/FiltersModel.h>
#include <data/models/FolderDocumentsFilter.h>
#include <data/records/DocumentCopyMovePolicy.h>
#include <data/records/DocumentFile.h>
#include <data/records/Filter.h>
#include <data/records/Group.h>
#include <data/sidebar/NoOpFilter.h>
#include <data/sidebar/ServicesFilter.h>
#include <data/store/TemporaryDataStore.h>

#include <QAction>
#include <QIcon>
#include <QItemSelectionModel>

using namespace Qt::StringLiterals;

// These connections last as long as the presenter, unlike those made in openView: the sidebar's
// selection has to be heard while the view is closed, since it is what opens it.
CustomDocumentsViewPresenter::CustomDocumentsViewPresenter(const Data &data, QObject *parent)
    : QObject(parent)
    , m_data(data)
    , m_documentsFilter(data.documentsFilter)
{
    if (m_data.folderPresenter) {
        connect(m_data.folderPresenter, &FolderPresenter::filterSelected, this,
            &CustomDocumentsViewPresenter::filterSelected);
    }
    if (m_data.groupHeader) {
        connect(this, &CustomDocumentsViewPresenter::startBusy, m_data.groupHeader,
            &GroupSettingsWidget::showThrobber);
        connect(this, &CustomDocumentsViewPresenter::endBusy, m_data.groupHeader,
            &GroupSettingsWidget::hideThrobber);
    }
}

CustomDocumentsViewPresenter::~CustomDocumentsViewPresenter()
{
    // The proxy must not keep pointing at the model deleted below.
    if (m_active && m_documentsFilter && m_documentsFilter->sourceModel() == m_model)
        m_documentsFilter->setSourceModel(m_savedSourceModel);
    // The model was built on the store, so it goes first.
    delete m_model;
    delete m_store;
}

void CustomDocumentsViewPresenter::setBusyIndicator(bool busy)
{
    if (busy)
        Q_EMIT startBusy();
    else
        Q_EMIT endBusy();
}

Filter *CustomDocumentsViewPresenter::groupParentFilter() const
{
    return m_data.filtersModel ? static_cast<Filter *>(m_data.filtersModel->servicesFilter())
                               : nullptr;
}

Filter *CustomDocumentsViewPresenter::currentSelectedFilter() const
{
    return m_data.folderPresenter ? m_data.folderPresenter->currentFilter() : nullptr;
}

// Starts over with a fresh store. No separate pointer to the group is kept; group() reads it back
// from the store.
void CustomDocumentsViewPresenter::initGroup(Group *group)
{
    delete m_store;
    m_store = new TemporaryDataStore(u"temp"_s, group, nullptr);
}

// Null until initGroup has run, which is how haveGroup and filterSelected tell that there is
// nothing to show yet.
Group *CustomDocumentsViewPresenter::group() const
{
    if (!m_store)
        return nullptr;
    const QList<Group *> groups = m_store->groups();
    return groups.isEmpty() ? nullptr : groups.first();
}

bool CustomDocumentsViewPresenter::haveGroup() const
{
    return group() != nullptr;
}

// The details pane is optional, so callers test the result for null.
DocumentSimpleActionPanel *CustomDocumentsViewPresenter::actionPanel() const
{
    return m_data.detailsPane ? m_data.detailsPane->simpleActionPanel() : nullptr;
}

// Saves what closeView has to put back, then installs the view's model. A second call while open
// must return early: it would save m_model as the source model to restore, and the library's own
// would be lost.
void CustomDocumentsViewPresenter::openView(
    DocumentsView::ViewMode mode, const QList<Document::Field> &extraColumns)
{
    if (m_active)
        return;
    m_active = true;
    Q_EMIT enableSearchAndFilter(false);

    DocumentsView *table = m_data.documentsView;
    table->setHighlightText(QString());
    if (table->selectionModel())
        table->selectionModel()->clearSelection();
    if (m_data.detailsPane)
        m_data.detailsPane->setAllowMerge(false);

    // Connections made here are collected for closeView to drop. If they stayed, a click after the
    // third opening would run the slot three times.
    if (DocumentSimpleActionPanel *panel = actionPanel()) {
        m_openConnections.append(connect(panel, &DocumentSimpleActionPanel::triggered, this,
            &CustomDocumentsViewPresenter::addSelectedDocumentsToLibrary));
    }
    m_openConnections.append(connect(table, &DocumentsView::addDocument, this,
        &CustomDocumentsViewPresenter::addOneDocumentToLibrary));
    if (m_data.filtersModel) {
        m_openConnections.append(connect(m_data.filtersModel, &FiltersModel::afterDocumentsAdded,
            this, &CustomDocumentsViewPresenter::documentsDraggedAndDropped));
    }

    // closeView leaves the last opening's model alive, so it is replaced here, at a point where
    // the proxy has already been given back its saved source.
    delete m_model;
    m_model = new CitationsDocumentsModel(m_store, CslStyles::instance(), nullptr);

    // Read before setViewDetails changes the table.
    m_savedReadOnly = table->isReadOnlyMode();
    m_savedSourceModel = m_data.documentsFilter->sourceModel();
    m_data.documentsFilter->setSourceModel(m_model);
    // Opened from a command rather than from the sidebar, the proxy still filters for the
    // entry selected before.
    m_savedFilterObject = m_data.documentsFilter->filterObject();
    m_data.documentsFilter->setFilterObject(group());
    m_data.documentsFilter->ensureUpToDate();
    table->setViewDetails(mode, true, extraColumns);

    // Only the enabled state changes. Which action is checked stays as it was, and closeView reads
    // that to choose the mode to return to.
    if (m_data.viewAsTableAction)
        m_data.viewAsTableAction->setEnabled(false);
    if (m_data.viewAsCitationsAction)
        m_data.viewAsCitationsAction->setEnabled(false);

    if (m_data.groupHeader && group()) {
        m_data.groupHeader->setSimpleMode(group()->data(Qt::DisplayRole).toString(),
            FiltersModel::iconOf(group()->data(Qt::DecorationRole)));
    }
    // The window writes its status line as the sidebar's entry changes, which may be before
    // the view opens or closes: written again, it is the view's.
    Q_EMIT viewUpdated();
}

// The filter is what the table shows next. Null means that no entry was chosen, and the sidebar is
// then sent to one at the end.
void CustomDocumentsViewPresenter::closeView(Filter *filter)
{
    if (!m_active)
        return;
    // Cleared first, so that a call coming back here, for instance through the selectFilter below,
    // returns at once.
    m_active = false;
    for (const QMetaObject::Connection &connection : std::as_const(m_openConnections))
        disconnect(connection);
    m_openConnections.clear();
    if (DocumentSimpleActionPanel *panel = actionPanel())
        panel->hide();

    // The view may close while a request is still under way; the header's throbber must not
    // outlast it.
    Q_EMIT endBusy();

    m_data.documentsFilter->setSourceModel(m_savedSourceModel);
    m_savedSourceModel = nullptr;
    // A sidebar selection may already have given the proxy its own filter object, which must stay.
    // Only the view's group is replaced.
    if (m_data.documentsFilter->filterObject() == group())
        m_data.documentsFilter->setFilterObject(filter ? filter : m_savedFilterObject.data());
    m_savedFilterObject = nullptr;

    DocumentsView *table = m_data.documentsView;
    Group *filterGroup = filter ? filter->ascendToGroup() : nullptr;
    // The next filter's group decides. Opened over a read-only group and closed towards a writable
    // one, the table becomes writable although m_savedReadOnly is true.
    table->setReadOnlyMode(filterGroup ? filterGroup->isReadOnly() : m_savedReadOnly);
    if (table->selectionModel())
        table->selectionModel()->clearSelection();
    if (m_data.detailsPane)
        m_data.detailsPane->setAllowMerge(true);

    if (m_data.viewAsTableAction && m_data.viewAsTableAction->isChecked())
        table->setViewMode(DocumentsView::TableView);
    else if (m_data.viewAsCitationsAction && m_data.viewAsCitationsAction->isChecked())
        table->setViewMode(DocumentsView::CitationsView);
    if (m_data.viewAsTableAction)
        m_data.viewAsTableAction->setEnabled(true);
    if (m_data.viewAsCitationsAction)
        m_data.viewAsCitationsAction->setEnabled(true);

    Q_EMIT enableSearchAndFilter(true);

    // With no filter to go to, the saved one is selected, or all documents when there is none.
    if (!filter && m_data.folderPresenter) {
        Filter *next = m_savedFilter.data();
        if (!next && m_data.filtersModel)
            next = m_data.filtersModel->allDocumentsFilter();
        m_savedFilter = nullptr;
        if (next)
            m_data.folderPresenter->selectFilter(next);
    }
    // Written again, the window's status line is the library's.
    Q_EMIT viewUpdated();
}

// Takes the complete list each time, since it replaces the group's documents instead of adding to
// them. The busy state ends even when there is no group.
void CustomDocumentsViewPresenter::acceptDocuments(const QList<Document::Pointer> &documents)
{
    for (const Document::Pointer &document : documents)
        document->setFieldValue(Document::ConfirmedField, true);
    Q_EMIT endBusy();
    if (Group *viewGroup = group()) {
        viewGroup->setDocuments(documents);
        viewGroup->setPermissions(Group::ReadOnly);
    }
    Q_EMIT viewUpdated();
}

void CustomDocumentsViewPresenter::clearDocuments()
{
    if (Group *viewGroup = group())
        viewGroup->setDocuments({});
    Q_EMIT viewUpdated();
}

// Ignored while closed. The hook at the end also runs for an empty selection, so subclasses learn
// that nothing is selected.
void CustomDocumentsViewPresenter::setDocumentsSelected(const QList<Document::Pointer> &selection)
{
    if (!m_active)
        return;
    DocumentSimpleActionPanel *panel = actionPanel();
    if (panel)
        panel->setVisible(!selection.isEmpty());
    if (!selection.isEmpty() && panel) {
        // The flags describe only documents missing from the library. Of three selected, one
        // saved, one with a file and one without, the count is 2 and both flags end false.
        int notInLibrary = 0;
        bool allHaveFiles = true;
        bool noneHaveFiles = true;
        for (const Document::Pointer &document : selection) {
            if (document->fieldValue<bool>(Document::PresentInLibraryField))
                continue;
            ++notInLibrary;
            const bool hasFiles = !document->files().isEmpty();
            allHaveFiles = allHaveFiles && hasFiles;
            noneHaveFiles = noneHaveFiles && !hasFiles;
        }
        fillDocumentActionPanel(panel, selection.size(), notInLibrary, allHaveFiles, noneHaveFiles);
    }
    onDocumentsSelected(selection);
}

// Without a filters model or a copy policy it returns before any document is marked as present.
void CustomDocumentsViewPresenter::addDocumentsToLibrary(
    const QList<Document::Pointer> &documents, AddedMethod method)
{
    Filter *allDocuments = m_data.filtersModel
        ? static_cast<Filter *>(m_data.filtersModel->allDocumentsFilter())
        : nullptr;
    if (!allDocuments || !m_data.copyMovePolicy)
        return;
    QList<Document::Pointer> toAdd;
    for (const Document::Pointer &document : documents) {
        if (!document || document->fieldValue<bool>(Document::PresentInLibraryField)
            || allDocuments->accepts(document))
            continue;
        toAdd.append(document);
        // Marked inside the loop, so a document listed twice is added once: the second pass finds
        // the flag set.
        document->setFieldValue(Document::PresentInLibraryField, true);
    }
    if (toAdd.isEmpty())
        return;
    QHash<Document::Pointer, Document::Pointer> sourceToDest;
    m_data.copyMovePolicy->addToFilter(toAdd, allDocuments, &sourceToDest);
    // The hook runs before attachments are requested; the map leads from each of the view's
    // documents to its library copy.
    onDocumentsAddedToLibrary(sourceToDest, allDocuments, method);
    Q_EMIT attachmentCopyRequested(sourceToDest);
}

void CustomDocumentsViewPresenter::onDocumentsSelected(const QList<Document::Pointer> &) { }

// Fills the panel again for the current selection, whose documents may now count as saved.
void CustomDocumentsViewPresenter::onDocumentsAddedToLibrary(
    const QHash<Document::Pointer, Document::Pointer> &, Filter *, AddedMethod)
{
    setDocumentsSelected(m_data.documentsView->selectedDocuments());
}

// Passing the opened group on keeps closeView from selecting another sidebar entry.
void CustomDocumentsViewPresenter::anotherCustomDocumentsViewOpened(Group *openedGroup)
{
    close(openedGroup);
}

void CustomDocumentsViewPresenter::addSelectedDocumentsToLibrary()
{
    addDocumentsToLibrary(m_data.documentsView->selectedDocuments(), Panel);
}

void CustomDocumentsViewPresenter::filterSelected(Filter *filter)
{
    // Before initGroup, group() is null and a null filter would compare equal to it, opening a
    // view with no store.
    if (!haveGroup())
        return;
    if (filter == group()) {
        // Announced before opening, so that another view can hand the table back first. If it were
        // still open, its model would be saved here as the library's.
        Q_EMIT opened(group());
        open();
    } else {
        close(filter);
    }
}

void CustomDocumentsViewPresenter::addOneDocumentToLibrary(Document::Pointer document)
{
    addDocumentsToLibrary({ document }, Action);
}

// The copies already exist when this arrives, so it only marks the sources and calls the hook. One
// source from outside the view's store makes it ignore the whole drop, and the check finishes
// before the first document is marked.
void CustomDocumentsViewPresenter::documentsDraggedAndDropped(
    QHash<Document::Pointer, Document::Pointer> sourceToDestMap, Filter *filter)
{
    if (!m_store)
        return;
    const QList<Document::Pointer> sources = sourceToDestMap.keys();
    for (const Document::Pointer &source : sources) {
        if (!source || !m_store->documentFromUuid(source->fieldValue<QString>(Document::UuidField)))
            return;
    }
    for (const Document::Pointer &source : sources)
        source->setFieldValue(Document::PresentInLibraryField, true);
    onDocumentsAddedToLibrary(sourceToDestMap, filter, Drag);
}

void fillDocumentActionPanel(DocumentSimpleActionPanel *panel, int selectedCount,
    int notInLibraryCount, bool allHaveFiles, bool noneHaveFiles)
{
    // Has to come first: with no missing document both flags are still true, and the button would
    // read "Save PDF".
    if (notInLibraryCount == 0) {
        panel->setActionText(CustomDocumentsViewPresenter::tr("Saved to library"));
        panel->setButton(false, QString());
        return;
    }
    if (selectedCount == 1) {
        panel->setActionText(
            CustomDocumentsViewPresenter::tr("This document is not in your library"));
    } else if (selectedCount == notInLibraryCount) {
        panel->setActionText(
            CustomDocumentsViewPresenter::tr("These documents are not in your library"));
    } else {
        // English says "is" of one document, whatever the number after it.
        const QString text = notInLibraryCount == 1
            ? CustomDocumentsViewPresenter::tr("1 of %1 documents is not in your library")
                  .arg(selectedCount)
            : CustomDocumentsViewPresenter::tr("%1 of %2 documents are not in your library")
                  .arg(notInLibraryCount)
                  .arg(selectedCount);
        panel->setActionText(text);
    }
    // At least one document was examined, so the flags cannot both be true. Four selected with
    // three missing, all three with files, gives "3 of 4 documents are not in your library" and
    // "Save PDF"; a mixture gives plain "Save".
    const QString button = allHaveFiles ? CustomDocumentsViewPresenter::tr("Save PDF")
        : noneHaveFiles                 ? CustomDocumentsViewPresenter::tr("Save Reference")
                                        : CustomDocumentsViewPresenter::tr("Save");
    panel->setButton(true, button);
}
