/*
 * Shows the file system's folders in a tree, opened at the documents folder, and keeps OK in step
 * with the selection. The file system model fills in the background, so the constructor positions
 * the tree at once and lets a keeper repeat that as rows arrive. Selection is the one source of
 * truth: the user's clicks and setSelectedFolder() both change it, its signal switches OK, and
 * selectedFolder() reads it back.
 */
#include "FolderImportDialog.h"

#include <shared/Locations.h>
#include <shared/widgets/TreeItemKeeper.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTreeView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Both modes read and write this one key, so a choice accepted while importing is also the
// starting choice for watching.
const QString recurseKey = u"folderImportRecurse"_s;

// The tree's search by typed name would take the "/" of a typed path for the file system's root,
// and the next name for one of the folders shown, and select it: the keys of a typed path, up
// to a pause as long as the search's own, choose nothing.
class FolderTreeView final : public QTreeView
{
public:
    using QTreeView::QTreeView;

    // With an interval of 400 ms, typing "/ho" quickly does this: "/" starts the timer, "h" and
    // "o" each fall within 400 ms of the key before, are dropped and restart it. A letter typed
    // after a longer pause is searched for again.
    void keyboardSearch(const QString &search) override
    {
        // The validity check comes first because elapsed() means nothing on a timer that was not
        // started.
        const bool inPath = m_pathTyped.isValid()
            && m_pathTyped.elapsed() < QApplication::keyboardInputInterval();
        if (inPath || search.contains(u'/') || search.contains(u'\\')) {
            m_pathTyped.start();
            return;
        }
        m_pathTyped.invalidate();
        QTreeView::keyboardSearch(search);
    }

private:
    // Runs from the last key of a typed path; invalid while no path is being typed.
    QElapsedTimer m_pathTyped;
};

} // namespace

FolderImportDialog::FolderImportDialog(QWidget *parent, Mode mode)
    : QDialog(parent)
    , m_label(new QLabel(tr("Select the folder you would like to import:"), this))
    , m_folderListView(new FolderTreeView(this))
    , m_importSubfolders(new QCheckBox(tr("Also import from subfolders"), this))
    , m_folderModel(new QFileSystemModel(this))
{
    setObjectName(u"FolderImportDialogClass"_s);
    setWindowTitle(tr("Add Folder"));
    resize(673, 371);
    m_label->setObjectName(u"label"_s);
    m_folderListView->setObjectName(u"folderListView"_s);
    m_importSubfolders->setObjectName(u"cbImportSubfolders"_s);
    // Serves as the default further down, where the stored choice is read, for as long as none has
    // been stored.
    m_importSubfolders->setChecked(true);
    auto *buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttonBox->setObjectName(u"buttonBox"_s);
    m_okButton = buttonBox->button(QDialogButtonBox::Ok);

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

    // The mode changes the wording only and is not kept; the selection and the stored choice work
    // alike in both.
    if (mode == WatchMode) {
        setWindowTitle(tr("Watch Folders"));
        m_label->setText(
            tr("New documents in the selected folder will be added to Quillery automatically."));
        m_importSubfolders->setText(tr("Also watch subfolders"));
    }
    setWindowFlags(windowFlags() | Qt::WindowSystemMenuHint);

    m_folderListView->setModel(m_folderModel);
    // Without QDir::Files no file becomes a row, so whatever is selected is a folder. Hidden
    // folders do not appear either, since QDir::Hidden is not given.
    m_folderModel->setFilter(
        QDir::AllDirs | QDir::Drives | QDir::NoSymLinks | QDir::NoDotAndDotDot);
    // The empty path stands for the whole file system, with all drives where the platform has
    // them; setting it also makes the model start reading.
    m_folderModel->setRootPath(QString());
    // The tree makes its first row current when it gets the focus, without selecting it: only a
    // folder the user selected counts as chosen.
    m_okButton->setEnabled(false);
    // Has to follow setModel(), which gives the view the selection model used here.
    connect(m_folderListView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        [this] { m_okButton->setEnabled(!selectedFolder().isEmpty()); });
    m_folderListView->setColumnWidth(0, 325);
    // Columns 1 to 3 of the file system model are size, type and date; the name in column 0 stays.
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
        // New rows and sorting both move the folder in the tree, so either signal has it shown
        // again. The keeper's function looks the index up by path each time instead of holding one
        // that may be outdated.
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
    // A selected row can yield one index per column; they all belong to the same folder, so the
    // first will do.
    const QModelIndexList selected = m_folderListView->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? QString() : m_folderModel->filePath(selected.constFirst());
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
    // Selects as well as making current, replacing an earlier selection: a folder that is merely
    // current would leave OK disabled and selectedFolder() empty.
    m_folderListView->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    return true;
}

void FolderImportDialog::saveState()
{
    QSettings settings;
    settings.setValue(recurseKey, m_importSubfolders->checkState() == Qt::Checked);
}
