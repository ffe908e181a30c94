/*
 * Answers a yes/no question by writing the Zotero sync settings persistently and then handing over
 * to the plain choice step. Both answers set the same flag, which canContinue() reports.
 */
#include "OnBoardingSubStepSyncChoice.h"

#include <importExport/zotero/ZoteroImportPlugin.h>

#include <shared/DebugLog.h>
#include <shared/GlobalSettings.h>

// The base class takes the accepted target first, so the two ids are swapped here.
OnBoardingSubStepSyncChoice::OnBoardingSubStepSyncChoice(SyncSource source,
    SubStepId rejectedSubStep, SubStepId acceptedSubStep, const QString &questionResource)
    : OnBoardingSubStepChoice(acceptedSubStep, rejectedSubStep, questionResource)
    , m_source(source)
{
}

OnBoardingSubStepSyncChoice::~OnBoardingSubStepSyncChoice() = default;

bool OnBoardingSubStepSyncChoice::canContinue() const
{
    return m_answered;
}

// The database is looked up again: it may have appeared or moved since the search at start.
void OnBoardingSubStepSyncChoice::accepted()
{
    if (m_source == Zotero) {
        const QString database = ZoteroImportPlugin::findZoteroDatabase();
        LOG_STANDARD << "Setting up Zotero sync from" << database;
        if (!database.isEmpty()) {
            // Without a database neither setting changes, yet the question still counts as
            // answered.
            Settings *settings = Settings::global();
            settings->setValue(Settings::Zotero_SqliteFilePath, database, Settings::Persistent);
            settings->setValue(Settings::Zotero_SyncEnabled, true, Settings::Persistent);
        }
    }
    // Set before the base call, so canContinue() is already true for whatever that call triggers.
    m_answered = true;
    OnBoardingSubStepChoice::accepted();
}

void OnBoardingSubStepSyncChoice::rejected()
{
    if (m_source == Zotero)
        Settings::global()->setValue(Settings::Zotero_SyncEnabled, false, Settings::Persistent);
    m_answered = true;
    OnBoardingSubStepChoice::rejected();
}
