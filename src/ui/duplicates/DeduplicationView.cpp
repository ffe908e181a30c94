#include "DeduplicationView.h"

#include "DeduplicationDelegate.h"
#include "DeduplicationItemActionDelegate.h"
#include "DocumentDetailsDeduplicationPanel.h"

#include <ui/dialogs/NotificationBar.h>
#include <ui/library/HeaderSection.h>
#include <ui/library/ItemInputDelegate.h>

#include <data/duplicates/DocumentMergeCommand.h>
#include <data/duplicates/DuplicateDocumentsFinder.h>
#include <data/records/DocumentValueComparison.h>
#include <data/store/EventUtils.h>
#include <data/store/LocalDataStore.h>
#include <sync/DocumentFileFetcher.h>
#include <sync/SyncNotification.h>

#include <shared/DebugLog.h>
#include <shared/SimpleLinkHandler.h>
#include <shared/WorkerJob.h>
#include <shared/widgets/StretchHeaderView.h>
#include <shared/widgets/UiUtilities.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMetaEnum>
#include <QScopedValueRollback>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QTimer>
#include <QUndoStack>

using namespace Qt::StringLiterals;

namespace {
constexpr int lastColumn = DeduplicationTreeModel::ConfidenceColumn;

QString noDuplicatesFound()
{
    return QCoreApplication::translate("DeduplicationView", "No duplicates found.");
}
} // namespace

DeduplicationView::DeduplicationView(QWidget *parent)
    : QTreeView(parent)
{
    setMouseTracking(true);
    setContextMenuPolicy(Qt::CustomContextMenu);
    m_itemInputDelegate = new ItemInputDelegate(this);
    m_deduplicationDelegate = new DeduplicationDelegate(this, this);
    m_actionDelegate = new DeduplicationItemActionDelegate(this);
    m_deduplicationDelegate->setHeight(rowHeightForLines(2, 3));
    m_itemInputDelegate->setRenderDelegate(m_deduplicationDelegate);
    m_itemInputDelegate->setEditDelegate(m_deduplicationDelegate);
    m_itemInputDelegate->setActionDelegate(m_actionDelegate);
    setItemDelegate(m_itemInputDelegate);
    m_actionDelegate->setActionColumn(DeduplicationItemActionDelegate::ExpandAction, 0);
    m_actionDelegate->setActionColumn(DeduplicationItemActionDelegate::OpenFileAction, 1);

    auto *header = new Quillery::StretchHeaderView(Qt::Horizontal, this);
    header->setObjectName(u"deduplicationHeader"_s);
    header->setMainAbstractItemView(this);
    setHeader(header);
    m_itemInputDelegate->addView(this);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    connect(m_actionDelegate, &DeduplicationItemActionDelegate::openFile, this,
        &DeduplicationView::openFileSlot);
    connect(m_actionDelegate, &DeduplicationItemActionDelegate::expand, this,
        &DeduplicationView::expandIndex);
    connect(this, &QAbstractItemView::clicked, this, &DeduplicationView::updateViewPort);
    connect(this, &QAbstractItemView::doubleClicked, this, &DeduplicationView::doubleClickedSlot);
}

DeduplicationView::~DeduplicationView()
{
    deleteSearch();
}

void DeduplicationView::setDuplicateDocumentsFinder(
    const QSharedPointer<DuplicateDocumentsFinder> &finder)
{
    if (m_finder)
        disconnect(m_finder.data(), nullptr, this, nullptr);
    m_finder = finder;
    connectDuplicateDocumentsFinder();
}

void DeduplicationView::connectDuplicateDocumentsFinder()
{
    if (!m_finder)
        return;
    connect(m_finder.data(), &DuplicateDocumentsFinder::findDuplicatesResults, this,
        &DeduplicationView::findDuplicatesResults, Qt::UniqueConnection);
    connect(m_finder.data(), &DuplicateDocumentsFinder::addDocumentsFinished, this,
        &DeduplicationView::addDocumentsFinished, Qt::UniqueConnection);
}

void DeduplicationView::setLocalDataStore(LocalDataStore *store)
{
    m_dataStore = store;
    if (DeduplicationTreeModel *model = deduplicationTreeModel())
        model->setLocalDataStore(store);
}

void DeduplicationView::setQuilleryWebAccount(const Account &account, OAuth2Session *session)
{
    m_account = account;
    m_session = session;
    if (m_fileFetcher)
        m_fileFetcher->setUserAccount(m_account, m_session);
}

void DeduplicationView::setDeduplicationPanel(DocumentDetailsDeduplicationPanel *panel)
{
    if (m_deduplicationPanel == panel)
        return;
    if (m_deduplicationPanel)
        disconnect(m_deduplicationPanel, nullptr, this, nullptr);
    m_deduplicationPanel = panel;
    if (!panel)
        return;
    connect(panel, &DocumentDetailsDeduplicationPanel::confirmationClicked, this,
        &DeduplicationView::mergeDocuments);
    connect(panel, &DocumentDetailsDeduplicationPanel::notADuplicateClicked, this,
        &DeduplicationView::notADuplicate);
}

void DeduplicationView::setDeduplicationViewActive(bool active)
{
    m_deduplicationViewActive = active;
    shareCitationKeyOfCurrentSet();
}

void DeduplicationView::shareCitationKeyOfCurrentSet()
{
    if (!m_documentEditor)
        return;
    // The set's records and their merge share one key while the review shows them.
    QList<Document::Pointer> set;
    const QModelIndex cluster = currentClusterIndex();
    DeduplicationTreeModel *tree = deduplicationTreeModel();
    if (m_deduplicationViewActive && tree && cluster.isValid()) {
        set = tree->documentsOfChildren(cluster);
        set.append(DeduplicationTreeModel::document(cluster));
    }
    m_documentEditor->setCitationKeySharedBy(set);
}

