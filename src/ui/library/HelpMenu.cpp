/*
 * Builds the menu once in the constructor, in the order the user sees it, and wires each entry
 * either to a slot here or straight to one of the class's signals. The slots for web pages all end
 * in openPage(). The preview choice lives in the global settings, not in a member: the opt-in
 * entry's text is derived from the stored channel, so it has to be refreshed after that channel
 * changes.
 */
#include "HelpMenu.h"

#include <shared/GlobalSettings.h>
#include <shared/LinkHandler.h>
#include <shared/Settings.h>
#include <ui/dialogs/AboutDialog.h>

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QUrl>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

const QString website = u"https://www.quillery.org"_s;
const QString feedbackSite = u"https://feedback.quillery.org"_s;

void openPage(const QString &address)
{
    LinkHandler::openUrl(QUrl(address), LinkHandler::HelpMenuAction);
}

} // namespace

const QString HelpMenu::PreviewChannel = u"preview"_s;

HelpMenu::HelpMenu(QMenu *menu, QWidget *window)
    : QObject(window)
    , m_window(window)
{
    // The object name stays the same in every language while the text is translated; the entry
    // belongs to menu.
    const auto add = [this, menu](const char *objectName, const QString &text) {
        QAction *entry = menu->addAction(text);
        entry->setObjectName(QString::fromLatin1(objectName));
        return entry;
    };
    connect(add("helpGuidesAction", tr("Help Guides")), &QAction::triggered, this,
        &HelpMenu::openHelpGuides);
    connect(add("showWelcomeScreenAction", tr("Show the Welcome Screen")), &QAction::triggered,
        this, &HelpMenu::showQuickstart);
    menu->addSeparator();
    connect(add("websiteAction", tr("Quillery Website")), &QAction::triggered, this,
        &HelpMenu::openQuilleryWebsite);
    connect(add("supportAction", tr("Support")), &QAction::triggered, this, &HelpMenu::openSupport);
    connect(add("feedbackAction", tr("Request Features or Bug Fixes")), &QAction::triggered, this,
        &HelpMenu::openFeedback);

    // addMenu() and addAction() do not take ownership of an existing object, so the submenu is
    // owned through its parent, menu.
    auto *updates = new QMenu(tr("Check for Updates"), menu);
    updates->setObjectName(u"checkForUpdatesMenu"_s);
    updates->menuAction()->setObjectName(u"checkForUpdatesMenuAction"_s);
    QAction *checkNow = updates->addAction(tr("Check Now"));
    checkNow->setObjectName(u"checkNowAction"_s);
    connect(checkNow, &QAction::triggered, this, &HelpMenu::checkForUpdates);
    // Has to exist before updatePreviewOptInLabel() below, which dereferences it. It is owned by
    // this object, not by the submenu.
    m_previewOptIn = new QAction(this);
    m_previewOptIn->setObjectName(u"previewOptInAction"_s);
    connect(m_previewOptIn, &QAction::triggered, this, &HelpMenu::toggleCheckForPreviewUpdates);
    updatePreviewOptInLabel();
    updates->addAction(m_previewOptIn);
    menu->addMenu(updates);
    menu->addSeparator();

    connect(add("createBackupAction", tr("Create Backup...")), &QAction::triggered, this,
        &HelpMenu::createBackup);
    m_restoreBackupMenu = menu->addMenu(tr("Restore backup"));
    m_restoreBackupMenu->setObjectName(u"restoreBackupMenu"_s);
    m_restoreBackupMenu->menuAction()->setObjectName(u"restoreBackupMenuAction"_s);
    menu->addSeparator();
    connect(add("resetAction", tr("Reset Quillery Desktop")), &QAction::triggered, this,
        &HelpMenu::showResetDialog);
    menu->addSeparator();
    connect(add("aboutAction", tr("About Quillery Desktop")), &QAction::triggered, this,
        &HelpMenu::showAbout);
}

bool HelpMenu::isPreviewReleaseCheckEnabled()
{
    // Any stored text but the exact, case-sensitive "preview" counts as opted out, an empty one
    // included.
    return Settings::global()->value(Settings::General_UpdateChannel).toString() == PreviewChannel;
}

void HelpMenu::updatePreviewOptInLabel()
{
    m_previewOptIn->setText(isPreviewReleaseCheckEnabled() ? tr("Opt-out of Experimental Releases")
                                                           : tr("Opt-in to Experimental Releases"));
}

void HelpMenu::toggleCheckForPreviewUpdates()
{
    // The stable channel is stored as no channel at all.
    if (isPreviewReleaseCheckEnabled())
        Settings::global()->remove(Settings::General_UpdateChannel);
    else
        Settings::global()->setValue(Settings::General_UpdateChannel, PreviewChannel);
    // Reads the setting back, so it must follow the write above; the signal comes last so that a
    // directly connected receiver finds the new channel in place.
    updatePreviewOptInLabel();
    Q_EMIT checkForUpdates();
}

void HelpMenu::openHelpGuides()
{
    // website ends without a slash, so the appended path begins with one.
    openPage(website + u"/r/desktop-guides"_s);
}

void HelpMenu::openQuilleryWebsite()
{
    openPage(website);
}

void HelpMenu::openSupport()
{
    openPage(website + u"/r/desktop-support"_s);
}

void HelpMenu::openFeedback()
{
    openPage(feedbackSite);
}

void HelpMenu::showAbout()
{
    AboutDialog::showAboutDialog(m_window);
}
