#pragma once

#include <data/records/Document.h>
#include <data/records/QuilleryWebProfile.h>
#include <webSeam/widgets/WebDialog.h>

#include <QList>
#include <QPointer>

#include <functional>

class EventLog;
class JSProfileInfo;
class QCheckBox;
class QWidget;

// Asks, before documents join My Publications, whether the user wrote them, on a local page
// that links the user's public profile. "Do not ask me again" counts only with "I agree". The
// question is a replaceable hook, so that tests and hosts without the web dialog answer it.
class MyPublicationsWarning final : public WebDialog
{
    Q_OBJECT
public:
    using Question = std::function<bool(const QList<Document::Pointer> &documents, QWidget *parent)>;

    // log is not owned and may go away meanwhile.
    MyPublicationsWarning(EventLog *log, QWidget *parent);

    void setDocuments(const QuilleryWebProfile &profile, const QList<Document::Pointer> &documents);
    // Accepted at once when the user asked not to be asked again, otherwise runs modally.
    int showIfNecessary();

    // True when no question is needed or the user agrees.
    static bool okToAddToMyPublications(const QList<Document::Pointer> &documents,
        const QuilleryWebProfile &profile, EventLog *eventLog, QWidget *parent);
    // Null restores the default, which asks with this dialog.
    static void setQuestion(Question question);

public Q_SLOTS:
    void done(int resultCode) override;
    void loadContent();

private:
    bool m_skip;
    QCheckBox *m_doNotAsk;
    QList<Document::Pointer> m_documents;
    QuilleryWebProfile m_profile;
    JSProfileInfo *m_profileInfo;
    QPointer<EventLog> m_eventLog;
};