void DeduplicationView::setDocumentEditor(DocumentEditor *editor)
{
    if (m_documentEditor)
        disconnect(m_documentEditor, nullptr, this, nullptr);
    m_documentEditor = editor;
    if (!editor)
        return;
    connect(
        editor, &DocumentEditor::documentSet, this, &DeduplicationView::updateCheckboxesPositions);
    // The editor lays its fields out once it is shown at its size: the boxes then stand beside
    // other fields than before, and take the set's choices again. Its fields stay as they are:
    // changing them lays it out anew.
    connect(editor, &DocumentEditor::resized, this, &DeduplicationView::replaceCheckboxes);
    connect(editor, &DocumentEditor::documentSet, this, &DeduplicationView::updateDocumentFiles);
}

void DeduplicationView::setDocumentEditorDeduplication(DocumentEditorDeduplication *chooser)
{
    if (m_documentEditorDeduplication)
        disconnect(m_documentEditorDeduplication, nullptr, this, nullptr);
    m_documentEditorDeduplication = chooser;
    if (!chooser)
        return;
    connect(chooser, &DocumentEditorDeduplication::fieldValueChanged, this,
        &DeduplicationView::fieldValueChanged);
    connect(chooser, &DocumentEditorDeduplication::fileCheckboxClicked, this,
        &DeduplicationView::fileCheckboxClicked);
}

void DeduplicationView::setAuthorColumnSize(int width)
{
    if (auto *stretchHeader = qobject_cast<Quillery::StretchHeaderView *>(header())) {
        stretchHeader->resetUserResizedState();
        stretchHeader->setColumnDefaultSize(DeduplicationTreeModel::AuthorsColumn, width);
    } else {
        header()->resizeSection(DeduplicationTreeModel::AuthorsColumn, width);
    }
    m_headerSections[DeduplicationTreeModel::AuthorsColumn].fixedSize = width;
}

int DeduplicationView::rowHeightForLines(int lines, int padding) const
{
    const QFontMetrics metrics(font());
    return lines * metrics.height() + 2 * padding + (lines - 1) * metrics.leading();
}

void DeduplicationView::createModel()
{
    QAbstractItemModel *old = m_proxyModel ? m_proxyModel->sourceModel() : nullptr;
    if (old)
        disconnect(old, nullptr, this, nullptr);
    setModel(new DeduplicationTreeModel(this));
    // The old proxy goes with its model: nothing may still point into the old tree.
    delete old;
    setupView();
}

void DeduplicationView::setModel(QAbstractItemModel *model)
{
    QSortFilterProxyModel *oldProxy = m_proxyModel;
    m_proxyModel = new QSortFilterProxyModel(this);
    m_proxyModel->sort(0, Qt::AscendingOrder);
    m_proxyModel->setSourceModel(model);
    m_proxyModel->setSortRole(DeduplicationTreeModel::SortRole);
    connect(
        model, &QAbstractItemModel::dataChanged, this, &DeduplicationView::duplicatesDataChanged);
    // A sort moves the selected copy without a change of selection: the panel names its new place.
    connect(m_proxyModel, &QAbstractItemModel::layoutChanged, this, [this] {
        const QModelIndexList selected
            = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
        if (!m_deduplicationViewActive || !m_deduplicationPanel || selected.isEmpty()
            || !selected.first().parent().isValid())
            return;
        m_deduplicationPanel->setDuplicateCandidateSelected(
            selected.first().row() + 1, m_proxyModel->rowCount(selected.first().parent()));
    });
    {
        // The table, not the review, holds the documents the details pane shows meanwhile.
        const QScopedValueRollback replacing(m_replacingHiddenModel, !m_deduplicationViewActive);
        QTreeView::setModel(m_proxyModel);
    }
    delete oldProxy;
    // The counts follow the source: the sorting proxy announces rows only under parents the
    // view has already opened.
    connect(model, &QAbstractItemModel::rowsInserted, this, &DeduplicationView::sourceRowsInserted);
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
        &DeduplicationView::sourceRowsAboutToBeRemoved);
    if (auto *tree = qobject_cast<DeduplicationTreeModel *>(model)) {
        connect(
            tree, &DeduplicationTreeModel::undoTriggered, this, &DeduplicationView::undoTriggered);
        connect(
            tree, &DeduplicationTreeModel::redoTriggered, this, &DeduplicationView::redoTriggered);
        connect(tree, &DeduplicationTreeModel::documentRemovedFromModel, this,
            &DeduplicationView::documentRemoved);
        connect(
            tree, &DeduplicationTreeModel::duplicatesSet, this, &DeduplicationView::duplicatesSet);
        tree->setLocalDataStore(m_dataStore);
        tree->setDuplicateDocumentsFinder(m_finder);
    }
    setupHeaderDefaults();
}

DeduplicationTreeModel *DeduplicationView::deduplicationTreeModel() const
{
    return m_proxyModel ? qobject_cast<DeduplicationTreeModel *>(m_proxyModel->sourceModel())
                        : nullptr;
}

void DeduplicationView::setupHeaderDefaults()
{
    m_headerSections.clear();
    HeaderSection arrow;
    arrow.resizeMode = QHeaderView::Fixed;
    arrow.fixedSize = DeduplicationDelegate::arrowColumnWidth();
    m_headerSections.insert(DeduplicationTreeModel::ArrowColumn, arrow);
    HeaderSection file;
    file.resizeMode = QHeaderView::Fixed;
    file.fixedSize = DeduplicationDelegate::fileColumnWidth();
    m_headerSections.insert(DeduplicationTreeModel::FileColumn, file);
    HeaderSection authors;
    authors.stretchFactor = 1;
    m_headerSections.insert(DeduplicationTreeModel::AuthorsColumn, authors);
    HeaderSection title;
    title.resizeMode = QHeaderView::Stretch;
    title.stretchFactor = 1;
    m_headerSections.insert(DeduplicationTreeModel::TitleColumn, title);
    HeaderSection confidence;
    confidence.resizeMode = QHeaderView::Fixed;
    const QString text = model()
        ? model()->headerData(DeduplicationTreeModel::ConfidenceColumn, Qt::Horizontal).toString()
        : QString();
    const int x = QFontMetrics(header()->font()).horizontalAdvance(u'X');
    confidence.fixedSize
        = std::max(DeduplicationDelegate::similarityBarWidth(), int(x * text.size() + 19));
    m_headerSections.insert(DeduplicationTreeModel::ConfidenceColumn, confidence);
}

