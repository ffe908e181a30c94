/*
 * Walks through a list of note uuids taken from the resolver and shows the local and the server
 * note of the current one side by side. Showing a note goes through showConflict(), which sets the
 * index and refills all labels and editors from the resolver. Accepting a version changes the
 * local note, tells the resolver that the uuid is resolved and moves on; skipping only moves on.
 * The resolver is borrowed and must outlive the modal run.
 */
#include "StickyNoteConflictResolutionDialog.h"

#include <data/store/StickyNoteConflictResolver.h>

#include <pdfViewer/widgets/NoteEditor.h>
#include <shared/DebugLog.h>

#include <QDateTime>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A point is 1/72 inch and an inch is 2.54 cm, so 144 points make 5.08 cm.
constexpr double centimetresPerPoint = 2.54 / 72;

// A missing note gives an empty text. The format 'g' with 2 keeps two significant digits, not two
// decimals: 5.08 cm is shown as 5.1 and 14.11 cm as 14.
QString positionText(const QSharedPointer<PdfNote> &note)
{
    if (!note)
        return QString();
    const PdfPoint position = note->position();
    return u"Position: %1cm from left and %2cm from bottom of page %3"_s.arg(
        QString::number(position.point().x() * centimetresPerPoint, 'g', 2),
        QString::number(position.point().y() * centimetresPerPoint, 'g', 2),
        QString::number(position.pageNumber()));
}

} // namespace

StickyNoteConflictResolutionDialog::StickyNoteConflictResolutionDialog(QWidget *parent)
    : QDialog(parent)
    , m_selector(new QLabel(this))
    , m_document(new QLabel(this))
    , m_localPosition(new QLabel(this))
    , m_serverPosition(new QLabel(this))
    , m_localEditor(new NoteEditor(NoteEditor::NoButton, false, this))
    , m_serverEditor(new NoteEditor(NoteEditor::NoButton, false, this))
    , m_previous(new QPushButton(tr("Previous"), this))
    , m_next(new QPushButton(tr("Next"), this))
{
    setObjectName(u"StickyNoteConflictResolutionDialog"_s);
    setWindowTitle(tr("Annotation Conflicts"));
    resize(372, 87);
    m_selector->setObjectName(u"m_selectorLabel"_s);
    m_document->setObjectName(u"m_documentLabel"_s);
    m_document->setWordWrap(true);
    // The title and the authors come from the web service and other members: never markup.
    m_document->setTextFormat(Qt::PlainText);
    m_next->setObjectName(u"m_next"_s);
    m_previous->setObjectName(u"m_previous"_s);
    m_localPosition->setObjectName(u"localPositionLabel"_s);
    m_serverPosition->setObjectName(u"serverPositionLabel"_s);
    m_localEditor->setObjectName(u"localNoteEdit"_s);
    m_serverEditor->setObjectName(u"serverNoteEdit"_s);
    // Both editors get the same setup, so the two versions compare at equal size. The author label
    // is looked up by its object name inside the editor; under another name it would keep its own
    // text format.
    for (NoteEditor *editor : { m_localEditor, m_serverEditor }) {
        editor->setTranslucent(false);
        editor->setMinimumSize(200, 150);
        if (auto *author = editor->findChild<QLabel *>(u"authorLabel"_s))
            author->setTextFormat(Qt::PlainText);
    }

    auto *selectorRow = new QHBoxLayout;
    selectorRow->setObjectName(u"documentSelectorLayout"_s);
    selectorRow->setSpacing(6);
    selectorRow->addWidget(m_selector);
    selectorRow->addWidget(m_next);
    selectorRow->addWidget(m_previous);

    auto *grid = new QGridLayout;
    grid->setObjectName(u"m_gridLayout"_s);
    grid->setSpacing(6);
    auto *localTitle = new QLabel(tr("Your local version:"), this);
    localTitle->setObjectName(u"clientVersionLabel"_s);
    localTitle->setAlignment(Qt::AlignCenter);
    auto *serverTitle = new QLabel(tr("Quillery Web version:"), this);
    serverTitle->setObjectName(u"serverVersionLabel"_s);
    serverTitle->setAlignment(Qt::AlignCenter);
    auto *line = new QFrame(this);
    line->setObjectName(u"m_line"_s);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    grid->addWidget(localTitle, 0, 0);
    grid->addWidget(serverTitle, 0, 2);
    grid->addWidget(m_localPosition, 1, 0);
    grid->addWidget(m_serverPosition, 1, 2);
    grid->addWidget(m_localEditor, 2, 0);
    grid->addWidget(m_serverEditor, 2, 2);
    // The line takes the middle column over all three rows, which is why the two versions use
    // columns 0 and 2.
    grid->addWidget(line, 0, 1, 3, 1);

    auto *keepLocal = new QPushButton(tr("Keep Your Local Version"), this);
    keepLocal->setObjectName(u"acceptLocalButton"_s);
    auto *keepServer = new QPushButton(tr("Keep Quillery Web Version"), this);
    keepServer->setObjectName(u"acceptRemoteButton"_s);
    auto *skip = new QPushButton(tr("Skip"), this);
    skip->setObjectName(u"skipButton"_s);
    auto *skipAll = new QPushButton(tr("Skip All"), this);
    skipAll->setObjectName(u"skipAllButton"_s);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->setObjectName(u"m_buttonLayout"_s);
    buttonRow->setSpacing(6);
    buttonRow->addStretch();
    buttonRow->addWidget(keepLocal);
    buttonRow->addWidget(keepServer);
    buttonRow->addWidget(skip);
    buttonRow->addWidget(skipAll);

    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(u"verticalLayout"_s);
    layout->setSpacing(6);
    layout->addLayout(selectorRow);
    layout->addWidget(m_document);
    layout->addLayout(grid);
    layout->addLayout(buttonRow);

    connect(keepLocal, &QPushButton::clicked, this,
        &StickyNoteConflictResolutionDialog::acceptLocalVersion);
    connect(keepServer, &QPushButton::clicked, this,
        &StickyNoteConflictResolutionDialog::acceptRemoteVersion);
    connect(skip, &QPushButton::clicked, this, &StickyNoteConflictResolutionDialog::nextOrFinish);
    // Skip All rejects the dialog at once, whereas Skip on the last note accepts it.
    connect(skipAll, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_previous, &QPushButton::clicked, this,
        &StickyNoteConflictResolutionDialog::showPreviousAnnotation);
    connect(m_next, &QPushButton::clicked, this,
        &StickyNoteConflictResolutionDialog::showNextAnnotation);
}

