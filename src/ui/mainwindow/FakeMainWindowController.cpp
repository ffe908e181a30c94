/*
 * Records the overridden commands by method name and carries none of them out. They go through
 * incrementCount, which keeps two records in step: the ordered list of names and a count for each
 * name. The queries answer from stored values, which the setters change.
 */
#include "FakeMainWindowController.h"

#include <numeric>

using namespace Qt::StringLiterals;

FakeMainWindowController::FakeMainWindowController(QObject *parent)
    : BaseMainWindowController(parent)
{
}

void FakeMainWindowController::showDocumentView()
{
    incrementCount(u"showDocumentView"_s);
}

void FakeMainWindowController::setDocumentPropertiesPaneVisibility(bool visible)
{
    // Kept so that isDocumentPropertiesPaneVisible answers with the last request; reset leaves it
    // alone.
    m_paneVisible = visible;
    incrementCount(u"setDocumentPropertiesPaneVisibility"_s);
}

void FakeMainWindowController::selectMetadataTab()
{
    incrementCount(u"selectMetadataTab"_s);
}

void FakeMainWindowController::selectTagsAndNotesTab()
{
    incrementCount(u"selectTagsAndNotesTab"_s);
}

void FakeMainWindowController::selectGroupById(quint64, const QString &)
{
    incrementCount(u"selectGroupById"_s);
}

void FakeMainWindowController::selectDocumentById(const QString &, const QString &, const QString &)
{
    incrementCount(u"selectDocumentById"_s);
}

bool FakeMainWindowController::selectFilterBySlug(const QString &)
{
    incrementCount(u"selectFilterBySlug"_s);
    return true;
}

void FakeMainWindowController::selectFilterByName(const QString &)
{
    incrementCount(u"selectFilterByName"_s);
}

void FakeMainWindowController::selectDocumentRow(int)
{
    incrementCount(u"selectDocumentRow"_s);
}

void FakeMainWindowController::selectMainTab(int)
{
    incrementCount(u"selectMainTab"_s);
}

bool FakeMainWindowController::isWidgetVisible(const QString &name) const
{
    return m_fakeWidgetVisibility.value(name, false);
}

void FakeMainWindowController::setFakeWidgetVisible(const QString &name, bool visible)
{
    m_fakeWidgetVisibility.insert(name, visible);
}

int FakeMainWindowController::incrementCount(const QString &name)
{
    m_calls.append(name);
    // A name not seen before starts at 0 in the hash, so its first call returns 1.
    return ++m_callCounts[name];
}

int FakeMainWindowController::totalCount() const
{
    // Two calls of showDocumentView and one of selectMainTab give 3, which is also the length of
    // m_calls.
    return std::accumulate(m_callCounts.cbegin(), m_callCounts.cend(), 0);
}

void FakeMainWindowController::reset()
{
    // Both records are cleared together, or totalCount and calls would disagree.
    m_callCounts.clear();
    m_calls.clear();
}