void DeduplicationView::updateHeaderSections()
{
    auto *stretchHeader = qobject_cast<Quillery::StretchHeaderView *>(header());
    for (int column = 0; column <= lastColumn; ++column)
        header()->setSectionResizeMode(column, QHeaderView::Interactive);
    for (int column = 0; column <= lastColumn; ++column) {
        const HeaderSection section = m_headerSections.value(column);
        if (!m_headerSections.contains(column))
            m_headerSections.insert(column, section);
        header()->setSectionResizeMode(column, section.resizeMode);
        if (section.resizeMode == QHeaderView::Fixed) {
            const int size = section.fixedSize > 0 || !stretchHeader
                ? section.fixedSize
                : stretchHeader->sectionSizeFromContents(column, true).width();
            header()->resizeSection(column, size);
        } else if (section.fixedSize > 0) {
            header()->resizeSection(column, section.fixedSize);
        }
        if (stretchHeader && section.minimumSize > 0)
            stretchHeader->setMinimumSectionSize(column, section.minimumSize);
        if (stretchHeader && section.stretchFactor > 0)
            stretchHeader->setStretchFactor(column, section.stretchFactor);
    }
}

void DeduplicationView::setupView()
{
    updateHeaderSections();
    setIndentation(0);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setExpandsOnDoubleClick(false);
    setSortingEnabled(true);
    sortByColumn(DeduplicationTreeModel::ConfidenceColumn, Qt::AscendingOrder);
}

void DeduplicationView::sortView()
{
    if (m_proxyModel)
        m_proxyModel->sort(m_proxyModel->sortColumn(), m_proxyModel->sortOrder());
}

void DeduplicationView::searchDuplicates(const QList<Document::Pointer> &documents)
{
    m_totalDocuments = -1;
    createModel();
    QList<Document::Pointer> candidates;
    candidates.reserve(documents.size());
    for (const Document::Pointer &document : documents) {
        if (document && !document->fieldValue<bool>(Document::DeletionPendingField))
            candidates.append(document);
    }
    if (!m_automaticSearch)
        return;
    // A search still running for an earlier check would only hold the finder's memory.
    deleteSearch();
    if (candidates.size() < 2 || !m_finder) {
        m_totalDocuments = 0;
        m_clusterCount = 0;
        showMessageDelay(noDuplicatesFound());
        Q_EMIT findDuplicatesFinished();
        Q_EMIT updateStatusMessage(statusMessage());
        return;
    }
    LOG_STANDARD << "duplicate check of" << candidates.size() << "documents";
    m_searchedDocuments = candidates;
    m_searchId = m_finder->newSearch();
    m_findRequested = false;
    m_finder->addDocuments(m_searchId, candidates);
}

void DeduplicationView::addDocumentsFinished()
{
    if (m_searchId == -1 || m_findRequested || !m_finder)
        return;
    const QPair<int, int> progress = m_finder->addDocumentsProgress(m_searchId);
    if (progress.first != progress.second)
        return;
    m_findRequested = true;
    m_finder->findDuplicates(m_searchId, {});
}

void DeduplicationView::findDuplicatesResults(int searchId, const QList<QList<QString>> &result)
{
    m_manualMerge = false;
    if (searchId != m_searchId || searchId == -1)
        return;
    DeduplicationTreeModel *tree = deduplicationTreeModel();
    LOG_ASSERT(tree, return );
    // The proposals of a large check take a while: they are worked out away from this thread,
    // and duplicatesSet() brings the rows.
    m_foundClusters = int(result.size());
    tree->setDuplicatesLater(result, false);
    deleteSearch();
}

void DeduplicationView::duplicatesSet()
{
    DeduplicationTreeModel *tree = deduplicationTreeModel();
    LOG_ASSERT(tree, return );
    LOG_STANDARD << "duplicate check found" << m_foundClusters << "clusters," << tree->rowCount()
                 << "shown";
    if (tree->rowCount() == 0)
        Q_EMIT showMessageSignal(noDuplicatesFound());
    m_automaticSearch = true;
    sortView();
    const QModelIndex first = m_proxyModel->index(0, 0);
    selectRow(first);
    if (m_foundClusters == 1 && first.isValid())
        expandIndex(first);
    updateCounts();
    Q_EMIT updateStatusMessage(statusMessage());
    Q_EMIT duplicatesLoadedInView(m_clusterCount);
    Q_EMIT findDuplicatesFinished();
}

void DeduplicationView::cancel()
{
    DeduplicationTreeModel *tree = deduplicationTreeModel();
    const bool building = tree && tree->hasPendingDuplicates();
    if (m_searchId == -1 && !building)
        return;
    deleteSearch();
    if (building)
        tree->cancelPendingDuplicates();
    Q_EMIT findDuplicatesFinished();
}

void DeduplicationView::deleteSearch()
{
    if (m_searchId != -1 && m_finder)
        m_finder->deleteSearch(m_searchId);
    m_searchId = -1;
    m_searchedDocuments.clear();
}

int DeduplicationView::updateCounts()
{
    const DeduplicationTreeModel *tree = deduplicationTreeModel();
    if (!tree)
        return 0;
    m_clusterCount = tree->rowCount();
    int documents = 0;
    for (int row = 0; row < m_clusterCount; ++row)
        documents += tree->rowCount(tree->index(row, 0));
    m_totalDocuments = documents;
    return m_clusterCount;
}

