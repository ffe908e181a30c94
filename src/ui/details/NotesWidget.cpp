#include "NotesWidget.h"

#include "NotesListView.h"
#include "RichNoteEdit.h"

#include <pdfViewer/AnnotationSelectionModel.h>

#include <data/records/FieldDescriptor.h>
#include <data/records/NoteCollection.h>
#include <data/store/AnnotationService.h>

#include <shared/NoteFormatter.h>

#include <QLabel>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

QString noteOf(const Document::Pointer &document)
{
    return document ? document->note() : QString();
}

// The markup of the note's first `characters` characters of text.
QString markupOfStart(const QTextDocument *note, int characters)
{
    const std::unique_ptr<QTextDocument> start(note->clone());
    QTextCursor cursor(start.get());
    cursor.setPosition(characters);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    return NoteFormatter::format(start.get());
}

// The longest start of the note whose markup fits in `length` characters. The text is cut
// between characters, never inside an element or a surrogate pair, so that what is kept is
// still one well-formed note.
QString cutNote(const QTextDocument *note, int length)
{
    QString kept;
    int fits = 0;
    int tooLong = note->characterCount() - 1;
    while (tooLong - fits > 1) {
        int middle = fits + (tooLong - fits) / 2;
        if (note->characterAt(middle).isLowSurrogate())
            --middle;
        if (middle <= fits) {
            tooLong = fits + 1;
            break;
        }
        QString markup = markupOfStart(note, middle);
        if (markup.size() <= length) {
            fits = middle;
            kept = std::move(markup);
        } else {
            tooLong = middle;
        }
    }
    return fits > 0 ? kept : markupOfStart(note, 0);
}

} // namespace

NotesWidget::NotesWidget(QWidget *parent)
    : QWidget(parent)
    , m_noteCollection(new NoteCollection(this))
{
    if (objectName().isEmpty())
        setObjectName(u"NotesWidgetClass"_s);
    auto *outerLayout = new QVBoxLayout(this);
    outerLayout->setObjectName(u"verticalLayout_2"_s);
    outerLayout->setSpacing(6);
    outerLayout->setContentsMargins(0, 0, 0, 0);
    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setObjectName(u"scrollArea"_s);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setFrameStyle(0);
    outerLayout->addWidget(m_scrollArea);
    auto *contents = new QWidget(m_scrollArea);
    contents->setObjectName(u"scrollAreaWidgetContents"_s);
    auto *layout = new QVBoxLayout(contents);
    layout->setObjectName(u"notesLayout"_s);
    layout->setSpacing(6);
    layout->setContentsMargins(11, 11, 11, 11);

    QFont bold = font();
    bold.setBold(true);
    auto *notesLabel = new QLabel(tr("Notes:"), contents);
    notesLabel->setObjectName(u"label_3"_s);
    notesLabel->setFont(bold);
    layout->addWidget(notesLabel);
    m_notesEdit = new RichNoteEdit(contents);
    m_notesEdit->setObjectName(u"notesEdit"_s);
    m_notesEdit->setMinimumSize(0, 226);
    layout->addWidget(m_notesEdit);
    m_multipleDocumentsLabel
        = new QLabel(tr("Notes will be added to all selected documents"), contents);
    m_multipleDocumentsLabel->setObjectName(u"notesMultipleDocumentsLabel"_s);
    layout->addWidget(m_multipleDocumentsLabel);
    m_annotationsLabel = new QLabel(tr("Annotations:"), contents);
    m_annotationsLabel->setObjectName(u"annotationsLabel"_s);
    m_annotationsLabel->setFont(bold);
    m_annotationsLabel->setWordWrap(true);
    layout->addWidget(m_annotationsLabel);
    m_notesListView = new NotesListView(contents);
    layout->addWidget(m_notesListView);
    layout->addItem(new QSpacerItem(20, 45, QSizePolicy::Minimum, QSizePolicy::Expanding));
    m_scrollArea->setWidget(contents);

    m_notesEdit->setNoteMarkup(QString());
    m_notesListView->setNoteCollection(m_noteCollection);
    connect(m_notesListView, &NotesListView::jumpToNote, this, &NotesWidget::jumpToNote);
    connect(m_notesEdit->textEdit()->document(), &QTextDocument::contentsChange, this,
        [this](int, int removed, int added) { m_lastGrowth = added - removed; });
    connect(m_notesEdit, &RichNoteEdit::textChanged, this, &NotesWidget::holdBackPastLimit);
    connect(m_notesEdit, &RichNoteEdit::textChanged, this, &NotesWidget::noteTextChanged);
}

NotesWidget::~NotesWidget()
{
    if (m_document)
        m_document->removeObserver(this);
}

