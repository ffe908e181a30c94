#include "FolderMonitorForm.h"

#include "DirModelCheckable.h"
#include "FolderMonitorNotification.h"

#include <importExport/FolderManagerImport.h>
#include <shared/DebugLog.h>
#include <shared/GlobalSettings.h>
#include <shared/Locations.h>
#include <shared/MonitoredFolders.h>
#include <shared/Notification.h>
#include <shared/Settings.h>
#include <shared/widgets/TreeItemKeeper.h>
#include <ui/dialogs/NotificationBar.h>

#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

FolderMonitorForm::FolderMonitorForm(FolderManagerImport *importer, QWidget *parent)
    : QWidget(parent)
    , m_label(new QLabel(this))
    , m_notificationBar(new NotificationBar(this))
    , m_folderListView(new QTreeView(this))
    , m_monitoredFolders(new MonitoredFolders(u"monitor"_s, this))
    , m_importer(importer)
{
    setObjectName(u"FolderMonitorFormClass"_s);
    setWindowTitle(tr("Automatic import folders"));
    resize(673, 389);
    m_label->setObjectName(u"label"_s);
    m_label->setWordWrap(true);
    m_label->setText(tr("Tick the folders you want Quillery to watch. Any new PDFs in these "
                        "folders will be imported into Quillery automatically."));
    m_notificationBar->setObjectName(u"notificationBar"_s);
    m_folderListView->setObjectName(u"folderListView"_s);

    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(u"verticalLayout_2"_s);
    outer->setSpacing(6);
    outer->setContentsMargins(11, 11, 11, 11);
    auto *inner = new QVBoxLayout;
    inner->setObjectName(u"verticalLayout"_s);
    inner->setSpacing(6);
    inner->addWidget(m_label);
    inner->addWidget(m_notificationBar);
    inner->addWidget(m_folderListView);
    outer->addLayout(inner);

    if (!Settings::global()->value(Settings::FolderMonitoring_Enabled).toBool()) {
        m_folderListView->setEnabled(false);
        auto notification = QSharedPointer<FolderMonitorNotification>::create(this,
            style()->standardIcon(QStyle::SP_MessageBoxInformation),
            u"Press 'Enable' on the right to enable folder monitoring"_s, false, nullptr);
        notification->setCloseActionText(u"Enable"_s);
        m_notificationBar->addNotification(notification);
    }
}

FolderMonitorForm::~FolderMonitorForm()
{
    // The view goes with the page's children; the model must outlive it.
    delete m_folderListView;
    delete m_folderModel;
}

void FolderMonitorForm::initialise()
{
    if (m_initialised)
        return;
    m_folderModel = new DirModelCheckable;
    m_folderModel->setRootPath(QString());
    m_folderListView->setModel(m_folderModel);
    // Every row is one line high; the view then need not measure rows when thousands are open.
    m_folderListView->setUniformRowHeights(true);
    m_folderListView->setSortingEnabled(true);
    m_folderListView->setColumnWidth(0, 325);
    m_folderListView->sortByColumn(0, Qt::AscendingOrder);
    for (int column = 1; column <= 3; ++column)
        m_folderListView->hideColumn(column);
    m_folderListView->show();
    connect(
        m_folderModel, &DirModelCheckable::checkedStatusChanged, this, &FolderMonitorForm::changed);
    // The folders on the way down to the documents folder are read after the page is shown.
    const QString documents = QDir::cleanPath(Locations::documentsLocation());
    m_documentsKeeper = new TreeItemKeeper(m_folderListView, // owned by the view
        [this, documents] { return m_folderModel->index(documents); });
    connect(m_folderModel, &FolderTreeModel::directoryLoaded, this,
        [this, documents](const QString &path) {
            const QString loaded = QDir::cleanPath(path);
            if (loaded == documents
                || documents.startsWith(loaded.endsWith(u'/') ? loaded : loaded + u'/'))
                m_documentsKeeper->showItem();
        });
    m_initialised = true;
    loadSettings();
}

void FolderMonitorForm::loadSettings()
{
    if (!m_initialised)
        return;
    m_folderModel->clearCheckedStatuses();
    m_folderModel->setCheckedStatuses(m_monitoredFolders->folderStatusList());
    m_folderListView->reset();
    m_folderListView->clearSelection();
    const QString documents = Locations::documentsLocation();
    if (!documents.isEmpty()) {
        const QModelIndex index = m_folderModel->index(documents);
        m_folderListView->scrollTo(index, QAbstractItemView::EnsureVisible);
        m_folderListView->expand(index);
        m_documentsKeeper->follow();
    }
    // Filling the tree is no edit.
    m_changed = false;
}

void FolderMonitorForm::saveSettings()
{
    const QMap<QString, QVariant> folders
        = m_folderModel ? m_folderModel->checkedStatuses() : m_monitoredFolders->folderStatusList();
    static const QString notSavedName = u"watchedFoldersNotSavedNotification"_s;
    const bool stored = m_monitoredFolders->setFolderStatusList(folders);
    // Watched from now on either way; only what was stored is watched after a restart.
    if (m_importer)
        m_importer->setCheckedFolders(folders);
    if (!stored) {
        LOG_STANDARD << "the watched folders could not be stored";
        // The page keeps its ticks to save, so the dialog stays open for another try.
        auto notification = QSharedPointer<Notification>::create(
            style()->standardIcon(QStyle::SP_MessageBoxWarning),
            tr("The watched folders could not be saved. They are watched until Quillery is "
               "closed; press Apply to try saving them again."),
            false, nullptr);
        notification->setObjectName(notSavedName);
        m_notificationBar->addNotification(notification);
        Q_EMIT formChanged();
        return;
    }
    // Saved now: the word that they were not goes.
    const Notification::Pointer shown = m_notificationBar->currentNotification();
    if (shown && shown->objectName() == notSavedName)
        m_notificationBar->dismissNotification();
    m_changed = false;
    Q_EMIT formChanged();
}

void FolderMonitorForm::enableMonitoring()
{
    Settings::global()->setValue(Settings::FolderMonitoring_Enabled, true, Settings::Persistent);
    m_folderListView->setEnabled(true);
    if (m_importer)
        m_importer->start();
}

void FolderMonitorForm::changed()
{
    m_changed = true;
    Q_EMIT formChanged();
}