QString DeduplicationView::statusMessage() const
{
    if (m_totalDocuments == -1)
        return {};
    if (m_clusterCount <= 0)
        return noDuplicatesFound();
    if (m_clusterCount == 1)
        return tr("%1 duplicates found in 1 set").arg(m_totalDocuments);
    return tr("%1 duplicates found across %2 sets").arg(m_totalDocuments).arg(m_clusterCount);
}

void DeduplicationView::showMessage()
{
    Q_EMIT showMessageSignal(m_message);
}

void DeduplicationView::showMessageDelay(const QString &message)
{
    m_message = message;
    QTimer::singleShot(100, this, &DeduplicationView::showMessage);
}

QModelIndex DeduplicationView::getSelectedIndex() const
{
    return selectionModel() ? selectionModel()->currentIndex() : QModelIndex();
}

QModelIndex DeduplicationView::getSelectedModelIndex() const
{
    return m_proxyModel ? m_proxyModel->mapToSource(getSelectedIndex()) : QModelIndex();
}

QList<Document::Pointer> DeduplicationView::documentsFromSelectedIndex() const
{
    const DeduplicationTreeModel *tree = deduplicationTreeModel();
    return tree ? tree->documentsOfChildren(getSelectedModelIndex()) : QList<Document::Pointer>();
}

void DeduplicationView::selectRow(const QModelIndex &index)
{
    QItemSelectionModel *selection = selectionModel();
    if (!selection)
        return;
    const auto flags = QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Current;
    if (!index.isValid()) {
        selection->clearSelection();
        return;
    }
    const QModelIndex last
        = index.column() == lastColumn ? index : index.siblingAtColumn(lastColumn);
    selection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    selection->select(QItemSelection(index, last), flags);
}

bool DeduplicationView::selectDocument(const Document::Pointer &document)
{
    const DeduplicationTreeModel *tree = deduplicationTreeModel();
    if (!tree || !document)
        return false;
    const int clusters = tree->rowCount();
    for (int row = 0; row < clusters; ++row) {
        const QModelIndex cluster = tree->index(row, 0);
        QModelIndex found;
        if (DeduplicationTreeModel::document(cluster) == document) {
            found = cluster;
        } else {
            const int children = tree->rowCount(cluster);
            for (int child = 0; child < children && !found.isValid(); ++child) {
                const QModelIndex index = tree->index(child, 0, cluster);
                if (DeduplicationTreeModel::document(index) == document)
                    found = index;
            }
        }
        if (found.isValid()) {
            selectRow(m_proxyModel->mapFromSource(found));
            return true;
        }
    }
    return false;
}

QList<Document::Pointer> DeduplicationView::selectedDocuments() const
{
    QList<Document::Pointer> documents;
    const QItemSelectionModel *selection = selectionModel();
    if (!selection || !selection->hasSelection())
        return documents;
    const QItemSelection ranges = selection->selection();
    for (const QItemSelectionRange &range : ranges) {
        for (int row = range.top(); row <= range.bottom(); ++row) {
            const QModelIndex index = model()->index(row, 0, range.parent());
            if (const Document::Pointer document = DeduplicationTreeModel::document(index))
                documents.append(document);
        }
    }
    return documents;
}

bool DeduplicationView::isRealDocument() const
{
    const QItemSelectionModel *selection = selectionModel();
    if (!selection || !m_proxyModel)
        return false;
    const QModelIndexList indexes = selection->selectedIndexes();
    return !indexes.isEmpty() && m_proxyModel->mapToSource(indexes.first()).parent().isValid();
}

void DeduplicationView::expandIndex(const QModelIndex &index)
{
    setExpanded(index, !isExpanded(index));
    selectRow(index);
}

void DeduplicationView::updateViewPort()
{
    viewport()->update();
}

void DeduplicationView::duplicatesDataChanged()
{
    sortView();
}

void DeduplicationView::sourceRowsInserted(const QModelIndex &parent, int first, int last)
{
    // A cluster may arrive with its documents or before them; both are counted once.
    const QAbstractItemModel *source = deduplicationTreeModel();
    if (source && m_totalDocuments >= 0) {
        if (parent.isValid()) {
            m_totalDocuments += last - first + 1;
        } else {
            m_clusterCount += last - first + 1;
            for (int row = first; row <= last; ++row)
                m_totalDocuments += source->rowCount(source->index(row, 0));
        }
    }
    Q_EMIT updateStatusMessage(statusMessage());
}

void DeduplicationView::sourceRowsAboutToBeRemoved(const QModelIndex &parent, int first, int last)
{
    // A cluster may go with its documents in one announcement.
    const QAbstractItemModel *source = deduplicationTreeModel();
    if (source && m_totalDocuments >= 0) {
        if (parent.isValid()) {
            m_totalDocuments -= last - first + 1;
        } else {
            m_clusterCount -= last - first + 1;
            for (int row = first; row <= last; ++row)
                m_totalDocuments -= source->rowCount(source->index(row, 0));
        }
    }
    if (m_manualMerge)
        showManualMergeMessage(m_totalDocuments);
    Q_EMIT updateStatusMessage(statusMessage());
    if (m_clusterCount <= 0 && m_deduplicationPanel)
        m_deduplicationPanel->hide();
}

void DeduplicationView::selectionChanged(
    const QItemSelection &selected, const QItemSelection &deselected)
{
    QTreeView::selectionChanged(selected, deselected);
    const QModelIndexList left = deselected.indexes();
    if (!left.isEmpty() && m_proxyModel) {
        // Writing the row back re-sorts the tree, so edits made on it take their place now.
        const QModelIndex index = m_proxyModel->mapToSource(left.first());
        if (DeduplicationTreeModel *tree = deduplicationTreeModel(); tree && index.isValid())
            tree->setData(index, index.data(DeduplicationTreeModel::InformationRole),
                DeduplicationTreeModel::InformationRole);
    }
    if (m_deduplicationViewActive)
        updateDeduplicationPane();
    // Before the editor shows the row.
    shareCitationKeyOfCurrentSet();
    if (!m_replacingHiddenModel)
        Q_EMIT userSelectionChanged(selected, deselected);
}