QString NotesWidget::note() const
{
    QString markup = m_notesEdit->noteMarkup();
    const int limit = FieldDescriptor::maxLength(Document::NoteField);
    if (markup.size() <= limit)
        return markup;
    // A note stored longer than the field allows (an import or a merge can store one) keeps
    // its length; the limit only holds back what is added beyond it.
    const int stored = int(NoteFormatter::format(noteOf(m_document)).size());
    if (markup.size() <= stored)
        return markup;
    return cutNote(m_notesEdit->textEdit()->document(), std::max(limit, stored));
}

void NotesWidget::holdBackPastLimit()
{
    const int growth = std::exchange(m_lastGrowth, 0);
    QTextDocument *note = m_notesEdit->textEdit()->document();
    // Markup takes only so many characters per character of text: a short note fits.
    constexpr int LongestMarkupPerCharacter = 64;
    const int limit = FieldDescriptor::maxLength(Document::NoteField);
    if (m_showingNote || growth <= 0 || note->characterCount() * LongestMarkupPerCharacter < limit)
        return;
    // A note stored longer than the field allows keeps its length, but does not grow.
    const int allowed = std::max(limit, int(m_shownMarkup.size()));
    if (m_notesEdit->noteMarkup().size() <= allowed)
        return;
    // What was just typed or pasted ends at the cursor; as much of its end is taken back as
    // makes the note fit, so that nothing stored before is lost.
    const int end = m_notesEdit->textEdit()->textCursor().position();
    const auto markupWithout = [&](int characters) {
        const std::unique_ptr<QTextDocument> trial(note->clone());
        QTextCursor cursor(trial.get());
        cursor.setPosition(end - characters);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        return NoteFormatter::format(trial.get());
    };
    int fits = std::min(growth, end);
    int tooLong = 0;
    while (fits - tooLong > 1) {
        const int middle = tooLong + (fits - tooLong) / 2;
        if (markupWithout(middle).size() <= allowed)
            fits = middle;
        else
            tooLong = middle;
    }
    if (end - fits > 0 && note->characterAt(end - fits).isLowSurrogate())
        ++fits;
    QTextCursor cursor = m_notesEdit->textEdit()->textCursor();
    cursor.setPosition(end - fits);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

void NotesWidget::setNote(const QString &markup)
{
    // Showing the note that was just saved must not look like an edit: that would save again,
    // and again, for as long as the document is shown.
    const QString formatted = NoteFormatter::format(markup);
    if (m_notesEdit->noteMarkup() == formatted) {
        m_shownMarkup = formatted;
        return;
    }
    const QSignalBlocker blocker(m_notesEdit);
    m_showingNote = true;
    m_notesEdit->setNoteMarkup(markup);
    m_showingNote = false;
    m_lastGrowth = 0;
    m_shownMarkup = m_notesEdit->noteMarkup();
}

void NotesWidget::setReadOnly(bool readOnly)
{
    m_notesEdit->setReadOnly(readOnly);
}

void NotesWidget::setAnnotationService(AnnotationService *service)
{
    m_noteCollection->setAnnotationService(service);
}

void NotesWidget::setSelectionModel(const QSharedPointer<AnnotationSelectionModel> &model)
{
    m_selectionModel = model;
    m_notesListView->setSelectionModel(model);
}

void NotesWidget::setDocument(const Document::Pointer &document, int selectionCount)
{
    if (document == m_document)
        return;
    if (m_document)
        m_document->removeObserver(this);
    m_document = document;
    m_noteCollection->setDocument(document);
    if (m_document) {
        m_document->addObserver(this);
        setNote(noteOf(m_document));
        m_notesEdit->setReadOnly(m_document->isReadOnly());
    } else {
        setNote(QString());
    }
    const bool several = selectionCount >= 2;
    m_multipleDocumentsLabel->setVisible(several);
    m_annotationsLabel->setVisible(!several);
    m_notesListView->setVisible(!several);
    if (selectionCount == 1)
        m_notesEdit->setGreyText(tr("Enter your notes here"));
    else if (several)
        m_notesEdit->setGreyText(tr("Add notes to selected documents here"));
    else
        m_notesEdit->setGreyText(QString());
}

void NotesWidget::setFieldValue(Document::Field field, const QVariant &value)
{
    if (field == Document::NoteField)
        setNote(value.toString());
}

void NotesWidget::documentModified(
    Document::Pointer document, Document::Field field, const QVariant &newValue)
{
    Q_UNUSED(newValue)
    if (document != m_document || field != Document::NoteField)
        return;
    const QString stored = NoteFormatter::format(noteOf(m_document));
    const QString shown = m_notesEdit->noteMarkup();
    if (shown == stored) {
        // The owner's save coming back: the editor is in step with the document again.
        m_shownMarkup = stored;
        return;
    }
    // Neither what is being typed nor what was typed and is still to be saved is replaced;
    // the user's text wins when it is saved.
    if (m_notesEdit->hasFocus() || shown != m_shownMarkup)
        return;
    setNote(stored);
}

void NotesWidget::jumpToNote(const Annotation::Pointer &annotation)
{
    Q_EMIT annotationsSelected({ annotation });
}
