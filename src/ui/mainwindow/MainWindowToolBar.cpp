#include "MainWindow.h"

#include "MainWindowForm.h"
#include "WidgetFactory.h"

#include <data/models/FieldsModel.h>
#include <data/models/FolderDocumentsFilter.h>
#include <data/records/Filter.h>
#include <data/records/Group.h>

#include <ui/dialogs/ComboHeaderView.h>
#include <ui/dialogs/WidgetFilterQuickshare.h>
#include <ui/library/FieldsTreeView.h>
#include <ui/library/MainToolBar.h>

#include <QComboBox>
#include <QMenu>
#include <QSplitter>
#include <QStackedWidget>
#include <QUndoStack>

using namespace Qt::StringLiterals;

// The tool bar keys its entries on the window's command identifiers without seeing them.
constexpr bool sameKey(MainToolBar::Command command, ActionFactory::Action action)
{
    return int(command) == int(action);
}
static_assert(sameKey(MainToolBar::NewDocument, ActionFactory::NewDocument));
static_assert(sameKey(MainToolBar::EmptyTrash, ActionFactory::EmptyTrash));
static_assert(sameKey(MainToolBar::RestoreDocument, ActionFactory::RestoreDocument));
static_assert(sameKey(MainToolBar::NewFolder, ActionFactory::NewFolder));
static_assert(sameKey(MainToolBar::RemoveCollection, ActionFactory::RemoveCollection));
static_assert(sameKey(MainToolBar::SendEmailLibrary, ActionFactory::SendEmailLibrary));
static_assert(sameKey(MainToolBar::Synchronize, ActionFactory::Synchronize));
static_assert(sameKey(MainToolBar::Recommend, ActionFactory::Recommend));
static_assert(sameKey(MainToolBar::SendCitation, ActionFactory::SendCitation));
static_assert(sameKey(MainToolBar::CancelCitation, ActionFactory::CancelCitation));
static_assert(sameKey(MainToolBar::FullScreen, ActionFactory::FullScreen));
static_assert(sameKey(MainToolBar::ZoomOut, ActionFactory::ZoomOut));
static_assert(sameKey(MainToolBar::ZoomIn, ActionFactory::ZoomIn));
static_assert(sameKey(MainToolBar::RotateAnticlockwise, ActionFactory::RotateAnticlockwise));
static_assert(sameKey(MainToolBar::RotateClockwise, ActionFactory::RotateClockwise));
static_assert(sameKey(MainToolBar::Pan, ActionFactory::Pan));
static_assert(sameKey(MainToolBar::Select, ActionFactory::Select));
static_assert(sameKey(MainToolBar::Highlight, ActionFactory::Highlight));
static_assert(sameKey(MainToolBar::AddNote, ActionFactory::AddNote));
static_assert(sameKey(MainToolBar::RemoveAnnotation, ActionFactory::RemoveAnnotation));
static_assert(sameKey(MainToolBar::ViewerSendEmail, ActionFactory::ViewerSendEmail));

void MainWindow::setupToolBar()
{
    m_searchField = m_factory->createSearchField(this);
    m_toolBar = new MainToolBar(m_ui->menuToolbar, m_searchField, this);
}

void MainWindow::populateToolBar()
{
    // The shared commands go in themselves; the tool bar asks them for its own copies.
    MainToolBarBase::ActionTable table;
    for (const ActionFactory::Action key : { ActionFactory::Pan, ActionFactory::Select,
             ActionFactory::Highlight, ActionFactory::AddNote, ActionFactory::RemoveAnnotation,
             ActionFactory::Copy, ActionFactory::Paste, ActionFactory::RotateAnticlockwise,
             ActionFactory::RotateClockwise, ActionFactory::ZoomOut, ActionFactory::ZoomIn,
             ActionFactory::FullScreen, ActionFactory::ViewerSendEmail, ActionFactory::NewDocument,
             ActionFactory::EmptyTrash, ActionFactory::RemoveDocument,
             ActionFactory::RemoveDocumentTrashContext, ActionFactory::RestoreDocument,
             ActionFactory::RemoveFromFolder, ActionFactory::NewFolder,
             ActionFactory::RemoveCollection, ActionFactory::SendEmailLibrary,
             ActionFactory::Synchronize, ActionFactory::Recommend, ActionFactory::SendCitation,
             ActionFactory::CancelCitation }) {
        if (QAction *command = m_actions.value(key))
            table.insert(key, command);
    }
    m_toolBar->populateToolBar(table);
}

