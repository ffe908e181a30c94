#pragma once

#include <data/records/Document.h>

#include <QList>

#include <functional>

class EventLog;
class QWidget;
class QuilleryWebProfile;

// Asks, when needed, whether documents added to My Publications are the user's own. The
// question is a replaceable hook, so that tests and hosts without the web dialog answer it.
class MyPublicationsWarning
{
public:
    using Question = std::function<bool(const QList<Document::Pointer> &documents, QWidget *parent)>;

    // True when no question is needed or the user agrees.
    static bool okToAddToMyPublications(const QList<Document::Pointer> &documents,
        const QuilleryWebProfile &profile, EventLog *eventLog, QWidget *parent);
    // Null restores the default, which asks with a message box.
    static void setQuestion(Question question);
};