// Accepted does not mean that each conflict was resolved: skipping past the last note accepts too,
// and so does an empty list. A caller has to ask the resolver what is still open.
int StickyNoteConflictResolutionDialog::resolve(StickyNoteConflictResolver *resolver)
{
    showConflicts(resolver);
    if (m_uuids.isEmpty())
        return Accepted;
    const int result = exec();
    // The pointer is dropped after the run, so a later call of an accept slot finds no resolver
    // and returns.
    m_resolver = nullptr;
    return result;
}

void StickyNoteConflictResolutionDialog::showConflicts(StickyNoteConflictResolver *resolver)
{
    LOG_ASSERT(resolver, return );
    m_resolver = resolver;
    // The list is taken once. Resolved notes keep their place in it, so the index, the total shown
    // and the Previous button stay consistent during the run.
    m_uuids = resolver->conflictingUuids();
    showConflict(m_uuids.isEmpty() ? -1 : 0);
}

QString StickyNoteConflictResolutionDialog::currentUuid() const
{
    // An index outside the list, such as the -1 of an empty one, gives an empty uuid, on which the
    // accept slots do nothing.
    return m_index >= 0 && m_index < m_uuids.size() ? m_uuids.at(m_index) : QString();
}

void StickyNoteConflictResolutionDialog::showConflict(int index)
{
    m_index = index;
    showCurrentAnnotation();
}

