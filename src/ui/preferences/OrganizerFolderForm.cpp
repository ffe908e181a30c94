#include "OrganizerFolderForm.h"

#include <organizer/Organizer.h>

#include <shared/DesktopServices.h>
#include <shared/Locations.h>
#include <shared/Platform.h>

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

struct OrganizerFolderForm::Form
{
    QLabel *label = nullptr;
    QLineEdit *storageLocationEdit = nullptr;
    QPushButton *storageLocationButton = nullptr;
    QPushButton *tidyButton = nullptr;
    QLabel *openFolderLink = nullptr;

    void setupUi(QWidget *form)
    {
        form->setObjectName(u"OrganizerFolderFormClass"_s);
        form->setWindowTitle(u"Form"_s);
        form->resize(572, 68);
        auto *layout = new QVBoxLayout(form); // owned by form
        layout->setObjectName(u"verticalLayout"_s);
        auto *row = new QHBoxLayout; // owned by layout
        row->setObjectName(u"horizontalLayout"_s);
        layout->addLayout(row);
        label = new QLabel(form); // owned by form
        label->setObjectName(u"label_9"_s);
        row->addWidget(label);
        storageLocationEdit = new QLineEdit(form); // owned by form
        storageLocationEdit->setObjectName(u"storageLocationEdit"_s);
        row->addWidget(storageLocationEdit);
        storageLocationButton = new QPushButton(form); // owned by form
        storageLocationButton->setObjectName(u"storageLocationButton"_s);
        row->addWidget(storageLocationButton);
        tidyButton = new QPushButton(form); // owned by form
        tidyButton->setObjectName(u"tidyButton"_s);
        row->addWidget(tidyButton);
        openFolderLink = new QLabel(form); // owned by form
        openFolderLink->setObjectName(u"openFolderLink"_s);
        openFolderLink->setTextFormat(Qt::RichText);
        layout->addWidget(openFolderLink);

        const auto tr = [](const char *text) {
            return QCoreApplication::translate("OrganizerFolderFormClass", text);
        };
        label->setText(tr("Copy files to:"));
        storageLocationButton->setText(tr("Browse..."));
        tidyButton->setText(tr("Tidy Up"));
    }
};

OrganizerFolderForm::OrganizerFolderForm(QWidget *parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Form>())
{
    m_ui->setupUi(this);
    connect(m_ui->storageLocationButton, &QPushButton::clicked, this,
        &OrganizerFolderForm::selectFolder);
    connect(m_ui->storageLocationEdit, &QLineEdit::textChanged, this,
        &OrganizerFolderForm::folderUpdated);
    connect(m_ui->storageLocationEdit, &QLineEdit::textChanged, this,
        &OrganizerFolderForm::markAsChanged);
    connect(m_ui->storageLocationEdit, &QLineEdit::editingFinished, this,
        &OrganizerFolderForm::normalisePath);
    connect(m_ui->tidyButton, &QPushButton::clicked, this, &OrganizerFolderForm::tidyButtonClicked);
    if (Locations::portableMode()) {
        m_ui->storageLocationEdit->setEnabled(false);
        m_ui->storageLocationButton->setEnabled(false);
    }
    connect(m_ui->openFolderLink, &QLabel::linkActivated, this, &OrganizerFolderForm::openFolder);
    updateOpenFolderLink();
    m_ui->tidyButton->setEnabled(false);
}

OrganizerFolderForm::~OrganizerFolderForm() = default;

QLineEdit *OrganizerFolderForm::locationEdit() const
{
    return m_ui->storageLocationEdit;
}

QPushButton *OrganizerFolderForm::tidyButton() const
{
    return m_ui->tidyButton;
}

QString OrganizerFolderForm::currentPath() const
{
    const QString typed = QDir::fromNativeSeparators(m_ui->storageLocationEdit->text());
    if (typed.isEmpty())
        return QString();
    // A relative folder is the one the organiser files into, as the page shows it when loaded.
    return QDir::cleanPath(Locations::absoluteFromApplicationDirectory(typed));
}

void OrganizerFolderForm::normalisePath()
{
    const QString path = QDir::toNativeSeparators(currentPath());
    if (m_ui->storageLocationEdit->text() != path)
        m_ui->storageLocationEdit->setText(path);
}

void OrganizerFolderForm::markAsChanged()
{
    m_changed = true;
    m_ui->tidyButton->setEnabled(false);
    Q_EMIT formChanged();
}

void OrganizerFolderForm::setChanged(bool changed)
{
    m_changed = changed;
    m_ui->tidyButton->setEnabled(m_filingEnabled && !m_changed);
}

void OrganizerFolderForm::loadSettings(Organizer *organizer)
{
    if (!organizer)
        return;
    m_filingEnabled = organizer->copyToCollectionEnabled();
    QString location = organizer->organizerLocation();
    if (location.isEmpty())
        location = Organizer::defaultOrganizerLocation();
    const QString absolute = Locations::absoluteFromApplicationDirectory(location);
    m_ui->storageLocationEdit->setText(QDir::toNativeSeparators(absolute));
    normalisePath();
    setChanged(false);
}

void OrganizerFolderForm::saveSettings(Organizer *organizer)
{
    if (!organizer)
        return;
    normalisePath();
    // An emptied field stands for the folder the page shows when none is stored; stored empty,
    // it would leave filing on with nowhere to file.
    QString path = currentPath();
    if (path.isEmpty())
        path = QDir::cleanPath(Organizer::defaultOrganizerLocation());
    if (Locations::portableMode())
        organizer->setOrganizerLocation(
            QDir(QCoreApplication::applicationDirPath()).relativeFilePath(path));
    else
        organizer->setOrganizerLocation(path);
    setChanged(false);
    Q_EMIT formChanged();
}

void OrganizerFolderForm::selectFolder()
{
    const QString folder = QFileDialog::getExistingDirectory(this,
        tr("Select Quillery Documents Folder"), Locations::documentsLocation(),
        QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    if (folder.isEmpty())
        return;
    // Setting the text marks the form changed and tells the folder example.
    m_ui->storageLocationEdit->setText(QDir::toNativeSeparators(folder));
    markAsChanged();
}

void OrganizerFolderForm::openFolder()
{
    // The link's own target is not used: the folder is always the one in the field.
    DesktopServices::openConfirmedUrl(QUrl::fromLocalFile(currentPath()));
}

void OrganizerFolderForm::updateOpenFolderLink()
{
    QString text;
    switch (Platform::operatingSystem()) {
    case Platform::Windows:
        text = tr("Open folder in Windows Explorer");
        break;
    case Platform::Mac:
        text = tr("View in Finder");
        break;
    default:
        text = tr("View in file browser");
        break;
    }
    if (isEnabled())
        m_ui->openFolderLink->setText(u"<a href=\"quillery://open\">%1</a>"_s.arg(text));
    else
        m_ui->openFolderLink->setText(u"<u>%1</u>"_s.arg(text));
}

bool OrganizerFolderForm::event(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange && m_ui && m_ui->openFolderLink)
        updateOpenFolderLink();
    return QWidget::event(event);
}
