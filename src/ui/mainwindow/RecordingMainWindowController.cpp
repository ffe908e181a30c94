/*
 * Stands in for a main window controller by noting calls instead of driving a window. Its show,
 * select and pane requests go through incrementCount, which files the method's name both in an
 * ordered call list and in a per-name counter; of their arguments only the pane's visibility is
 * kept. Questions about widgets are answered from a table filled beforehand.
 */
#include "RecordingMainWindowController.h"

#include <numeric>

using namespace Qt::StringLiterals;

RecordingMainWindowController::RecordingMainWindowController(QObject *parent)
    : BaseMainWindowController(parent)
{
}

void RecordingMainWindowController::showDocumentView()
{
    incrementCount(u"showDocumentView"_s);
}

void RecordingMainWindowController::setDocumentPropertiesPaneVisibility(bool visible)
{
    m_paneVisible = visible;
    incrementCount(u"setDocumentPropertiesPaneVisibility"_s);
}

void RecordingMainWindowController::selectMetadataTab()
{
    incrementCount(u"selectMetadataTab"_s);
}

void RecordingMainWindowController::selectTagsAndNotesTab()
{
    incrementCount(u"selectTagsAndNotesTab"_s);
}

void RecordingMainWindowController::selectGroupById(quint64, const QString &)
{
    incrementCount(u"selectGroupById"_s);
}

void RecordingMainWindowController::selectDocumentById(
    const QString &, const QString &, const QString &)
{
    incrementCount(u"selectDocumentById"_s);
}

bool RecordingMainWindowController::selectFilterBySlug(const QString &)
{
    incrementCount(u"selectFilterBySlug"_s);
    // Success whatever the slug: nothing is looked up.
    return true;
}

void RecordingMainWindowController::selectFilterByName(const QString &)
{
    incrementCount(u"selectFilterByName"_s);
}

void RecordingMainWindowController::selectDocumentRow(int)
{
    incrementCount(u"selectDocumentRow"_s);
}

void RecordingMainWindowController::selectMainTab(int)
{
    incrementCount(u"selectMainTab"_s);
}

bool RecordingMainWindowController::isWidgetVisible(const QString &name) const
{
    // A name never set reads as hidden.
    return m_fakeWidgetVisibility.value(name, false);
}

void RecordingMainWindowController::setFakeWidgetVisible(const QString &name, bool visible)
{
    m_fakeWidgetVisibility.insert(name, visible);
}

int RecordingMainWindowController::incrementCount(const QString &name)
{
    m_calls.append(name);
    // operator[] starts an unseen name at 0, so its first call returns 1.
    return ++m_callCounts[name];
}

int RecordingMainWindowController::totalCount() const
{
    return std::accumulate(m_callCounts.cbegin(), m_callCounts.cend(), 0);
}

void RecordingMainWindowController::reset()
{
    // Only the recorded calls go; m_paneVisible and the fake widget visibilities stay.
    m_callCounts.clear();
    m_calls.clear();
}
