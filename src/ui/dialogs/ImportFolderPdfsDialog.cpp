/*
 * Asks whether the other PDF files of a folder should be imported and reports the answer through
 * the import() signal, sent by both buttons before the dialog closes. setFilesList() fills the
 * model, which feeds the table through a sorting proxy; the model's countChanged() in turn keeps
 * the import button's text and state current. The table starts hidden and is switched on and off
 * by its own button.
 */
#include "ImportFolderPdfsDialog.h"

#include <shared/Platform.h>

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSpacerItem>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

ImportFolderPdfsDialog::ImportFolderPdfsDialog(QWidget *parent)
    : QDialog(parent)
    , m_iconLabel(new QLabel(this))
    , m_mainTextLabel(new QLabel(this))
    , m_dontAskAgainCheckBox(new QCheckBox(this))
    , m_filesTableView(new QTableView(this))
    , m_leadingSpacer(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum))
    , m_showHideFilesButton(new QPushButton(this))
    , m_notNowButton(new QPushButton(this))
    , m_importButton(new QPushButton(this))
{
    setObjectName(u"ImportFolderPdfsDialog"_s);
    resize(599, 816);
    setWindowTitle(tr("Import additional PDFs from folder"));
    setWindowIcon(QIcon(u":/icons/16x16/apps/quillerydesktop.png"_s));

    m_iconLabel->setObjectName(u"iconLabel"_s);
    m_iconLabel->setMaximumSize(48, 48);
    QPixmap icon(u":/icons/48x48/actions/import-pdf.png"_s);
    // A pixmap that could not be loaded is null; the platform's folder icon then takes its place.
    if (icon.isNull())
        icon = style()->standardIcon(QStyle::SP_FileDialogNewFolder).pixmap(48, 48);
    m_iconLabel->setPixmap(icon);
    m_mainTextLabel->setObjectName(u"mainTextLabel"_s);
    // Holds a raw %1 until setFilesList() puts the real question in its place, so that has to be
    // called before the dialog is shown.
    m_mainTextLabel->setText(tr("Would you like to import %1 other PDF files from this folder?"));
    m_dontAskAgainCheckBox->setObjectName(u"dontAskAgainCheckBox"_s);
    m_dontAskAgainCheckBox->setText(tr("Do not ask me about this folder again"));
    m_filesTableView->setObjectName(u"filesTableView"_s);
    m_filesTableView->setMinimumSize(500, 400);
    m_filesTableView->setAlternatingRowColors(true);
    m_filesTableView->setSelectionMode(QAbstractItemView::NoSelection);
    m_filesTableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_showHideFilesButton->setObjectName(u"showHideFilesButton"_s);
    m_showHideFilesButton->setText(tr("Hide Files"));
    m_notNowButton->setObjectName(u"notNowButton"_s);
    m_notNowButton->setText(tr("No Thanks"));
    m_importButton->setObjectName(u"importButton"_s);
    // Stands only until the model first reports a count to filesTableCountChanged().
    m_importButton->setText(tr("Import 9999 Files"));
    m_importButton->setDefault(true);

    auto *outer = new QGridLayout(this);
    outer->setObjectName(u"gridLayout_2"_s);
    auto *column = new QVBoxLayout;
    column->setObjectName(u"verticalLayout"_s);
    auto *head = new QGridLayout;
    head->setObjectName(u"gridLayout"_s);
    head->addWidget(m_iconLabel, 0, 0);
    auto *texts = new QVBoxLayout;
    texts->setObjectName(u"textVerticalLayout"_s);
    texts->addWidget(m_mainTextLabel);
    texts->addWidget(m_dontAskAgainCheckBox);
    head->addLayout(texts, 0, 1);
    head->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 2);
    column->addLayout(head);
    column->addWidget(m_filesTableView);
    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(u"buttonsHorizontalLayout"_s);
    buttons->addItem(m_leadingSpacer);
    buttons->addWidget(m_showHideFilesButton);
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    buttons->addWidget(m_notNowButton);
    buttons->addWidget(m_importButton);
    column->addLayout(buttons);
    outer->addLayout(column, 0, 0);

    setWindowModality(Qt::ApplicationModal);
    // Also replaces the "Hide Files" text set above, as the table starts out hidden.
    setFilesTableVisibility(false);
    // Ties the window to its layout's size hint: it grows when the table appears, shrinks when it
    // goes, and cannot be resized by hand. The size given to resize() above does not last.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    auto *sorter = new QSortFilterProxyModel(this);
    // Sorting compares what the model returns for Qt::UserRole, not the displayed text; as text,
    // "10" would come before "9".
    sorter->setSortRole(Qt::UserRole);
    sorter->setSourceModel(&m_filesModel);
    m_filesTableView->setModel(sorter);
    m_filesTableView->setSortingEnabled(true);
    m_filesTableView->verticalHeader()->hide();
    // Needs the model in place, because modes can only be set for columns the header already has.
    applyColumnSizes();
    m_filesTableView->sortByColumn(0, Qt::AscendingOrder);
    m_filesTableView->setShowGrid(false);

    connect(
        m_importButton, &QPushButton::clicked, this, &ImportFolderPdfsDialog::importButtonClicked);
    connect(
        m_notNowButton, &QPushButton::clicked, this, &ImportFolderPdfsDialog::notNowButtonClicked);
    connect(m_showHideFilesButton, &QPushButton::clicked, this,
        &ImportFolderPdfsDialog::toggleFilesTableVisibility);
    connect(&m_filesModel, &ImportFilesModel::countChanged, this,
        &ImportFolderPdfsDialog::filesTableCountChanged);
}

