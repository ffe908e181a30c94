/*
 * Builds the import question in code and runs it through two states, choosing and busy.
 * setNumberOfDocuments() and setGroups() prepare it before it is shown; a switch of the radio
 * buttons runs refresh(), which sets the mode and prepares the target row for it. OK goes through
 * acceptImport(), which sends out the target from chosenFilter() and turns on the busy strip. The
 * dialog then waits for accept() or a rejection, and onFinished() puts it back into the choosing
 * state for its next use. Changes of the explanation or the strip end in fitToContents(), as the
 * height depends on them.
 */
#include "ImportReferencesDialog.h"

#include <data/records/Folder.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/sidebar/SharedGroup.h>
#include <data/store/DataStore.h>
#include <shared/DebugLog.h>
#include <shared/widgets/Throbber.h>
#include <shared/widgets/ThrobberWidget.h>

#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QColor lightYellow(255, 255, 220);

} // namespace

ImportReferencesDialog::ImportReferencesDialog(QDialog *parent)
    : QDialog(parent)
{
    // The target travels in a queued connection as readily as in a direct one.
    qRegisterMetaType<Filter *>("Filter*");
    setObjectName(u"ImportReferencesDialog"_s);
    resize(350, 242);
    // Equal limits fix the width, so that only the height follows the contents; fitToContents()
    // relies on this.
    setMinimumWidth(350);
    setMaximumWidth(350);
    setWindowTitle(tr("Import References?"));
    // This replaces the window's flags as a whole; the hint keeps the dialog above other programs'
    // windows, such as the word processor's.
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint);

    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(u"verticalLayout"_s);
    m_label = new QLabel(this);
    m_label->setObjectName(u"label"_s);
    m_label->setWordWrap(true);
    layout->addWidget(m_label);

    auto *groupBox = new QGroupBox(tr("Import to:"), this);
    groupBox->setObjectName(u"groupBox"_s);
    auto *radios = new QVBoxLayout(groupBox);
    radios->setObjectName(u"verticalLayout_2"_s);
    m_existingFolderRadio = new QRadioButton(tr("My Library (existing folder)"), groupBox);
    m_existingFolderRadio->setObjectName(u"exisitingFolderRadio"_s);
    m_newFolderRadio = new QRadioButton(tr("My Library (new folder)"), groupBox);
    m_newFolderRadio->setObjectName(u"newFolderRadio"_s);
    m_sharedGroupRadio = new QRadioButton(tr("Shared Group"), groupBox);
    m_sharedGroupRadio->setObjectName(u"sharedGroupRadio"_s);
    radios->addWidget(m_existingFolderRadio);
    radios->addWidget(m_newFolderRadio);
    radios->addWidget(m_sharedGroupRadio);
    layout->addWidget(groupBox);

    auto *targetRow = new QHBoxLayout();
    targetRow->setObjectName(u"horizontalLayout"_s);
    m_importLabel = new QLabel(tr("Import to folder:"), this);
    m_importLabel->setObjectName(u"importLabel"_s);
    m_folderComboBox = new QComboBox(this);
    m_folderComboBox->setObjectName(u"folderComboBox"_s);
    m_folderComboBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_folderLineEdit = new QLineEdit(this);
    m_folderLineEdit->setObjectName(u"folderLineEdit"_s);
    targetRow->addWidget(m_importLabel);
    targetRow->addWidget(m_folderComboBox);
    targetRow->addWidget(m_folderLineEdit);
    layout->addLayout(targetRow);

    m_progressBar = new QWidget(this);
    m_progressBar->setObjectName(u"progressBar"_s);
    // A plain child widget paints no background of its own; without this the yellow would not
    // show.
    m_progressBar->setAutoFillBackground(true);
    QPalette stripPalette = m_progressBar->palette();
    stripPalette.setColor(QPalette::Window, lightYellow);
    stripPalette.setColor(QPalette::Active, QPalette::Base, Qt::white);
    stripPalette.setColor(QPalette::Inactive, QPalette::Base, Qt::white);
    stripPalette.setColor(QPalette::Disabled, QPalette::Base, lightYellow);
    m_progressBar->setPalette(stripPalette);
    auto *stripOuter = new QHBoxLayout(m_progressBar);
    stripOuter->setObjectName(u"horizontalLayout_3"_s);
    auto *stripRow = new QHBoxLayout();
    stripRow->setObjectName(u"progressBarLayout"_s);
    auto *progressLabel = new QLabel(tr("Searching for duplicates..."), m_progressBar);
    progressLabel->setObjectName(u"progressLabel"_s);
    QPalette labelPalette = progressLabel->palette();
    labelPalette.setColor(QPalette::Base, lightYellow);
    labelPalette.setColor(QPalette::Window, lightYellow);
    progressLabel->setPalette(labelPalette);
    m_throbberWidget = new ThrobberWidget(this);
    m_throbberWidget->setObjectName(u"throbberWidget"_s);
    stripRow->addWidget(m_throbberWidget);
    stripRow->addWidget(progressLabel);
    stripRow->addStretch();
    stripOuter->addLayout(stripRow);
    layout->addWidget(m_progressBar);
    layout->addStretch();

    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttonBox->setObjectName(u"buttonBox"_s);
    layout->addWidget(m_buttonBox);

    m_progressBar->hide();
    fitToContents();

    // Radio buttons under one parent exclude one another, so a switch makes two of them emit
    // toggled and refresh() runs twice; it reads the buttons' present state, so the second run
    // gives the same result.
    for (QRadioButton *radio : { m_existingFolderRadio, m_newFolderRadio, m_sharedGroupRadio })
        connect(radio, &QRadioButton::toggled, this, &ImportReferencesDialog::refresh);
    // OK does not close the dialog: it stays busy until the caller accepts it.
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &ImportReferencesDialog::acceptImport);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // finished comes after accept() as well as reject(), so both ways out clear the busy state.
    connect(this, &QDialog::finished, this, &ImportReferencesDialog::onFinished);
    connect(
        m_folderLineEdit, &QLineEdit::textChanged, this, &ImportReferencesDialog::updateOkButton);
}

