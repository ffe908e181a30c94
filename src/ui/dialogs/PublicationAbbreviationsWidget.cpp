/*
 * Shows the abbreviation lists in a table, with a filter above it and the choice of list below,
 * and passes each choice on to the model, the store or the global settings. Entries of the "Cite
 * using" combo box carry a ListType, and changeList() turns the chosen entry into the store's
 * current list or starts the creation of a new one. Entries are added and removed while
 * changeList() cannot hear the combo box; afterwards the entry to use is selected explicitly. Cell
 * edits go through the model and reach the files only with saveChanges().
 */
#include "PublicationAbbreviationsWidget.h"

#include <citationFormat/AbbreviationsModel.h>
#include <data/store/EventUtils.h>
#include <data/store/ServiceScheduler.h>
#include <importExport/BibtexSyncService.h>
#include <localData/AbbreviationsStore.h>
#include <localData/EventLog.h>
#include <quillery/WallClockTimer.h>
#include <shared/GlobalSettings.h>
#include <shared/widgets/MessageDialog.h>
#include <shared/widgets/StretchHeaderView.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Appended to the failures of creating and deleting a list. Made once, before any translation
// is installed, as the support address is the same in every language.
const QString &supportSentence()
{
    static const QString sentence
        = u"Please try again or contact <a href=\"https://www.quillery.org/support/\">support</a> "
          "if the problem continues."_s;
    return sentence;
}

} // namespace

