/*
 * Edits two stored values, the import switch and the database path, through a checkable group box,
 * a path field and a file chooser. The constructor only builds the widgets; initialise() fills and
 * then connects them, so edits are noticed only after it has run. Typed and chosen paths and
 * clicks on the box arrive in changed(), which sets m_modified and emits formChanged().
 * saveSettings() tests the file while the import is on, switches the box off if the test fails,
 * and stores both values in either case.
 */
#include "ZoteroCiteULikeForm.h"

#include <importExport/zotero/ZoteroImportPlugin.h>
#include <shared/DesktopServices.h>
#include <shared/GlobalSettings.h>
#include <shared/Locations.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QUrl>

using namespace Qt::StringLiterals;

ZoteroCiteULikeForm::ZoteroCiteULikeForm(FolderManagerImport *importer, QWidget *parent)
    : QWidget(parent)
    , m_importer(importer)
{
    setObjectName(u"ZoteroCiteULikeForm"_s);
    resize(673, 389);
    auto *layout = new QGridLayout(this);
    layout->setObjectName(u"gridLayout_2"_s);
    layout->setContentsMargins(11, 11, 11, 11);
    m_zoteroSync = new QGroupBox(tr("Zotero integration"), this);
    m_zoteroSync->setObjectName(u"zoteroSync"_s);
    m_zoteroSync->setFlat(true);
    m_zoteroSync->setCheckable(true);
    // A checkable group box starts checked, so it is switched off until loadSettings() sets the
    // stored state.
    m_zoteroSync->setChecked(false);
    auto *groupLayout = new QGridLayout(m_zoteroSync);
    groupLayout->setObjectName(u"gridLayout"_s);
    groupLayout->setContentsMargins(11, 11, 11, 11);
    m_zoteroLabel = new QLabel(
        tr("Locate your Zotero sqlite database to enable continuous Zotero import:"), m_zoteroSync);
    m_zoteroLabel->setObjectName(u"zoteroLabel"_s);
    m_zoteroPath = new QLineEdit(m_zoteroSync);
    m_zoteroPath->setObjectName(u"zoteroPath"_s);
    m_browseZoteroFile = new QPushButton(tr("Browse..."), m_zoteroSync);
    m_browseZoteroFile->setObjectName(u"browseZoteroFile"_s);
    groupLayout->addWidget(m_zoteroLabel, 0, 0);
    groupLayout->addWidget(m_zoteroPath, 1, 0);
    groupLayout->addWidget(m_browseZoteroFile, 1, 1);
    layout->addWidget(m_zoteroSync, 0, 0);
    layout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 1, 0);
}

ZoteroCiteULikeForm::~ZoteroCiteULikeForm() = default;

void ZoteroCiteULikeForm::initialise()
{
    // Called each time the page is shown: a later call would throw the user's edits away.
    if (m_initialised)
        return;
    // Loaded before the connections below, so that filling the fields emits no formChanged().
    loadSettings();
    const bool editable = !Locations::portableMode();
    for (QWidget *widget :
        { static_cast<QWidget *>(m_zoteroSync), static_cast<QWidget *>(m_zoteroPath),
            static_cast<QWidget *>(m_browseZoteroFile), static_cast<QWidget *>(m_zoteroLabel) })
        widget->setEnabled(editable);
    connect(m_zoteroPath, &QLineEdit::textChanged, this, &ZoteroCiteULikeForm::changed);
    // Unlike toggled(), clicked() does not follow setChecked(), so switching the box off in
    // saveSettings() is no edit. textChanged() above does follow setText(), which makes a file
    // chosen in selectZoteroFile() count as one.
    connect(m_zoteroSync, &QGroupBox::clicked, this, &ZoteroCiteULikeForm::changed);
    connect(
        m_browseZoteroFile, &QPushButton::clicked, this, &ZoteroCiteULikeForm::selectZoteroFile);
    m_initialised = true;
}

void ZoteroCiteULikeForm::loadSettings()
{
    Settings *settings = Settings::global();
    QString path = settings->value(Settings::Zotero_SqliteFilePath).toString();
    // A proposal only: stored when the page is saved.
    if (path.isEmpty())
        path = ZoteroImportPlugin::findZoteroDatabase();
    // On a reload after initialise() a differing text runs changed() from here, so m_modified has
    // to be cleared after it.
    m_zoteroPath->setText(QDir::toNativeSeparators(path));
    m_zoteroSync->setChecked(settings->value(Settings::Zotero_SyncEnabled).toBool());
    // Filling the fields is no edit.
    m_modified = false;
}

bool ZoteroCiteULikeForm::saveSettings()
{
    bool ok = true;
    bool readable = true;
    if (m_zoteroSync->isChecked()) {
        const QString path = m_zoteroPath->text();
        // Declared outside the branches below, so the open file outlives the plugin that is handed
        // its address.
        QFile database(path);
        // Opening comes last, so only an existing regular file is tried; it then stays open for
        // isDatabaseSupported().
        if (path.isEmpty() || !QFileInfo(path).isFile() || !database.open(QIODevice::ReadOnly)) {
            warn(tr("Selected Zotero file is not readable"));
            m_zoteroSync->setChecked(false);
            readable = false;
        } else {
            ZoteroImportPlugin plugin;
            if (!plugin.isDatabaseSupported(&database)) {
                const int status = plugin.getErrorStatus();
                // A positive status is shown as the database's version, so 120 reads "Database
                // version 120"; zero or a negative one is shown as an error status.
                if (status > 0) {
                    warn(tr("The selected file was created by a version of Zotero which is not "
                            "currently supported (Database version %1).")
                             .arg(status));
                } else {
                    warn(tr("There was a problem reading the Zotero database file.\n"
                            "Please, report to Quillery at %1 including the error status %2.")
                             .arg(u"support@quillery.com"_s)
                             .arg(status));
                }
                m_zoteroSync->setChecked(false);
                ok = false;
            }
            plugin.closeDatabase();
        }
    }
    Settings *settings = Settings::global();
    // Reached after a failed test too: the path is kept, and the box, unchecked by then, stores
    // the import as off. If the import was off from the start, the path is stored untested and the
    // result is true.
    settings->setValue(Settings::Zotero_SqliteFilePath, m_zoteroPath->text());
    settings->setValue(Settings::Zotero_SyncEnabled, m_zoteroSync->isChecked());
    m_modified = false;
    Q_EMIT formChanged();
    return ok && readable;
}

void ZoteroCiteULikeForm::changed()
{
    m_modified = true;
    Q_EMIT formChanged();
}

void ZoteroCiteULikeForm::selectZoteroFile()
{
    const QString file = QFileDialog::getOpenFileName(this, tr("Select zotero.sqlite file"),
        m_zoteroPath->text(), tr("Zotero file (zotero.sqlite)"));
    // A cancelled dialog returns an empty string and leaves the field as it was.
    if (!file.isEmpty())
        m_zoteroPath->setText(QDir::toNativeSeparators(file));
}

void ZoteroCiteULikeForm::openUrl(const QString &link)
{
    DesktopServices::openUrl(QUrl(link));
}

void ZoteroCiteULikeForm::warn(const QString &text)
{
    QMessageBox::warning(this, tr("Quillery Desktop"), text, QMessageBox::Ok);
}