void DeduplicationView::keyPressEvent(QKeyEvent *event)
{
    if (UiUtilities::isDeletionKeyEvent(event) && isRealDocument()) {
        Q_EMIT deleteKeyPressed(event->modifiers().testFlag(Qt::ShiftModifier),
            event->modifiers().testFlag(Qt::ControlModifier));
        return;
    }
    QTreeView::keyPressEvent(event);
}

QModelIndex DeduplicationView::currentClusterIndex() const
{
    const QModelIndex index = getSelectedModelIndex();
    if (!index.isValid())
        return {};
    const QModelIndex cluster = index.parent().isValid() ? index.parent() : index;
    return cluster.siblingAtColumn(0);
}

QList<DeduplicationView::FileDownload> DeduplicationView::filesToDownload(
    const Document::Pointer &proposal, const QList<Document::Pointer> &duplicates)
{
    QList<FileDownload> downloads;
    if (!proposal)
        return downloads;
    QSet<QString> examined;
    const QList<DocumentFile> proposalFiles = proposal->files();
    for (const DocumentFile &file : proposalFiles) {
        if (examined.contains(file.hash()))
            continue;
        for (const Document::Pointer &duplicate : duplicates) {
            const QList<DocumentFile> files = duplicate->files();
            auto copy = std::find_if(files.cbegin(), files.cend(),
                [&file](const DocumentFile &f) { return f.hash() == file.hash(); });
            if (copy == files.cend())
                continue;
            examined.insert(file.hash());
            if (copy->localFilePath().isEmpty() && copy->remoteFileState() == 1
                && !copy->isDownloadRestricted() && !file.isUnlinked())
                downloads.append({ *copy, duplicate });
            break;
        }
    }
    return downloads;
}

bool DeduplicationView::hasRestrictedFiles(const QList<Document::Pointer> &documents)
{
    for (const Document::Pointer &document : documents) {
        const QList<DocumentFile> files = document->files();
        for (const DocumentFile &file : files) {
            if (file.remoteFileState() == 1 && file.isDownloadRestricted())
                return true;
        }
    }
    return false;
}

DocumentFile DeduplicationView::getDocumentFile(
    const QList<Document::Pointer> &documents, const QString &hash)
{
    for (const Document::Pointer &document : documents) {
        const QList<DocumentFile> files = document->files();
        for (const DocumentFile &file : files) {
            if (file.hash() == hash)
                return file;
        }
    }
    return DocumentFile();
}

void DeduplicationView::mergeDocuments()
{
    if (m_downloading) {
        // A cancelled merge is not made: a download that ends all the same must not push it.
        m_pendingMerge.reset();
        m_fileFetcher->cancel();
        if (m_deduplicationPanel)
            m_deduplicationPanel->setCanceling();
        if (m_fileFetcher->isFetching()) {
            // Cancelled jobs still report; the loop only waits for that, the window stays alive.
            QEventLoop loop;
            connect(m_fileFetcher, &DocumentFileFetcher::finished, &loop, &QEventLoop::quit);
            loop.exec();
        }
        m_downloading = false;
        updateDeduplicationPane();
        setEnabled(true);
        return;
    }
    if (selectedDocuments().isEmpty())
        return;
    const QModelIndex current = getSelectedModelIndex();
    if (current.parent().isValid()) {
        selectRow(m_proxyModel->mapFromSource(current.parent()));
        return;
    }
    DeduplicationTreeModel *tree = deduplicationTreeModel();
    LOG_ASSERT(tree && m_undoStack, return );
    const QModelIndex cluster = current.siblingAtColumn(0);
    const auto information = cluster.data(DeduplicationTreeModel::InformationRole)
                                 .value<DeduplicationItem::Information>();
    const QList<Document::Pointer> duplicates = tree->documentsOfChildren(cluster);
    LOG_ASSERT(information.document && duplicates.size() > 0, return );
    m_pendingMerge = std::make_unique<DocumentMergeCommand>(information.document, duplicates, tree,
        information.mergedFields, m_dataStore, information.fieldInformation, m_manualMerge);
    // The merged document changes only once the merge is made: a failed download leaves the
    // boxes to be ticked again.
    m_pendingDroppedFiles = droppedFiles(duplicates, information.fileHashes);
    const QList<FileDownload> downloads
        = keptDownloads(filesToDownload(information.document, duplicates), m_pendingDroppedFiles);
    if (downloads.isEmpty()) {
        doMerge();
        return;
    }
    LOG_STANDARD << "merge waits for" << downloads.size() << "file downloads";
    createDocumentFileFetcher();
    m_downloading = true;
    // Each file is fetched for the duplicate that holds it and then copied to the proposal:
    // the merge keeps only the proposal's local copies.
    m_fileFetcher->copyFiles(downloads, information.document);
}

QSet<QString> DeduplicationView::droppedFiles(
    const QList<Document::Pointer> &duplicates, const QStringList &chosenHashes)
{
    const QSet<QString> chosen(chosenHashes.cbegin(), chosenHashes.cend());
    QSet<QString> dropped;
    // A file attached to the merged document by hand comes from no duplicate: it stays.
    for (const Document::Pointer &duplicate : duplicates) {
        const QList<DocumentFile> files = duplicate->files();
        for (const DocumentFile &file : files) {
            if (!chosen.contains(file.hash()))
                dropped.insert(file.hash());
        }
    }
    return dropped;
}

QList<DeduplicationView::FileDownload> DeduplicationView::keptDownloads(
    const QList<FileDownload> &downloads, const QSet<QString> &dropped)
{
    QList<FileDownload> kept;
    for (const FileDownload &download : downloads) {
        if (!dropped.contains(download.first.hash()))
            kept.append(download);
    }
    return kept;
}

