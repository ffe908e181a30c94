/*
 * Stands in for the windows behind PluginWindows: each override notes its call in a Log and
 * returns without opening anything. The Log belongs to the caller and is reached by a bare
 * pointer, so it must outlive the fake. The callbacks run after the call has been recorded, so a
 * test that acts inside one already finds the call in the Log.
 */
#pragma once

#include <wordProcessorIntegration/PluginWindows.h>

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Records what the plug-in server would show and answers with what the test set.
class FakePluginWindows final : public PluginWindows
{
public:
    struct Log
    {
        int editorLaunches = 0;
        int editorCancels = 0;
        int editorDiscards = 0;
        int importQuestions = 0;
        int importCloses = 0;
        // Starts at -1 so that a question about 0 documents differs from no question at all.
        int lastImportCount = -1;
        QList<DuplicateQuestion> duplicateQuestions;
        QStringList manualEditQuestions;
        QStringList messages;
        QString lastHint;
        CitationCluster::Pointer lastCluster;
    };

    explicit FakePluginWindows(Log *log)
        : m_log(log)
    {
    }

    std::function<void()> onImportQuestion;
    // Runs while the message is open, as the user would read it.
    std::function<void()> onMessage;
    // Left unset, each question is answered with an empty hash.
    std::function<QHash<Document::Pointer, Document::Pointer>(const DuplicateQuestion &)>
        duplicateAnswer;
    bool keepManualEdit = false;

    void launchCitationEditor(
        const QString &hint, const CitationCluster::Pointer &cluster, unsigned long) override
    {
        ++m_log->editorLaunches;
        m_log->lastHint = hint;
        m_log->lastCluster = cluster;
    }
    void cancelCitationEditor() override { ++m_log->editorCancels; }
    void discardCitationEditor() override { ++m_log->editorDiscards; }
    void showImportReferences(int numberOfDocuments, const QList<Group *> &) override
    {
        ++m_log->importQuestions;
        m_log->lastImportCount = numberOfDocuments;
        // Calling an empty std::function throws, so the callback is tested first.
        if (onImportQuestion)
            onImportQuestion();
    }
    void closeImportReferences() override { ++m_log->importCloses; }
    QHash<Document::Pointer, Document::Pointer> askDuplicates(
        const DuplicateQuestion &question) override
    {
        m_log->duplicateQuestions.append(question);
        return duplicateAnswer ? duplicateAnswer(question)
                               : QHash<Document::Pointer, Document::Pointer>();
    }
    bool askKeepManualEdit(const QString &, const QString &, const QString &informativeText,
        const QString &, const QString &) override
    {
        // Of the five texts, just the informative one is kept; the answer is whatever
        // keepManualEdit holds at the time of the call.
        m_log->manualEditQuestions.append(informativeText);
        return keepManualEdit;
    }
    void showMessage(const QString &, const QString &text, bool) override
    {
        m_log->messages.append(text);
        if (onMessage)
            onMessage();
    }

private:
    Log *m_log;
};
