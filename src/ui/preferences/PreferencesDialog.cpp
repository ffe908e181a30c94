#include "PreferencesDialog.h"

#include <shared/GenericLinkHandler.h>
#include <shared/Platform.h>

#include <QDialogButtonBox>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

enum Page { General, DocumentDetails, FileOrganizer, WatchedFolders, Bibtex, Zotero, Connection };

} // namespace

PreferencesDialog::PreferencesDialog(FolderManagerImport *importer, ServiceScheduler *scheduler,
    Organizer *organizer, EventLog *eventLog, QWidget *parent)
    : QDialog(parent)
    , m_organizer(organizer)
{
    Q_UNUSED(importer)
    Q_UNUSED(scheduler)
    Q_UNUSED(eventLog)
    setObjectName(u"PreferencesDialogClass"_s);
    resize(700, 519);
    setWindowTitle(
        Platform::operatingSystem() == Platform::Mac ? tr("Preferences") : tr("Options"));
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(6);
    m_tabWidget = new QTabWidget(this);
    m_tabWidget->setObjectName(u"tabWidget"_s);
    const struct
    {
        const char *objectName;
        QString title;
    } pages[] = {
        { "tabGeneral", tr("General") },
        { "tabDocumentDetails", tr("Document Details") },
        { "tabOrganizer", tr("File Organizer") },
        { "tabWatchedFolders", tr("Watched Folders") },
        { "tabBibtex", tr("BibTeX") },
        { "tabZotero", tr("Zotero") },
        { "tabConnection", tr("Connection") },
    };
    for (const auto &page : pages) {
        auto *widget = new QWidget(m_tabWidget);
        widget->setObjectName(QString::fromLatin1(page.objectName));
        auto *pageLayout = new QVBoxLayout(widget);
        auto *placeholder = new QLabel(tr("These settings are not available yet."), widget);
        placeholder->setAlignment(Qt::AlignCenter);
        pageLayout->addWidget(placeholder);
        m_tabWidget->addTab(widget, page.title);
    }
    layout->addWidget(m_tabWidget);
    m_buttonBox = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, this);
    m_buttonBox->setObjectName(u"buttonBox"_s);
    layout->addWidget(m_buttonBox);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &PreferencesDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(this, &QDialog::accepted, this, &PreferencesDialog::saveSettings);
    connect(m_buttonBox->button(QDialogButtonBox::Apply), &QPushButton::clicked, this,
        &PreferencesDialog::saveSettings);
    connect(this, &PreferencesDialog::changesSaved, this, &PreferencesDialog::hideAcceptedDialog);
    reloadSettings();
}

PreferencesDialog::~PreferencesDialog() = default;

void PreferencesDialog::addLinkHandler(GenericLinkHandler *handler)
{
    if (handler && !m_linkHandlers.contains(handler))
        m_linkHandlers.append(handler);
}

void PreferencesDialog::setOrganizer(Organizer *organizer)
{
    m_organizer = organizer;
}

void PreferencesDialog::selectType(Document::Type type)
{
    m_selectedType = type;
}

void PreferencesDialog::selectTab(Tab tab)
{
    static const QHash<int, Page> pageOfTab = {
        { GeneralTab, General },
        { AccountDetailsTab, General },
        { ProxySettingsTab, Connection },
        { FolderMonitoringTab, WatchedFolders },
        { MetadataFieldsTab, DocumentDetails },
        { ZoteroSettingsTab, Zotero },
        { BibtexSettingsTab, Bibtex },
    };
    const auto page = pageOfTab.constFind(int(tab));
    if (page != pageOfTab.cend())
        m_tabWidget->setCurrentIndex(*page);
}

bool PreferencesDialog::hasChanges() const
{
    return false;
}

void PreferencesDialog::reloadSettings()
{
    m_buttonBox->button(QDialogButtonBox::Apply)->setEnabled(hasChanges());
}

// Only QDialog::accepted() here: the dialog hides once the save is complete.
void PreferencesDialog::accept()
{
    m_closeAfterSave = true;
    Q_EMIT accepted();
}

void PreferencesDialog::saveSettings()
{
    if (!hasChanges())
        Q_EMIT changesSaved();
    m_buttonBox->button(QDialogButtonBox::Apply)->setEnabled(hasChanges());
}

void PreferencesDialog::hideAcceptedDialog()
{
    if (!m_closeAfterSave)
        return;
    m_closeAfterSave = false;
    setResult(QDialog::Accepted);
    hide();
}