void ImportReferencesDialog::setNumberOfDocuments(int count)
{
    if (count == 1) {
        m_label->setText(tr("This document contains a reference which isn't in your library.\n\n"
                            "You must import it for Quillery to format your citations."));
    } else {
        m_label->setText(tr("This document contains %1 references which aren't in your "
                            "library.\n\nYou must import them for Quillery to format your "
                            "citations.\n")
                             .arg(count));
    }
    fitToContents();
}

void ImportReferencesDialog::setGroups(const QList<Group *> &groups)
{
    // A first group of another type gives null, which leaves the existing-folder list empty and
    // the new-folder mode without a target.
    m_libraryGroup = groups.isEmpty() ? nullptr : qobject_cast<LibraryGroup *>(groups.first());
    m_sharedGroups.clear();
    for (qsizetype i = 1; i < groups.size(); ++i) {
        if (auto *shared = qobject_cast<SharedGroup *>(groups.at(i)))
            m_sharedGroups.append(shared);
    }
    // A radio button that is already checked emits nothing, so on reuse refresh() has to be called
    // directly, or the combo box would keep the previous groups.
    m_existingFolderRadio->setChecked(true);
    refresh();
}

void ImportReferencesDialog::refresh()
{
    if (m_existingFolderRadio->isChecked())
        m_importMode = ExistingFolderMode;
    else if (m_newFolderRadio->isChecked())
        m_importMode = NewFolderMode;
    else
        m_importMode = SharedGroupMode;

    m_folderComboBox->setVisible(m_importMode != NewFolderMode);
    m_folderLineEdit->setVisible(m_importMode == NewFolderMode);
    switch (m_importMode) {
    case ExistingFolderMode:
        m_importLabel->setText(tr("Import to:"));
        // The box may still hold the other mode's entries, and chosenFilter() takes whatever is
        // current.
        m_folderComboBox->clear();
        if (m_libraryGroup) {
            // The library's own name, as the sidebar shows it, is not translated here.
            m_folderComboBox->addItem(
                u"My Library"_s, QVariant::fromValue<QObject *>(m_libraryGroup.data()));
            const QList<Folder *> folders = m_libraryGroup->topLevelFolders();
            for (Folder *folder : folders)
                m_folderComboBox->addItem(folder->name(), QVariant::fromValue<QObject *>(folder));
        }
        break;
    case NewFolderMode:
        m_importLabel->setText(tr("Import to folder:"));
        // Each switch to this mode puts the default name back, in place of a name typed earlier;
        // selected and focused, it is overwritten by typing.
        m_folderLineEdit->setText(tr("New Folder"));
        m_folderLineEdit->selectAll();
        m_folderLineEdit->setFocus();
        break;
    default:
        m_importLabel->setText(tr("Import to shared group:"));
        m_folderComboBox->clear();
        for (const QPointer<SharedGroup> &group : std::as_const(m_sharedGroups)) {
            if (group)
                m_folderComboBox->addItem(group->name(), QVariant::fromValue<QObject *>(group));
        }
        break;
    }
    // The mode may have changed without any change of the text, so textChanged alone is not
    // enough.
    updateOkButton();
}