PublicationAbbreviationsWidget::PublicationAbbreviationsWidget(
    AbbreviationsStore *store, ServiceScheduler *scheduler, EventLog *eventLog, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_scheduler(scheduler)
    , m_eventLog(eventLog)
    , m_copyAction(new QAction(tr("Copy"), this))
    , m_editAction(new QAction(tr("Edit"), this))
    , m_contextMenu(new QMenu(this))
{
    supportSentence();
    m_copyAction->setObjectName(u"copyAbbreviationAction"_s);
    m_editAction->setObjectName(u"editAbbreviationAction"_s);
    m_contextMenu->setObjectName(u"abbreviationsContextMenu"_s);
    m_contextMenu->addAction(m_copyAction);
    m_contextMenu->addAction(m_editAction);
    // The connections below dereference the widgets made here, so the form has to exist first.
    buildForm();
    connect(
        m_copyAction, &QAction::triggered, this, &PublicationAbbreviationsWidget::copyToClipboard);
    connect(
        m_editAction, &QAction::triggered, this, &PublicationAbbreviationsWidget::editCurrentItem);

    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_table, &QWidget::customContextMenuRequested, this,
        &PublicationAbbreviationsWidget::showAbbreviationsContextMenu);

    // The model must be there before the filter combo box is connected and filled: the first entry
    // added becomes current and calls filterChanged(), which uses m_model.
    WallClockTimer timer(u"setModel"_s);
    m_model = new AbbreviationsModel(m_store, m_eventLog, this);
    m_table->setModel(m_model);
    timer.update(u"finished"_s);

    connect(m_filterCombo, &QComboBox::currentIndexChanged, this,
        &PublicationAbbreviationsWidget::filterChanged);
    m_filterCombo->addItem(tr("Entire List"), int(AbbreviationsStore::All));
    m_filterCombo->addItem(
        tr("Only Publications in My Library"), int(AbbreviationsStore::OnlyUsedInLibrary));
    m_filterCombo->addItem(
        tr("Only Unabbreviated Publications"), int(AbbreviationsStore::OnlyUnabbreviated));
    // Moves from the first entry, "Entire List", to the library's publications; the signal hands
    // that filter to the model.
    m_filterCombo->setCurrentIndex(
        m_filterCombo->findData(int(AbbreviationsStore::OnlyUsedInLibrary)));

    // Filled before it is connected. The first entry added becomes current, and a connected
    // changeList(0) would replace the store's current list with full names before it is read
    // below.
    fillCiteUsingCombo();
    connect(m_citeUsingCombo, &QComboBox::currentIndexChanged, this,
        &PublicationAbbreviationsWidget::changeList);
    selectListToUse(m_store->currentList());

    connect(m_deleteListButton, &QPushButton::clicked, this,
        &PublicationAbbreviationsWidget::deleteList);

    // Set before the connection, so that showing the stored value does not write it back through
    // the signal.
    m_includePeriodsCheckBox->setChecked(
        Settings::global()->value(Settings::View_CitationStyleIncludePeriods).toBool());
    connect(m_includePeriodsCheckBox, &QCheckBox::stateChanged, this,
        &PublicationAbbreviationsWidget::setIncludePeriods);
    connect(Settings::global(), &Settings::settingChanged, this,
        &PublicationAbbreviationsWidget::globalSettingChanged);
    // The model has not been told the initial state yet, as the check box was set while
    // unconnected.
    setIncludePeriods(m_includePeriodsCheckBox->checkState());

    auto *header = new Quillery::StretchHeaderView(Qt::Horizontal, m_table);
    header->setObjectName(u"publicationAbbreviationsHeader"_s);
    m_table->setHorizontalHeader(header);
    header->setMainAbstractItemView(m_table);
    header->setDynamicResize(true);
    // A third of the width the table has now, not updated on later resizes: 642 pixels would give
    // 214. A width below 3 divides to 0, which qMax raises to 1.
    header->setMinimumSectionSize(qMax(1, m_table->width() / 3));
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

// Saves nothing: edits not yet written by saveChanges() are left with the store, which outlives
// this widget's claim on it. Qt deletes the child widgets, actions and model through their parent.
PublicationAbbreviationsWidget::~PublicationAbbreviationsWidget() = default;

// Creates the widgets and their layout only; the combo boxes stay empty and nothing is connected
// until the constructor goes on.
void PublicationAbbreviationsWidget::buildForm()
{
    setObjectName(u"PublicationAbbreviationsWidget"_s);
    setWindowTitle(u"Form"_s);
    resize(642, 428);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(u"verticalLayout"_s);

    auto *filterRow = new QHBoxLayout;
    filterRow->setObjectName(u"horizontalLayout_2"_s);
    auto *filterLabel = new QLabel(tr("Filter:"), this);
    filterLabel->setObjectName(u"filterLabel"_s);
    filterRow->addWidget(filterLabel);
    m_filterCombo = new QComboBox(this);
    m_filterCombo->setObjectName(u"filterCombo"_s);
    filterRow->addWidget(m_filterCombo);
    filterRow->addStretch();
    layout->addLayout(filterRow);

    m_table = new QTableView(this);
    m_table->setObjectName(u"publicationAbbreviationsTableView"_s);
    m_table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->verticalHeader()->hide();
    layout->addWidget(m_table);

    auto *listRow = new QHBoxLayout;
    listRow->setObjectName(u"horizontalLayout_3"_s);
    auto *citeUsingLabel = new QLabel(tr("Cite using:"), this);
    citeUsingLabel->setObjectName(u"citeUsingLabel"_s);
    listRow->addWidget(citeUsingLabel);
    m_citeUsingCombo = new QComboBox(this);
    m_citeUsingCombo->setObjectName(u"citeUsingCombo"_s);
    listRow->addWidget(m_citeUsingCombo);
    m_deleteListButton = new QPushButton(tr("Delete"), this);
    m_deleteListButton->setObjectName(u"deleteListButton"_s);
    listRow->addWidget(m_deleteListButton);
    listRow->addStretch();
    m_includePeriodsCheckBox = new QCheckBox(tr("Include periods"), this);
    m_includePeriodsCheckBox->setObjectName(u"includePeriodsCheckBox"_s);
    listRow->addWidget(m_includePeriodsCheckBox);
    layout->addLayout(listRow);
}

// Appends to an empty combo box: full names first, then the store's lists, then "New List...".
// With two lists the entries are 0 to 3, and the lists sit at 1 and 2. deleteList() counts on an
// entry above every list, createList() on the last one to insert before.
void PublicationAbbreviationsWidget::fillCiteUsingCombo()
{
    m_citeUsingCombo->addItem(tr("Full Journal Name"), int(UseFullPublicationNames));
    const QStringList names = m_store->listNames();
    for (const QString &name : names) {
        m_citeUsingCombo->addItem(
            name, int(m_store->bundledListExists(name) ? BundledList : UserList));
    }
    m_citeUsingCombo->addItem(tr("New List..."), int(CreateNewList));
}

void PublicationAbbreviationsWidget::setPublicationList(PublicationList *publications)
{
    m_model->setPublicationList(publications);
}

void PublicationAbbreviationsWidget::saveChanges()
{
    // The edits a list file did not take stay in the store, and the next save tries again.
    if (!m_store->saveAllLists()) {
        // A failed save does not end the method: the BibTeX files are still announced below. With
        // no directory known, value(0) yields an empty string for the message.
        MessageDialog::warning(this, tr("Journal Abbreviations Not Saved"),
            tr("Some changes to the journal abbreviations could not be saved. They stay in use "
               "until Quillery closes; check that you may write to the folder \"%1\", then open "
               "and close this dialog again to save them.")
                .arg(QDir::toNativeSeparators(
                    m_store->publicationAbbreviationsDirectories().value(0))));
    }
    // Null when none was given, and also once the scheduler has been destroyed, since m_scheduler
    // is a QPointer.
    if (!m_scheduler)
        return;
    // The automatic BibTeX files carry abbreviations: they are written again with the new ones.
    const QList<DataStoreService *> services = m_scheduler->services();
    // Services are told apart by their class; the first BibTeX service found is the one notified.
    const auto bibtex = std::find_if(services.cbegin(), services.cend(),
        [](DataStoreService *service) { return qobject_cast<BibtexSyncService *>(service); });
    if (bibtex != services.cend())
        m_scheduler->notifySettingsChanged(*bibtex);
}

// An index outside the combo box, such as the -1 that stands for no entry, counts as full names.
// Callers can therefore pass currentIndex() or a failed search straight in.
PublicationAbbreviationsWidget::ListType PublicationAbbreviationsWidget::citeUsingListType(
    int index) const
{
    if (index < 0 || index >= m_citeUsingCombo->count())
        return UseFullPublicationNames;
    return ListType(m_citeUsingCombo->itemData(index).toInt());
}

// Searches by type and not by text, because the text is translated.
int PublicationAbbreviationsWidget::comboIndexUseFullNames() const
{
    for (int i = 0; i < m_citeUsingCombo->count(); ++i) {
        if (citeUsingListType(i) == UseFullPublicationNames)
            return i;
    }
    return -1;
}

// Only entries that are lists are compared. A user list may be called "Full Journal Name", and a
// search by text alone would then stop at the fixed entry 0. Returns -1 when there is no such
// list.
int PublicationAbbreviationsWidget::comboIndexForList(
    const QString &name, Qt::CaseSensitivity sensitivity) const
{
    for (int i = 0; i < m_citeUsingCombo->count(); ++i) {
        const ListType type = citeUsingListType(i);
        if ((type == BundledList || type == UserList)
            && m_citeUsingCombo->itemText(i).compare(name, sensitivity) == 0)
            return i;
    }
    return -1;
}

// Bundled lists and the two fixed entries cannot be deleted. deleteList() does not check the type
// itself, so this has to run after each change of the current entry.
void PublicationAbbreviationsWidget::updateDeleteButton()
{
    m_deleteListButton->setEnabled(citeUsingListType(m_citeUsingCombo->currentIndex()) == UserList);
}

bool PublicationAbbreviationsWidget::validFilename(const QString &name) const
{
    // Needs at least one character, so an empty name is never valid, which askForListName() relies
    // on. The pattern lets spaces through too. A name of 128 characters passes the length test,
    // one of 129 does not.
    static const QRegularExpression allowed(u"^[a-zA-Z0-9 \\-_]+$"_s);
    // The list becomes a file of that name. Where the file system ignores case, a name differing
    // from another list's only in case names its file: the store then refuses to create it.
    return allowed.match(name).hasMatch() && AbbreviationsStore::isValidListName(name)
        && comboIndexForList(name) < 0 && name.size() <= MaximumListNameLength;
}

// Asks until the name is valid or the user cancels; an empty result means cancelled. The name
// starts empty and so invalid, which makes the dialog appear at least once.
QString PublicationAbbreviationsWidget::askForListName()
{
    QString name;
    QString prompt = tr("Enter a name for your list:");
    while (!validFilename(name)) {
        QInputDialog dialog(this);
        dialog.setObjectName(u"newAbbreviationListDialog"_s);
        dialog.setWindowTitle(tr("New List"));
        dialog.setLabelText(prompt);
        dialog.setTextEchoMode(QLineEdit::Normal);
        dialog.setTextValue(QString());
        const bool accepted = dialog.exec() == QDialog::Accepted;
        // Trimmed before it is checked, so " Chemistry " becomes "Chemistry" and is compared with
        // the existing lists in that form.
        name = dialog.textValue().trimmed();
        // Takes effect from the second round: the naming rules are shown only after a name was
        // refused.
        prompt = tr("Enter a name for your list:\n(Names should be unique, only contain letters, "
                    "numbers,\ndashes and underscores and contain a maximum of 128 characters)");
        if (!accepted)
            return {};
    }
    return name;
}

// Shows a list in the combo box and puts it to use; an empty name means full names. A name without
// an entry gives -1, which changeList() treats as full names as well.
void PublicationAbbreviationsWidget::selectListToUse(const QString &name)
{
    const int index = name.isEmpty() ? comboIndexUseFullNames() : comboIndexForList(name);
    {
        // setCurrentIndex() emits nothing if the index stays the same. Blocking the signal and
        // calling changeList() below makes it run exactly once in both cases.
        const QSignalBlocker blocker(m_citeUsingCombo);
        m_citeUsingCombo->setCurrentIndex(index);
    }
    changeList(index);
}

void PublicationAbbreviationsWidget::changeList(int index)
{
    switch (citeUsingListType(index)) {
    case CreateNewList:
        // Leaves before updateDeleteButton(): createList() selects a real entry on each of its
        // paths, which comes back here and updates the button. The store's current list is still
        // the former one while the user is asked.
        createList();
        return;
    case BundledList:
    case UserList:
        m_store->setCurrentList(m_citeUsingCombo->itemText(index));
        break;
    case UseFullPublicationNames:
        m_store->setCurrentList(QString());
        break;
    }
    updateDeleteButton();
}

void PublicationAbbreviationsWidget::createList()
{
    const QString name = askForListName();
    if (name.isEmpty()) {
        // Cancelled: the combo box still shows "New List..." and goes back to the list in use.
        selectListToUse(m_store->currentList());
        return;
    }
    if (!m_model->createList(name)) {
        MessageDialog::warning(this, tr("Unable to create list"),
            tr("There was a problem creating the list '%1'<p>").arg(name.toHtmlEscaped())
                + supportSentence());
        // The list in use stays; the combo box shows it again.
        selectListToUse(m_store->currentList());
        return;
    }
    AbbreviationsEventUtils::recordCreatedList(m_eventLog, name);
    {
        // Inserting before the current entry, "New List...", moves its index and would emit the
        // change. changeList() would then see CreateNewList again and ask for another name.
        const QSignalBlocker blocker(m_citeUsingCombo);
        // The new list goes in just before "New List...": with full names at 0, one list at 1 and
        // "New List..." at 2, it takes 2 and "New List..." moves to 3. Without such an entry it is
        // appended.
        int newListEntry = m_citeUsingCombo->count();
        for (int i = 0; i < m_citeUsingCombo->count(); ++i) {
            if (citeUsingListType(i) == CreateNewList)
                newListEntry = i;
        }
        m_citeUsingCombo->insertItem(newListEntry, name, int(UserList));
    }
    selectListToUse(name);
    m_store->setCurrentList(name);
    updateDeleteButton();
}

// Works on the entry shown, which is a user list whenever the button is enabled. Until the model
// has deleted the list, the combo box and the current list are left as they are.
void PublicationAbbreviationsWidget::deleteList()
{
    const QString name = m_citeUsingCombo->currentText();
    if (MessageDialog::question(this, tr("Delete List"),
            tr("Are you sure you want to delete '%1'?").arg(name.toHtmlEscaped()),
            tr("This action can not be undone."), QMessageBox::Ok | QMessageBox::Cancel)
        != QMessageBox::Ok) {
        return;
    }
    if (!m_model->deleteList(name)) {
        MessageDialog::warning(this, tr("Unable to delete list"),
            tr("There was a problem deleting the list '%1'<p>").arg(name.toHtmlEscaped())
                + supportSentence());
        return;
    }
    AbbreviationsEventUtils::recordDeletedList(m_eventLog, name);
    const int index = comboIndexForList(name);
    {
        // When the current entry is removed, QComboBox picks a neighbour by itself; blocked, that
        // does not reach changeList() yet.
        const QSignalBlocker blocker(m_citeUsingCombo);
        m_citeUsingCombo->removeItem(index);
    }
    // The entry above becomes the one in use, whatever it stands for.
    const int above = qMax(0, index - 1);
    // The combo box may already have settled on this entry, and setting the same index again would
    // emit nothing, leaving the deleted list as the store's current one. Deleting entry 1 gives 0,
    // full names; deleting entry 3 gives the list at 2.
    if (m_citeUsingCombo->currentIndex() == above)
        changeList(above);
    else
        m_citeUsingCombo->setCurrentIndex(above);
}

void PublicationAbbreviationsWidget::filterChanged(int index)
{
    // The combo box reports -1 when no entry is current, and there is no filter to read then.
    if (index < 0)
        return;
    m_model->setFilter(AbbreviationsStore::Filter(m_filterCombo->itemData(index).toInt()));
}

// Takes the int of stateChanged(); a partially checked box would count as off. The model is
// updated first, then the choice is kept in the global settings.
void PublicationAbbreviationsWidget::setIncludePeriods(int checkState)
{
    const bool include = checkState == Qt::Checked;
    m_model->setIncludePeriods(include);
    Settings::global()->setValue(Settings::View_CitationStyleIncludePeriods, include);
}

// Connected to the global settings and not to the check box, so a change of this key made
// elsewhere is logged too. The event log may be null or already destroyed.
void PublicationAbbreviationsWidget::globalSettingChanged(Settings::Key key)
{
    if (key == Settings::View_CitationStyleIncludePeriods && m_eventLog)
        EventUtils::recordSettingChanged(m_eventLog, key);
}

// The position is in the coordinates of the table's viewport, as Qt reports it for scroll areas,
// so it fits indexAt() directly and is mapped to the screen through the viewport.
void PublicationAbbreviationsWidget::showAbbreviationsContextMenu(const QPoint &position)
{
    const QModelIndex index = m_table->indexAt(position);
    if (!index.isValid())
        return;
    // Column 0 offers only Copy.
    m_editAction->setVisible(index.column() != 0);
    m_copyAction->setVisible(true);
    // popup() returns at once. The actions do not receive this index; they read the table's
    // selection and current cell when triggered.
    m_contextMenu->popup(m_table->viewport()->mapToGlobal(position));
}

// The selected cells as text: a row per line, the cells of a row separated by tabs.
void PublicationAbbreviationsWidget::copyToClipboard()
{
    // Without a selection the current cell is copied; without either, the clipboard keeps its
    // content.
    QModelIndexList selected = m_table->selectionModel()->selectedIndexes();
    if (selected.isEmpty() && m_table->currentIndex().isValid())
        selected.append(m_table->currentIndex());
    if (selected.isEmpty())
        return;
    // Model indexes sort by row, then column, so the order of clicking does not matter. Cells
    // (2,1), (0,2) and (0,0) become a first line with columns 0 and 2 and a second line with
    // column 1; skipped rows and columns leave no gap.
    std::sort(selected.begin(), selected.end());
    QMap<int, QStringList> rows;
    for (const QModelIndex &index : std::as_const(selected))
        rows[index.row()].append(index.data(Qt::DisplayRole).toString());
    QStringList lines;
    for (const QStringList &cells : std::as_const(rows))
        lines.append(cells.join(u'\t'));
    QApplication::clipboard()->setText(lines.join(u'\n'));
}

// The current cell is invalid when the table has none, for instance when it has no rows.
void PublicationAbbreviationsWidget::editCurrentItem()
{
    const QModelIndex index = m_table->currentIndex();
    if (index.isValid())
        m_table->edit(index);
}
