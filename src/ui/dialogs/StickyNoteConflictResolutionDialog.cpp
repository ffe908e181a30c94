#include "StickyNoteConflictResolutionDialog.h"

#include <data/store/StickyNoteConflictResolver.h>

#include <shared/DebugLog.h>
#include <shared/widgets/UiUtilities.h>

#include <QDateTime>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QString positionText(const QSharedPointer<PdfNote> &note)
{
    if (!note)
        return QString();
    const PdfPoint position = note->position();
    return StickyNoteConflictResolutionDialog::tr("Page %1").arg(position.pageNumber());
}

} // namespace

StickyNoteConflictResolutionDialog::StickyNoteConflictResolutionDialog(QWidget *parent)
    : QDialog(parent)
    , m_document(new QLabel(this))
    , m_counter(new QLabel(this))
    , m_localPosition(new QLabel(this))
    , m_serverPosition(new QLabel(this))
    , m_localEditor(new QPlainTextEdit(this))
    , m_serverEditor(new QPlainTextEdit(this))
    , m_previous(new QPushButton(tr("Previous"), this))
    , m_next(new QPushButton(tr("Next"), this))
{
    setObjectName(u"StickyNoteConflictResolutionDialog"_s);
    setWindowTitle(tr("Resolve Note Conflicts"));
    m_document->setObjectName(u"documentLabel"_s);
    m_document->setWordWrap(true);
    m_counter->setObjectName(u"conflictCounterLabel"_s);
    m_localPosition->setObjectName(u"localPositionLabel"_s);
    m_serverPosition->setObjectName(u"serverPositionLabel"_s);
    m_localEditor->setObjectName(u"localNoteEdit"_s);
    m_serverEditor->setObjectName(u"serverNoteEdit"_s);
    m_previous->setObjectName(u"previousConflictButton"_s);
    m_next->setObjectName(u"nextConflictButton"_s);

    auto *keepLocal = new QPushButton(tr("Keep This Version"), this);
    keepLocal->setObjectName(u"acceptLocalButton"_s);
    auto *takeServer = new QPushButton(tr("Keep This Version"), this);
    takeServer->setObjectName(u"acceptRemoteButton"_s);

    auto *notes = new QGridLayout;
    notes->addWidget(new QLabel(tr("On this computer"), this), 0, 0);
    notes->addWidget(new QLabel(tr("On the web"), this), 0, 1);
    notes->addWidget(m_localEditor, 1, 0);
    notes->addWidget(m_serverEditor, 1, 1);
    notes->addWidget(m_localPosition, 2, 0);
    notes->addWidget(m_serverPosition, 2, 1);
    notes->addWidget(keepLocal, 3, 0);
    notes->addWidget(takeServer, 3, 1);

    auto *navigation = new QHBoxLayout;
    navigation->addWidget(m_previous);
    navigation->addWidget(m_counter, 1, Qt::AlignCenter);
    navigation->addWidget(m_next);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(tr("These notes were changed both on this computer and on the web since the "
                      "last synchronization. Choose the version to keep."),
            this));
    layout->addWidget(m_document);
    layout->addLayout(notes);
    layout->addLayout(navigation);
    layout->addWidget(buttons);

    connect(keepLocal, &QPushButton::clicked, this,
        &StickyNoteConflictResolutionDialog::acceptLocalVersion);
    connect(takeServer, &QPushButton::clicked, this,
        &StickyNoteConflictResolutionDialog::acceptRemoteVersion);
    connect(
        m_previous, &QPushButton::clicked, this, &StickyNoteConflictResolutionDialog::showPrevious);
    connect(m_next, &QPushButton::clicked, this, &StickyNoteConflictResolutionDialog::showNext);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

int StickyNoteConflictResolutionDialog::resolve(StickyNoteConflictResolver *resolver)
{
    showConflicts(resolver);
    if (m_uuids.isEmpty())
        return Accepted;
    // Without a user to ask, the conflicts wait for the next run.
    const int result = UiUtilities::canShowDialogs() ? exec() : int(Rejected);
    m_resolver = nullptr;
    return result;
}

void StickyNoteConflictResolutionDialog::showConflicts(StickyNoteConflictResolver *resolver)
{
    LOG_ASSERT(resolver, return );
    m_resolver = resolver;
    m_uuids = resolver->conflictingUuids();
    m_resolved.clear();
    showConflict(m_uuids.isEmpty() ? -1 : 0);
}

QString StickyNoteConflictResolutionDialog::currentUuid() const
{
    return m_index >= 0 && m_index < m_uuids.size() ? m_uuids.at(m_index) : QString();
}

void StickyNoteConflictResolutionDialog::showConflict(int index)
{
    m_index = index;
    const StickyNoteConflictResolver::ConflictData data = m_resolver && index >= 0
        ? m_resolver->conflictData(m_uuids.at(index))
        : StickyNoteConflictResolver::ConflictData();
    m_document->setText(
        tr("Document: %1")
            .arg(data.document ? data.document->fieldValue<QString>(Document::TitleField)
                               : QString()));
    m_localEditor->setPlainText(data.localNote ? data.localNote->note() : QString());
    m_serverEditor->setPlainText(data.serverNote ? data.serverNote->note() : QString());
    m_localPosition->setText(positionText(data.localNote));
    m_serverPosition->setText(positionText(data.serverNote));
    m_counter->setText(tr("%1 of %2").arg(index + 1).arg(m_uuids.size()));
    m_previous->setEnabled(index > 0);
    m_next->setEnabled(index >= 0 && index + 1 < m_uuids.size());
}

void StickyNoteConflictResolutionDialog::acceptLocalVersion()
{
    const QString uuid = currentUuid();
    if (!m_resolver || uuid.isEmpty())
        return;
    const StickyNoteConflictResolver::ConflictData data = m_resolver->conflictData(uuid);
    LOG_ASSERT(data.localNote, return );
    data.localNote->setNote(m_localEditor->toPlainText());
    data.localNote->setModificationTime(QDateTime::currentDateTimeUtc());
    m_resolver->setResolved(uuid);
    m_resolved.append(uuid);
    advance();
}

void StickyNoteConflictResolutionDialog::acceptRemoteVersion()
{
    const QString uuid = currentUuid();
    if (!m_resolver || uuid.isEmpty())
        return;
    const StickyNoteConflictResolver::ConflictData data = m_resolver->conflictData(uuid);
    LOG_ASSERT(data.localNote && data.serverNote, return );
    data.localNote->setNote(m_serverEditor->toPlainText());
    data.localNote->setPosition(data.serverNote->position());
    data.localNote->setModificationTime(QDateTime::currentDateTimeUtc());
    m_resolver->setResolved(uuid);
    m_resolved.append(uuid);
    advance();
}

void StickyNoteConflictResolutionDialog::showPrevious()
{
    if (m_index > 0)
        showConflict(m_index - 1);
}

void StickyNoteConflictResolutionDialog::showNext()
{
    if (m_index + 1 < m_uuids.size())
        showConflict(m_index + 1);
}

void StickyNoteConflictResolutionDialog::advance()
{
    for (int step = 1; step <= m_uuids.size(); ++step) {
        const int index = (m_index + step) % int(m_uuids.size());
        if (!m_resolved.contains(m_uuids.at(index))) {
            showConflict(index);
            return;
        }
    }
    accept();
}
