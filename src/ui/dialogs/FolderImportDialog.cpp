#include "FolderImportDialog.h"

#include <shared/Locations.h>
#include <shared/widgets/TreeItemKeeper.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSettings>
#include <QTreeView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString recurseKey = u"folderImportRecurse"_s;

} // namespace

FolderImportDialog::FolderImportDialog(QWidget *parent, Mode mode)
    : QDialog(parent)
    , m_label(new QLabel(tr("Select the folder you would like to import:"), this))
    , m_folderListView(new QTreeView(this))
    , m_importSubfolders(new QCheckBox(tr("Also import from subfolders"), this))
    , m_folderModel(new QFileSystemModel(this))
{
    setObjectName(u"FolderImportDialogClass"_s);
    setWindowTitle(tr("Add Folder"));
    resize(673, 371);
    m_label->setObjectName(u"label"_s);
    m_folderListView->setObjectName(u"folderListView"_s);
    m_importSubfolders->setObjectName(u"cbImportSubfolders"_s);
    m_importSubfolders->setChecked(true);
    auto *buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttonBox->setObjectName(u"buttonBox"_s);

    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(6);
    outer->setContentsMargins(11, 11, 11, 11);
    auto *inner = new QVBoxLayout;
    inner->setSpacing(6);
    inner->addWidget(m_label);
    inner->addWidget(m_folderListView);
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    row->addWidget(m_importSubfolders);
    row->addWidget(buttonBox);
    inner->addLayout(row);
    outer->addLayout(inner);
    buttonBox->raise();
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

    if (mode == WatchMode) {
        setWindowTitle(tr("Watch Folders"));
        m_label->setText(
            tr("New documents in the selected folder will be added to Quillery automatically."));
        m_importSubfolders->setText(tr("Also watch subfolders"));
    }
    setWindowFlags(windowFlags() | Qt::WindowSystemMenuHint);

    m_folderListView->setModel(m_folderModel);
    m_folderModel->setFilter(
        QDir::AllDirs | QDir::Drives | QDir::NoSymLinks | QDir::NoDotAndDotDot);
    m_folderModel->setRootPath(QString());
    m_folderListView->setColumnWidth(0, 325);
    for (int column = 1; column <= 3; ++column)
        m_folderListView->hideColumn(column);

    const QString documents = QDir::cleanPath(Locations::documentsLocation());
    if (!documents.isEmpty()) {
        const QModelIndex index = m_folderModel->index(documents);
        m_folderListView->scrollTo(index, QAbstractItemView::EnsureVisible);
        m_folderListView->expand(index);
        // The model reads the folders on the way down, and sorts them, later.
        auto *keeper = new TreeItemKeeper(m_folderListView, // owned by the view
            [this, documents] { return m_folderModel->index(documents); });
        connect(
            m_folderModel, &QAbstractItemModel::rowsInserted, keeper, &TreeItemKeeper::showItem);
        connect(
            m_folderModel, &QAbstractItemModel::layoutChanged, keeper, &TreeItemKeeper::showItem);
    }

    const QSettings settings;
    m_importSubfolders->setChecked(
        settings.value(recurseKey, m_importSubfolders->isChecked()).toBool());
    connect(this, &QDialog::accepted, this, &FolderImportDialog::saveState);
}

QString FolderImportDialog::selectedFolder() const
{
    const QModelIndex current = m_folderListView->selectionModel()->currentIndex();
    return current.isValid() ? m_folderModel->filePath(current) : QString();
}

bool FolderImportDialog::importRecursive() const
{
    return m_importSubfolders->checkState() == Qt::Checked;
}

bool FolderImportDialog::setSelectedFolder(const QString &path)
{
    const QModelIndex index = m_folderModel->index(path);
    if (!index.isValid())
        return false;
    m_folderListView->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    return true;
}

void FolderImportDialog::saveState()
{
    QSettings settings;
    settings.setValue(recurseKey, m_importSubfolders->checkState() == Qt::Checked);
}