void StickyNoteConflictResolutionDialog::showCurrentAnnotation()
{
    const int index = m_index;
    // With three notes, index 0 allows only Next, 1 allows both and 2 only Previous. Index -1 on
    // an empty list disables both, and the text below then reads 0 of 0.
    m_previous->setEnabled(index > 0);
    m_next->setEnabled(index >= 0 && index + 1 < m_uuids.size());
    m_selector->setText(
        tr("Sticky note %1 of %2 with conflicts").arg(index + 1).arg(m_uuids.size()));
    // Without a resolver or an index a default value stands in, so the code below tests the
    // document and both notes before using them.
    const StickyNoteConflictResolver::ConflictData data = m_resolver && index >= 0
        ? m_resolver->conflictData(m_uuids.at(index))
        : StickyNoteConflictResolver::ConflictData();
    m_document->setText(
        tr("Document: %1")
            .arg(data.document ? data.document->fieldValue<QString>(Document::TitleField)
                               : QString()));
    m_localPosition->setText(positionText(data.localNote));
    m_serverPosition->setText(positionText(data.serverNote));
    displayNote(m_localEditor, data.localNote);
    displayNote(m_serverEditor, data.serverNote);
}

// Refills the editor completely, also for a null note, so nothing of the note shown before
// remains. Text changed in an editor but not accepted is replaced here when the user moves on. An
// empty author is shown as "You".
void StickyNoteConflictResolutionDialog::displayNote(
    NoteEditor *editor, const QSharedPointer<PdfNote> &note)
{
    const QString author = note ? note->author() : QString();
    editor->setAuthor(author.isEmpty() ? tr("You") : author);
    editor->setModifiedTime(note ? note->modificationTime() : QDateTime());
    editor->setUuid(note ? note->uuid() : QString());
    editor->setNote(note ? note->note() : QString());
}

void StickyNoteConflictResolutionDialog::acceptLocalVersion()
{
    const QString uuid = currentUuid();
    if (!m_resolver || uuid.isEmpty())
        return;
    // The struct is a local copy, but its shared pointer leads to the note itself, so the setters
    // below change the real local note.
    const StickyNoteConflictResolver::ConflictData data = m_resolver->conflictData(uuid);
    LOG_ASSERT(data.localNote, return );
    // The text comes from the editor, so what it holds at the click is what the note keeps.
    data.localNote->setNote(m_localEditor->note());
    data.localNote->setModificationTime(QDateTime::currentDateTimeUtc());
    // The uuid is reported only after the note has its final content, and moving on comes last
    // because it changes the index or closes the dialog.
    m_resolver->setResolved(uuid);
    nextOrFinish();
}

void StickyNoteConflictResolutionDialog::acceptRemoteVersion()
{
    const QString uuid = currentUuid();
    if (!m_resolver || uuid.isEmpty())
        return;
    const StickyNoteConflictResolver::ConflictData data = m_resolver->conflictData(uuid);
    // Both notes are needed here, since the position is read from the server's; keeping the local
    // version needs only the local note.
    LOG_ASSERT(data.localNote && data.serverNote, return );
    // Text and position are copied into the existing local note rather than swapping the object,
    // so its author and uuid stay as they were.
    data.localNote->setNote(m_serverEditor->note());
    data.localNote->setPosition(data.serverNote->position());
    data.localNote->setModificationTime(QDateTime::currentDateTimeUtc());
    m_resolver->setResolved(uuid);
    nextOrFinish();
}

void StickyNoteConflictResolutionDialog::nextOrFinish()
{
    // At index 2 of three notes, 3 >= 3 closes the dialog as accepted; at index 1 the third note
    // is shown.
    if (m_index + 1 >= m_uuids.size())
        accept();
    else
        showConflict(m_index + 1);
}

// The bounds are checked again although the buttons are disabled at the ends, because these slots
// are public and can be called directly.
void StickyNoteConflictResolutionDialog::showPreviousAnnotation()
{
    if (m_index > 0)
        showConflict(m_index - 1);
}

void StickyNoteConflictResolutionDialog::showNextAnnotation()
{
    if (m_index + 1 < m_uuids.size())
        showConflict(m_index + 1);
}
