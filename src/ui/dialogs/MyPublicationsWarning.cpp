/*
 * Asks the user to confirm authorship before documents join My Publications. Callers enter through
 * okToAddToMyPublications(), which answers by itself when nothing needs asking, then tries the
 * installed hook, and otherwise runs the web dialog. The dialog loads its page as it is about to
 * show, so setDocuments() has to come before that. Every way of closing it passes through done(),
 * which stores the tick and records the response.
 */
#include "MyPublicationsWarning.h"

#include "JSProfileInfo.h"

#include <localData/Event.h>
#include <localData/EventLog.h>
#include <network/LocalContentUrl.h>
#include <shared/GlobalSettings.h>
#include <shared/Settings.h>
#include <ui/webScripts/JSGeneral.h>
#include <webSeam/widgets/DialogPageView.h>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

MyPublicationsWarning::Question &question()
{
    // Created on first use and returned by reference, so setQuestion() replaces the very object
    // that okToAddToMyPublications() reads.
    static MyPublicationsWarning::Question handler;
    return handler;
}

bool skipSet()
{
    return Settings::global()->value(Settings::General_SkipMyPublicationsWarning).toBool();
}

} // namespace

MyPublicationsWarning::MyPublicationsWarning(EventLog *log, QWidget *parent)
    : WebDialog(parent)
    , m_skip(skipSet())
    , m_doNotAsk(new QCheckBox(tr("Do not ask me again"), this))
    , m_profileInfo(new JSProfileInfo(this))
    , m_eventLog(log)
{
    setObjectName(u"MyPublicationsWarning"_s);
    setWindowTitle(tr("My Publications"));
    addButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttonBox()->button(QDialogButtonBox::Ok)->setText(tr("I agree"));
    webView()->setConnectionErrorMessage(tr("My Publications Warning Missing"));
    m_doNotAsk->setObjectName(u"doNotAskAgainCheckBox"_s);
    buttonLayout()->insertWidget(0, m_doNotAsk);
    connect(this, &WebDialog::aboutToShow, this, &MyPublicationsWarning::loadContent);
    // The script object may be absent, in which case the page goes without the module. The module
    // is registered while still empty; setDocuments() fills the same object later.
    if (JSGeneral *script = webView()->quilleryScriptObject())
        script->addModule(u"profile"_s, m_profileInfo);
}

void MyPublicationsWarning::setDocuments(
    const QuilleryWebProfile &profile, const QList<Document::Pointer> &documents)
{
    m_profile = profile;
    m_documents = documents;
    m_profileInfo->setWebProfile(profile);
}

int MyPublicationsWarning::showIfNecessary()
{
    // Uses the setting as it was when the dialog was constructed, or as the last agreement left
    // it.
    return m_skip ? int(Accepted) : exec();
}

void MyPublicationsWarning::done(int resultCode)
{
    // On Cancel the tick is not stored, so the question comes back next time, yet the event below
    // still reports it as it stood.
    if (resultCode == Accepted) {
        m_skip = m_doNotAsk->isChecked();
        Settings::global()->setValue(
            Settings::General_SkipMyPublicationsWarning, m_skip, Settings::Persistent);
    }
    if (m_eventLog) {
        Event event(Event::MyPublicationsDialogResponse);
        event.addAttribute(Event::DocumentsCount, int(m_documents.size()));
        event.addAttribute(Event::Status, resultCode == Accepted);
        event.addAttribute(Event::DontAskAgainChecked, m_doNotAsk->isChecked());
        m_eventLog->recordEvent(event);
    }
    WebDialog::done(resultCode);
}

void MyPublicationsWarning::loadContent()
{
    loadAndResizeToContents(LocalContentUrl::of(u"my-publications-prompt.html"_s));
}

bool MyPublicationsWarning::okToAddToMyPublications(const QList<Document::Pointer> &documents,
    const QuilleryWebProfile &profile, EventLog *eventLog, QWidget *parent)
{
    // The stored choice goes before the hook: with the skip setting on, an installed handler is
    // not called either.
    if (documents.isEmpty() || skipSet())
        return true;
    if (const Question &ask = question())
        return ask(documents, parent);
    MyPublicationsWarning dialog(eventLog, parent);
    dialog.setDocuments(profile, documents);
    return dialog.showIfNecessary() == Accepted;
}

void MyPublicationsWarning::setQuestion(Question handler)
{
    question() = std::move(handler);
}