void MainWindow::setupFieldsView()
{
    m_fieldsView = new FieldsTreeView(m_ui->verticalSplitter);
    // the switcher's layout owns it from here
    m_ui->filterOrQuickshare->setWidget(WidgetFilterQuickshare::FilterWidget, m_fieldsView);
    m_fieldsView->setFrameStyle(QFrame::NoFrame);
    m_fieldsView->setAttribute(Qt::WA_MacShowFocusRect, false);

    m_fieldsComboBox = new QComboBox(m_fieldsView);
    m_fieldsComboBox->setObjectName(u"fieldsComboBox"_s);
    const struct
    {
        QString text;
        Document::Field field;
    } entries[] = {
        { tr("Filter by Authors"), Document::AuthorsField },
        { tr("Filter by Author Keywords"), Document::KeywordsField },
        { tr("Filter by My Tags"), Document::TagsField },
        { tr("Filter by Publications"), Document::PublicationField },
    };
    for (const auto &entry : entries)
        m_fieldsComboBox->addItem(QIcon(), entry.text, int(entry.field));
    m_fieldsComboBox->model()->sort(0, Qt::AscendingOrder);
    if (auto *popup = qobject_cast<QAbstractItemView *>(m_fieldsComboBox->view()))
        popup->setTextElideMode(Qt::ElideLeft);
    auto *header = new ComboHeaderView(m_fieldsView);
    header->setObjectName(u"fieldsComboHeader"_s);
    header->setComboBox(m_fieldsComboBox);
    m_fieldsView->setHeader(header);
}

void MainWindow::setupFieldsModels()
{
    for (const Document::Field field : { Document::TagsField, Document::AuthorsField,
             Document::KeywordsField, Document::PublicationField }) {
        auto *model = new FieldsModel(field, m_undoStack, FieldsModel::ShowCatchAll, this);
        model->setObjectName(u"fieldsModel%1"_s.arg(int(field)));
        // Only the list shown follows the documents; the others catch up when they are shown,
        // so a large library is not read four times over at every change.
        model->setDynamicUpdate(false);
        model->setSourceModel(m_documentsFilter);
        // Renames write their documents a slice at a time, after what the writer has queued.
        model->setDocumentWriter(m_documentWriter);
        // The list holds the values of the collection shown; renaming one ("Rename all
        // instances") reaches every document of the library or group that the collection lies
        // in, and none of another.
        model->setMergeSource(m_documentsModel, [this]() -> FieldsModel::MergeScope {
            Filter *collection = currentCollection();
            if (QPointer<Group> group = collection ? collection->ascendToGroup() : nullptr) {
                return [group](const Document::Pointer &document) {
                    return group && document->group() == group;
                };
            }
            // A list outside any library: the documents it shows.
            return [collection = QPointer<Filter>(collection)](const Document::Pointer &document) {
                return collection && collection->accepts(document);
            };
        });
        m_fieldsModels.insert(field, model);
    }
    m_fieldsView->setDragEnabled(true);
    m_fieldsView->setAcceptDrops(true);
    m_fieldsView->setDropIndicatorShown(true);
    m_fieldsView->setDragDropMode(QAbstractItemView::InternalMove);
    connect(m_fieldsComboBox, &QComboBox::currentIndexChanged, this, &MainWindow::showFieldValues);
    // The list starts with the tags, and the combo box says so.
    const int tags = m_fieldsComboBox->findData(int(Document::TagsField));
    m_fieldsComboBox->setCurrentIndex(tags);
    showFieldValues(tags);
}

void MainWindow::showFieldValues(int comboIndex)
{
    FieldsModel *model = m_fieldsModels.value(m_fieldsComboBox->itemData(comboIndex).toInt());
    if (!model || m_fieldsView->model() == model)
        return;
    if (auto *shown = qobject_cast<FieldsModel *>(m_fieldsView->model()))
        shown->setDynamicUpdate(false);
    // Reads the documents again if they changed since the list was last shown: a small library
    // at once, a large one over the next turns.
    model->setDynamicUpdate(true);
    m_fieldsView->setModel(model);
}