void DeduplicationView::createDocumentFileFetcher()
{
    if (m_fileFetcher)
        return;
    m_fileFetcher = new DocumentFileFetcher(m_organizer, this);
    connect(m_fileFetcher, &DocumentFileFetcher::fileDownloadStarted, this,
        &DeduplicationView::fileDownloadStarted);
    connect(m_fileFetcher, &DocumentFileFetcher::fileOpenFailed, this,
        [this](SyncNotification *notification) {
            delete notification; // the receiver owns it; the panel says what failed
            fileDownloadFailed();
        });
    connect(m_fileFetcher, &DocumentFileFetcher::finished, this, &DeduplicationView::doMerge);
    m_fileFetcher->setUserAccount(m_account, m_session);
}

void DeduplicationView::fileDownloadStarted()
{
    if (m_deduplicationPanel)
        m_deduplicationPanel->setDownloading();
    setEnabled(false);
}

void DeduplicationView::fileDownloadFailed()
{
    if (m_deduplicationPanel)
        m_deduplicationPanel->setDownloadFailed();
    setEnabled(true);
}

void DeduplicationView::doMerge()
{
    if (!m_pendingMerge) {
        m_downloading = false;
        setEnabled(true);
        return;
    }
    const Document::Pointer merged = m_pendingMerge->newDocument();
    const QList<FileDownload> missing = keptDownloads(
        filesToDownload(merged, m_pendingMerge->duplicates()), m_pendingDroppedFiles);
    if (missing.isEmpty()) {
        if (!m_pendingDroppedFiles.isEmpty()) {
            QList<DocumentFile> files = merged->files();
            files.removeIf([this](const DocumentFile &file) {
                return m_pendingDroppedFiles.contains(file.hash());
            });
            merged->setFiles(files);
        }
        Q_EMIT updateStatusMessage(statusMessage());
        LOG_STANDARD << "merging" << m_pendingMerge->duplicates().size() << "documents into"
                     << m_pendingMerge->newDocument()->uuid();
        m_undoStack->push(m_pendingMerge.release()); // the stack owns it and runs it at once
    } else {
        LOG_STANDARD << "merge not made:" << missing.size() << "files could not be downloaded";
        if (m_deduplicationPanel)
            m_deduplicationPanel->setDownloadFailed();
        addNotification(Notification::Pointer::create(QIcon(),
            tr("The documents were not merged: %1 attached files could not be downloaded. "
               "Nothing was changed.")
                .arg(missing.size()),
            false, nullptr));
    }
    m_downloading = false;
    setEnabled(true);
}

void DeduplicationView::addNotification(const Notification::Pointer &notification)
{
    connect(
        notification.data(), &Notification::closed, this, &DeduplicationView::notificationClosed);
    if (m_libraryNotificationBar)
        m_libraryNotificationBar->addNotification(notification);
}

void DeduplicationView::showUndoMessage(int documentCount)
{
    auto notification = Notification::Pointer::create(QIcon(),
        tr("%1 documents have been merged. <a href='action://undo'>Undo</a>").arg(documentCount),
        false, nullptr);
    auto *handler = new SimpleLinkHandler(u"action://undo"_s, this, "undo", notification.data());
    notification->setLinkHandler(handler, false);
    addNotification(notification);
}

void DeduplicationView::showManualMergeMessage(int documents)
{
    addNotification(Notification::Pointer::create(
        QIcon(), tr("Merging %1 documents").arg(documents), false, nullptr));
}

void DeduplicationView::undo()
{
    Q_EMIT undoRequested();
}

void DeduplicationView::undoTriggered(int documentCount)
{
    Q_EMIT showMessageSignal(tr("%1 documents have been un-merged.").arg(documentCount));
    Q_EMIT updateStatusMessage(statusMessage());
}

void DeduplicationView::redoTriggered(int documentCount)
{
    showUndoMessage(documentCount);
}

void DeduplicationView::notADuplicate()
{
    DeduplicationTreeModel *tree = deduplicationTreeModel();
    if (!tree)
        return;
    const QModelIndex index = getSelectedModelIndex();
    if (index.isValid() && index.parent().isValid()) {
        const Document::Pointer document = DeduplicationTreeModel::document(index);
        const QList<Document::Pointer> cluster = tree->documentsOfChildren(index.parent());
        QStringList uuids;
        uuids.reserve(cluster.size());
        for (const Document::Pointer &member : cluster)
            uuids.append(member->fieldValue<QString>(Document::UuidField));
        const QString uuid = document->fieldValue<QString>(Document::UuidField);
        if (m_dataStore)
            EventUtils::recordNotADuplicate(m_dataStore->eventLog(), uuid, uuids, m_manualMerge);
        tree->notADuplicateUsed(uuid, uuids);
    }
    tree->deleteModelIndex(index);
    updateCounts();
    Q_EMIT updateStatusMessage(statusMessage());
    Q_EMIT duplicatesLoadedInView(m_clusterCount);
    updateDeduplicationPane();
}

