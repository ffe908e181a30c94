/*
 * Settles synchronisation conflicts in bulk, without showing the documents one by one.
 * resolveConflicts() borrows a resolver for one modal run, and while that run lasts
 * keepLocalVersions() uses it to write the current field values back. Cancelling closes the dialog
 * without touching the resolver, so the caller learns from the returned result whether anything
 * was settled.
 */
#include "DocumentConflictResolutionDialog.h"

#include <data/sync/DocumentConflictResolver.h>

#include <shared/DebugLog.h>
#include <shared/widgets/UiUtilities.h>

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

DocumentConflictResolutionDialog::DocumentConflictResolutionDialog(
    EventLog *eventLog, const Account &account, QWidget *parent)
    : QDialog(parent)
    , m_eventLog(eventLog)
    , m_account(account)
{
    setObjectName(u"DocumentConflictResolutionDialogClass"_s);
    setWindowTitle(tr("Resolve Conflicts"));
    auto *layout = new QVBoxLayout(this);
    m_text = new QLabel(this);
    m_text->setWordWrap(true);
    layout->addWidget(m_text);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    QPushButton *keep = buttons->addButton(tr("Keep Local Versions"), QDialogButtonBox::AcceptRole);
    keep->setObjectName(u"keepLocalVersionsButton"_s);
    // Routed to keepLocalVersions() instead of straight to accept(), so the dialog reports
    // acceptance only after the conflicts have gone through the resolver.
    connect(buttons, &QDialogButtonBox::accepted, this,
        &DocumentConflictResolutionDialog::keepLocalVersions);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

int DocumentConflictResolutionDialog::resolveConflicts(DocumentConflictResolver *resolver)
{
    LOG_ASSERT(resolver, return Rejected);
    m_resolver = resolver;
    const qsizetype count = resolver->documentsWithConflicts().size();
    m_text->setText(tr("Documents changed both on this computer and on the web since the last "
                       "synchronization: %1.")
                        .arg(count));
    // Without a user to ask the conflicts wait for the next run.
    const int result = UiUtilities::canShowDialogs() ? exec() : int(Rejected);
    // The pointer is valid only during the run; clearing it makes resolver() null again and keeps
    // a later click from reaching a resolver that may be gone.
    m_resolver = nullptr;
    return result;
}

void DocumentConflictResolutionDialog::keepLocalVersions()
{
    if (m_resolver) {
        // Taken once before the loop, so the iteration does not depend on how resolving a document
        // changes the resolver's own list.
        const QList<int> documents = m_resolver->documentsWithConflicts();
        for (const int documentId : documents) {
            const DocumentConflictResolver::ConflictData data
                = m_resolver->fetchConflictData(documentId);
            // Holds all the current fields, not just the differing ones, so the local version is
            // kept whole.
            DocumentConflictResolver::FieldValues kept;
            kept.reserve(data.currentValues.size());
            for (auto it = data.currentValues.cbegin(); it != data.currentValues.cend(); ++it)
                kept.append({ it.key(), it.value() });
            m_resolver->resolveConflict(documentId, kept);
        }
        LOG_STANDARD << "kept the local versions of" << documents.size() << "documents";
    }
    accept();
}