// A new folder needs a name.
void ImportReferencesDialog::updateOkButton()
{
    // Spaces alone count as blank, by the same trimming chosenFilter() applies to the name.
    if (QPushButton *ok = m_buttonBox->button(QDialogButtonBox::Ok))
        ok->setEnabled(
            m_importMode != NewFolderMode || !m_folderLineEdit->text().trimmed().isEmpty());
}

Filter *ImportReferencesDialog::chosenFilter()
{
    switch (m_importMode) {
    case ExistingFolderMode:
    case SharedGroupMode:
        if (m_folderComboBox->count() == 0)
            return nullptr;
        // The items were stored as QObject pointers, so they are read as that type and then cast
        // to Filter.
        return qobject_cast<Filter *>(m_folderComboBox->currentData().value<QObject *>());
    case NewFolderMode: {
        // A repeated call gets the same folder instead of a second one with the same name.
        if (m_createdFolder)
            return m_createdFolder;
        const QString name = m_folderLineEdit->text().trimmed();
        if (name.isEmpty() || !m_libraryGroup)
            return nullptr;
        DataStore *store = m_libraryGroup->dataStore();
        Folder *folder = nullptr;
        {
            // The inner block ends the transaction object before the folder is remembered, logged
            // and returned.
            const DataStore::Transaction transaction(store);
            folder = new Folder(name, m_libraryGroup, m_libraryGroup, store); // owned by the group
            m_libraryGroup->addFolder(folder);
        }
        m_createdFolder = folder;
        LOG_STANDARD << "created folder for cited references" << folder->name();
        return folder;
    }
    default:
        return nullptr;
    }
}

void ImportReferencesDialog::acceptImport()
{
    // Forgetting the folder of an earlier confirmation makes chosenFilter() create one for this
    // OK; it must come before the call.
    m_createdFolder = nullptr;
    Q_EMIT importConfirmed(chosenFilter());
    // The busy state is set after the signal, so accept() has to come after this method has
    // returned; otherwise the strip would stay on and the buttons off.
    m_throbberWidget->throbber()->start();
    m_progressBar->show();
    // A second OK during the search would send out a second target.
    m_buttonBox->setEnabled(false);
    fitToContents();
}

void ImportReferencesDialog::onFinished(int)
{
    m_throbberWidget->throbber()->stop();
    m_progressBar->hide();
    m_buttonBox->setEnabled(true);
    // Only the pointer is dropped; the folder stays with its group.
    m_createdFolder = nullptr;
    fitToContents();
}

void ImportReferencesDialog::fitToContents()
{
    adjustSize();
    // The explanation wraps at the dialog's fixed width, narrower than the width its text would
    // take on one line: the height is the one its lines need at that width, or the rows below
    // it are squeezed.
    QLayout *box = layout();
    // The wrapped label makes the layout's height depend on its width. If the layout needs 300 at
    // width 350 and the minimum hint is 242, the dialog becomes 350 by 300.
    if (box && box->hasHeightForWidth())
        resize(width(), std::max(box->totalHeightForWidth(width()), minimumSizeHint().height()));
}

void ImportReferencesDialog::closeEvent(QCloseEvent *event)
{
    // The title bar's close button therefore does nothing, where QDialog's own handler would
    // reject. Cancel, Escape and accept() do not depend on this handler.
    event->ignore();
}

void ImportReferencesDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    raise();
    activateWindow();
}