void DeduplicationView::updateDeduplicationPane()
{
    if (!selectionModel() || !m_proxyModel)
        return;
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return;
    const QModelIndex index = m_proxyModel->mapToSource(selected.first());
    const DeduplicationTreeModel *tree = deduplicationTreeModel();
    if (!tree || !index.isValid())
        return;
    updateParentCheckboxes(index);
    if (!m_deduplicationPanel)
        return;
    if (index.parent().isValid()) {
        const QModelIndex proxyParent = selected.first().parent();
        m_deduplicationPanel->setDuplicateCandidateSelected(
            selected.first().row() + 1, m_proxyModel->rowCount(proxyParent));
        return;
    }
    const QModelIndex cluster = currentClusterIndex();
    const QList<Document::Pointer> duplicates = tree->documentsOfChildren(cluster);
    bool allChecked = true;
    // The chooser places its boxes beside the editor's fields as they stand on screen: while the
    // pane shows another tab it would hold a box for the title alone.
    if (m_documentEditorDeduplication && m_documentEditorDeduplication->isDeduplicationVisible()
        && m_documentEditorDeduplication->isVisible()) {
        allChecked = m_documentEditorDeduplication->allCheckboxesChecked();
    } else {
        // Without the chooser on screen, its boxes are worked out as it would tick them: a field
        // the editor shows once it is settled, a file of the proposal once it is kept.
        const auto information = cluster.data(DeduplicationTreeModel::InformationRole)
                                     .value<DeduplicationItem::Information>();
        if (m_documentEditor) {
            const QList<Document::Field> fields = m_documentEditor->captionedFields();
            for (const Document::Field field : fields)
                allChecked = allChecked && information.mergedFields.value(field).selected;
            if (const Document::Pointer proposal = DeduplicationTreeModel::document(cluster)) {
                const QList<DocumentFile> files = proposal->files();
                for (const DocumentFile &file : files)
                    allChecked = allChecked && information.fileHashes.contains(file.hash());
            }
        } else {
            for (const DocumentsMerger::MergedField &field : information.mergedFields)
                allChecked = allChecked && field.selected;
        }
    }
    m_deduplicationPanel->setClusterSelected(
        allChecked, hasRestrictedFiles(duplicates), int(tree->childCount(cluster)));
}

namespace {

// Every field of a document, in the enumeration's order; not the program's own bookkeeping
// after LastField.
QList<Document::Field> allFields()
{
    static const QList<Document::Field> fields = [] {
        QList<Document::Field> list;
        const QMetaEnum meta = QMetaEnum::fromType<Document::Field>();
        for (int i = 0; i < meta.keyCount(); ++i) {
            if (meta.value(i) < Document::LastField)
                list.append(Document::Field(meta.value(i)));
        }
        return list;
    }();
    return fields;
}

bool isEmptyValue(const QVariant &value)
{
    return Quillery::valueEquals(value, QVariant());
}

} // namespace

void DeduplicationView::updateParentCheckboxes(const QModelIndex &index)
{
    DeduplicationTreeModel *tree = deduplicationTreeModel();
    if (!tree || !index.isValid() || index.parent().isValid())
        return;
    const QModelIndex cluster = index.siblingAtColumn(0);
    const QList<Document::Pointer> duplicates = tree->documentsOfChildren(cluster);
    if (duplicates.isEmpty())
        return;
    const Document::Pointer first = duplicates.first();
    QList<Document::Field> identical;
    QList<Document::Field> settled;
    for (const Document::Field field : allFields()) {
        const QVariant reference = first->fieldValue<QVariant>(field);
        bool same = field != Document::ConfirmedField && field != Document::DeletionPendingField;
        bool conflict = false;
        for (const Document::Pointer &duplicate : duplicates) {
            const QVariant value = duplicate->fieldValue<QVariant>(field);
            if (Quillery::valueEquals(value, reference))
                continue;
            same = false;
            if (!isEmptyValue(value) && !isEmptyValue(reference))
                conflict = true;
        }
        if (same)
            identical.append(field);
        if (!conflict)
            settled.append(field);
    }
    auto information = cluster.data(DeduplicationTreeModel::InformationRole)
                           .value<DeduplicationItem::Information>();
    const Document::Pointer proposal = DeduplicationTreeModel::document(cluster);
    for (const Document::Field field : std::as_const(identical)) {
        if (field == Document::ImporterField)
            continue;
        DocumentsMerger::MergedField &merged = information.mergedFields[field];
        merged.selected = true;
        if (proposal && Quillery::valueEquals(merged.value, proposal->fieldValue<QVariant>(field)))
            proposal->setFieldValue(field, first->fieldValue<QVariant>(field));
    }
    for (const Document::Field field : std::as_const(settled))
        information.mergedFields[field].selected = true;
    tree->setData(
        cluster, QVariant::fromValue(information), DeduplicationTreeModel::InformationRole);
    if (m_documentEditorDeduplication) {
        m_documentEditorDeduplication->updateCheckboxesPositions();
        m_documentEditorDeduplication->setCheckboxes(
            information.mergedFields, information.fileHashes);
        m_documentEditorDeduplication->setTooltips(tr("This field is the same in all documents"));
    }
}

void DeduplicationView::updateChildCheckboxes(const QModelIndex &index)
{
    if (!m_documentEditorDeduplication || !index.isValid() || !index.model()
        || !index.parent().isValid())
        return;
    const Document::Pointer proposal = DeduplicationTreeModel::document(index.parent());
    const Document::Pointer document = DeduplicationTreeModel::document(index);
    if (!proposal || !document)
        return;
    for (const Document::Field field : allFields()) {
        m_documentEditorDeduplication->setCheckboxField(field,
            Quillery::valueEquals(
                proposal->fieldValue<QVariant>(field), document->fieldValue<QVariant>(field)));
    }
    const auto information = index.parent()
                                 .siblingAtColumn(0)
                                 .data(DeduplicationTreeModel::InformationRole)
                                 .value<DeduplicationItem::Information>();
    m_documentEditorDeduplication->setCheckboxesFiles(information.fileHashes);
    m_documentEditorDeduplication->setTooltips(
        tr("Check and this value will be used for the merge"));
}

void DeduplicationView::updateAdditionalFields()
{
    const DeduplicationTreeModel *tree = deduplicationTreeModel();
    const QModelIndex cluster = currentClusterIndex();
    if (!tree || !cluster.isValid() || !m_documentEditorDeduplication)
        return;
    const QList<Document::Pointer> duplicates = tree->documentsOfChildren(cluster);
    QList<Document::Field> fields;
    for (const Document::Field field : allFields()) {
        if (field < Document::AdvisorField)
            continue;
        for (const Document::Pointer &duplicate : duplicates) {
            if (!isEmptyValue(duplicate->fieldValue<QVariant>(field))) {
                fields.append(field);
                break;
            }
        }
    }
    m_documentEditorDeduplication->setAdditionalFields(fields);
}