// Here model() is the proxy, not m_filesModel, so nothing held by value is deleted. The body runs
// before the members are destroyed, and the child widgets go later still, in the base class.
ImportFolderPdfsDialog::~ImportFolderPdfsDialog()
{
    // The table's proxy goes with the dialog's children, after the model held by value would.
    delete m_filesTableView->model();
}

void ImportFolderPdfsDialog::setFilesList(const QList<QFileInfo> &files)
{
    m_filesModel.setFiles(files);
    const int count = m_filesModel.rowCount();
    // The second argument carries the space as well as the plural: 1 gives "1 other PDF file from
    // this folder", 3 gives "3 other PDF files from this folder".
    m_mainTextLabel->setText(tr("Would you like to import %1 other PDF file%2from this folder?")
                                 .arg(count)
                                 .arg(count <= 1 ? u" "_s : u"s "_s));
    m_filesTableView->resizeRowsToContents();
    m_filesTableView->resizeColumnsToContents();
    // The header forgets its sections' modes when the model resets.
    applyColumnSizes();
}

// Column 1 is as wide as its contents and column 0 takes the rest. Stretching the last section has
// to be off, since it would override the mode of column 1. Called again after each new list.
void ImportFolderPdfsDialog::applyColumnSizes()
{
    QHeaderView *header = m_filesTableView->horizontalHeader();
    header->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    header->setStretchLastSection(false);
}

void ImportFolderPdfsDialog::setFilesTableVisibility(bool visible)
{
    m_filesTableView->setVisible(visible);
    m_showHideFilesButton->setText(visible ? tr("Hide Files") : tr("Show Files"));
    // On a Mac the spacer before the button is as wide as the icon, at most 48 pixels, while the
    // table is hidden, and vanishes while it is shown. A layout does not notice changeSize() on
    // its spacers, hence the invalidate().
    if (Platform::operatingSystem() == Platform::Mac) {
        m_leadingSpacer->changeSize(
            visible ? 0 : m_iconLabel->width(), 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
        layout()->invalidate();
    }
}

void ImportFolderPdfsDialog::toggleFilesTableVisibility()
{
    // isHidden() tells whether the table itself was hidden; isVisible() would also be false
    // whenever the dialog is not on screen.
    setFilesTableVisibility(m_filesTableView->isHidden());
}

// Updates the button alone; the question keeps the row count it got in setFilesList(). With a
// count of 0 there is nothing to import and the button is disabled.
void ImportFolderPdfsDialog::filesTableCountChanged(int count)
{
    if (count == 0)
        m_importButton->setText(tr("Import Files"));
    else if (count == 1)
        m_importButton->setText(tr("Import 1 File"));
    else
        m_importButton->setText(tr("Import %1 Files").arg(count));
    m_importButton->setEnabled(count != 0);
}

void ImportFolderPdfsDialog::notNowButtonClicked()
{
    // The empty list means that nothing is to be imported, yet the signal is still needed to
    // deliver the check box's state. Escape and closing the window go straight to reject() and
    // send no signal.
    Q_EMIT import({}, m_dontAskAgainCheckBox->isChecked());
    reject();
}

void ImportFolderPdfsDialog::importButtonClicked()
{
    // Sent before accept(), so directly connected receivers have the list before the dialog
    // reports that it is finished.
    Q_EMIT import(m_filesModel.filesToImport(), m_dontAskAgainCheckBox->isChecked());
    accept();
}