void DeduplicationView::updateCheckboxesPositions()
{
    if (!m_deduplicationViewActive || !m_documentEditorDeduplication)
        return;
    placeCheckboxes();
    updateAdditionalFields();
    updateDeduplicationPane();
}

void DeduplicationView::replaceCheckboxes()
{
    if (!m_deduplicationViewActive || !m_documentEditorDeduplication || m_placingCheckboxes)
        return;
    m_placingCheckboxes = true;
    placeCheckboxes();
    updateDeduplicationPane();
    m_placingCheckboxes = false;
}

void DeduplicationView::placeCheckboxes()
{
    const QModelIndex current = getSelectedIndex();
    if (current.isValid()) {
        const auto information = current.siblingAtColumn(0)
                                     .data(DeduplicationTreeModel::InformationRole)
                                     .value<DeduplicationItem::Information>();
        m_documentEditorDeduplication->setupCheckboxesPositions();
        m_documentEditorDeduplication->setCheckboxes(
            information.mergedFields, information.fileHashes);
    }
    updateChildCheckboxes(getSelectedModelIndex());
}

void DeduplicationView::updateCheckboxes()
{
    const QModelIndex index = getSelectedModelIndex();
    if (!index.isValid())
        return;
    updateParentCheckboxes(index);
    updateChildCheckboxes(index);
    updateCheckboxesPositions();
}

void DeduplicationView::updateDocumentFiles()
{
    if (!m_deduplicationViewActive)
        return;
    const QModelIndex index = getSelectedModelIndex();
    if (index.isValid())
        updateParentDocumentFiles(index);
}

void DeduplicationView::fieldValueChanged(
    Document::Field field, bool checked, Document::FieldSource source)
{
    DeduplicationTreeModel *tree = deduplicationTreeModel();
    const QModelIndex index = getSelectedModelIndex();
    if (!tree || !index.isValid())
        return;
    const QModelIndex cluster = currentClusterIndex();
    if (!index.parent().isValid()) {
        if (checked) {
            tree->updateSimilarities(cluster);
            tree->setEditSource(cluster, field, source);
        }
        return;
    }
    if (!checked)
        return;
    const Document::Pointer document = DeduplicationTreeModel::document(index);
    auto information = cluster.data(DeduplicationTreeModel::InformationRole)
                           .value<DeduplicationItem::Information>();
    information.mergedFields[field].selected = true;
    if (information.document && document)
        information.document->setFieldValue(field, document->fieldValue<QVariant>(field));
    tree->setData(
        cluster, QVariant::fromValue(information), DeduplicationTreeModel::InformationRole);
    tree->updateSimilarities(cluster);
    tree->setEditSource(cluster, field, source);
}

void DeduplicationView::fileCheckboxClicked(const QString &hash, bool checked)
{
    DeduplicationTreeModel *tree = deduplicationTreeModel();
    const QModelIndex cluster = currentClusterIndex();
    if (!tree || !cluster.isValid())
        return;
    auto information = cluster.data(DeduplicationTreeModel::InformationRole)
                           .value<DeduplicationItem::Information>();
    if (checked)
        information.fileHashes.append(hash);
    else
        information.fileHashes.removeAll(hash);
    tree->setData(
        cluster, QVariant::fromValue(information), DeduplicationTreeModel::InformationRole);
}

void DeduplicationView::updateParentDocumentFiles(const QModelIndex &index)
{
    if (!index.isValid() || index.parent().isValid())
        return;
    const DeduplicationTreeModel *tree = deduplicationTreeModel();
    const Document::Pointer proposal = DeduplicationTreeModel::document(index);
    if (!tree || !proposal)
        return;
    const QList<Document::Pointer> duplicates = tree->documentsOfChildren(index.siblingAtColumn(0));
    const QList<DocumentFile> proposed = proposal->files();
    QList<DocumentFile> files;
    files.reserve(proposed.size());
    for (const DocumentFile &file : proposed) {
        const QString path = file.localFilePath();
        if (!path.isEmpty() && QFileInfo(path).isReadable()) {
            files.append(file);
            continue;
        }
        // A file no duplicate holds any longer, and not on this computer, goes: an entry
        // without content would be merged as the new document's file.
        const DocumentFile held = getDocumentFile(duplicates, file.hash());
        if (!held.hash().isEmpty())
            files.append(held);
    }
    proposal->setFiles(files);
}

void DeduplicationView::showMergeDocuments(const QList<QString> &uuids)
{
    DeduplicationTreeModel *tree = deduplicationTreeModel();
    LOG_ASSERT(tree, return );
    m_manualMerge = true;
    tree->setDuplicates({ uuids }, true);
    m_clusterCount = tree->rowCount();
    m_totalDocuments = m_clusterCount > 0 ? tree->rowCount(tree->index(0, 0)) : 0;
    sortView();
    m_automaticSearch = true;
    const QModelIndex cluster = m_proxyModel->index(0, 0);
    selectRow(cluster);
    expandIndex(cluster);
    selectRow(cluster);
    Q_EMIT duplicatesLoadedInView(m_clusterCount);
    Q_EMIT findDuplicatesFinished();
}

void DeduplicationView::openFileSlot(const Document::Pointer &document)
{
    if (document && !document->files().isEmpty())
        Q_EMIT openFile(document);
}

void DeduplicationView::doubleClickedSlot(const QModelIndex &index)
{
    if (!index.isValid() || !m_proxyModel)
        return;
    if (m_proxyModel->mapToSource(index).parent().isValid()) {
        openFileSlot(DeduplicationTreeModel::document(index));
        return;
    }
    const QModelIndex first = index.siblingAtColumn(0);
    setExpanded(first, !isExpanded(first));
    selectRow(first);
}
