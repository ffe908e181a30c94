/*
 * Moves values between the shown document and its editors. Values are turned into text and applied
 * to the editor widgets; a snapshot of each loaded editor then tells save() which fields the user
 * has changed. Saving writes those fields back, except for dates that cannot be read, and the
 * document reports each change to documentModified, which refreshes editor and snapshot.
 * m_updateDepth is above zero while the program itself fills editors, so this does not count as an
 * edit. An editor with the keyboard focus is generally not overwritten.
 */
#include "DocumentEditor.h"

#include "CatalogLinkBadge.h"
#include "DetailsLineEdit.h"
#include "ExpandingTextEdit.h"
#include "FileListEdit.h"
#include "LookupWidget.h"
#include "PeopleEdit.h"
#include "RichNoteEdit.h"
#include "StringListEdit.h"
#include "UrlListEdit.h"

#include <data/records/DocumentIdentifiers.h>
#include <data/store/EventUtils.h>
#include <importExport/ImportUtilities.h>
#include <quillery/StringUtils.h>
#include <shared/DebugLog.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMetaEnum>
#include <QScopeGuard>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// Each line simplified, line ends kept; blank lines at both ends dropped.
QString simplifiedKeepingLines(QString text)
{
    // Carriage returns go first, so Windows line ends split like the others: "  a  b \r\n\r\n c "
    // becomes "a b", an empty line and "c".
    text.remove(u'\r');
    QStringList lines = text.split(u'\n');
    for (QString &line : lines)
        line = line.simplified();
    while (!lines.isEmpty() && lines.constFirst().isEmpty())
        lines.removeFirst();
    while (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines.join(u'\n');
}

// The keyboard focus is in the editor or in one of its parts (the URL editor's rows).
bool hasFocusWithin(const QWidget *editor)
{
    // The focus widget is null when no widget of this application has the focus, which counts as
    // not being in the editor.
    const QWidget *focus = QApplication::focusWidget();
    return focus && (focus == editor || editor->isAncestorOf(focus));
}

// A text made for comparing, not for showing. It holds what identifies a file and its unlinked
// state, one file per line, so a reordered list also counts as changed.
QString filesText(const QList<DocumentFile> &files)
{
    QStringList lines;
    lines.reserve(files.size());
    for (const DocumentFile &file : files) {
        lines.append(file.hash() + u' ' + file.localFile().toString() + u' '
            + file.remoteFile().toString() + (file.isUnlinked() ? u" unlinked"_s : QString()));
    }
    return lines.join(u'\n');
}

QList<DocumentFile> editorFiles(const FileListEdit *files)
{
    return files ? files->fileList() : QList<DocumentFile>();
}

QString urlsText(const QList<QUrl> &urls)
{
    QString text;
    for (const QUrl &url : urls) {
        if (!text.isEmpty())
            text += u'\n';
        text += url.toString();
    }
    return text;
}

} // namespace

FieldDescriptor::EditorType DocumentEditor::editorKind(Document::Field field)
{
    // Asked for the generic type, so the answer does not depend on the type of the document shown.
    return FieldDescriptor(field, Document::Generic).editorType();
}

// Showing a document

void DocumentEditor::setDocument(Document::Pointer document)
{
    // The guard lowers the depth on the early return as well. If it stayed raised, setModified
    // would ignore everything typed afterwards.
    ++m_updateDepth;
    const auto lowerDepth = qScopeGuard([this] { --m_updateDepth; });

    cancelDuplicateKeySearch();
    // The labels are children of their editors and may be deleted with them; the QPointer is then
    // null.
    for (const QPointer<QLabel> &label : std::as_const(m_refusedTextLabels)) {
        if (label)
            label->hide();
    }
    if (document != m_document) {
        // Text typed for the old document must not stay on show, and be saved, as the new one's.
        QWidget *focus = QApplication::focusWidget();
        if (focus && isAncestorOf(focus))
            focus->clearFocus();
    }
    // Also done when the same document is set again, since it is added as observer once more
    // below.
    if (m_document)
        m_document->removeObserver(this);
    if (document != m_document && m_lookupRunning) {
        // The lookup was the document before's: its answer is not this one's, and this one may
        // be looked up at once.
        m_lookupRunning = false;
        if (m_activeLookupWidget)
            m_activeLookupWidget->setState(LookupWidget::Idle);
    }
    m_document = document;
    if (!m_catalogLinkBadge->isHidden())
        m_catalogLinkBadge->setUserDocument(m_document);

    if (!m_document) {
        setDocumentType(Document::Generic);
        rememberEditorSnapshot(Document::TypeField);
        return;
    }
    m_document->addObserver(this);
    updateVisibleFields();
    updateTabOrder();
    m_modified = false;
    Q_EMIT modifiedChanged(false);
    updateHideFromQuilleryWebEnabledState();
    updateLayoutIfContainedInScrollArea();
    Q_EMIT documentSet(m_document);
}

void DocumentEditor::reset()
{
    // With the document unchanged, the steps meant for a switch are left out: the focus stays
    // where it is and a running lookup goes on.
    setDocument(m_document);
}

// Text forms

QString DocumentEditor::variantToString(const QVariant &value)
{
    // Besides returning the text, the people branch refills m_peopleFormatStatus, which
    // applyEditorFieldValue reads right after the call. Lists of strings are joined, so {"a", "b"}
    // gives "a; b".
    if (value.metaType().id() == QMetaType::QStringList) {
        QString text;
        const QStringList items = value.toStringList();
        for (const QString &item : items) {
            if (!text.isEmpty())
                text += u"; "_s;
            text += item;
        }
        return text;
    }
    if (value.metaType().id() >= QMetaType::User) {
        if (value.canConvert<QList<QStringList>>()) {
            m_peopleFormatStatus.clear();
            QString text;
            const QList<QStringList> people = value.value<QList<QStringList>>();
            // Iterates over copies, because takeLast() shortens the person. The last name goes in
            // front: {"John", "A", "Smith"} becomes "Smith, John A".
            for (QStringList person : people) {
                if (person.isEmpty())
                    continue;
                if (!text.isEmpty())
                    text += u'\n';
                // One status per line of text, so skipped empty people get none. A name of a
                // single part is kept as it is; the status changes below once there are further
                // parts.
                m_peopleFormatStatus.append(PeopleEdit::KeepAsIs);
                text += person.takeLast();
                if (!person.isEmpty()) {
                    text += u", "_s + person.join(u' ');
                    m_peopleFormatStatus.last() = PeopleEdit::AutoFormat;
                }
            }
            return text;
        }
        if (value.canConvert<QList<QUrl>>())
            return urlsText(value.value<QList<QUrl>>());
        // Other custom types have no text form. The empty text makes mergeDocument pass over them.
        return QString();
    }
    return value.toString();
}

void DocumentEditor::setEditorFieldValue(
    Document::Field field, const QVariant &value, SetReason reason)
{
    applyEditorFieldValue(field, value, reason);
}

// Returns whether the editor took the value. On false, documentModified leaves the snapshot alone,
// so what the editor holds still counts as an unsaved edit.
bool DocumentEditor::applyEditorFieldValue(
    Document::Field field, const QVariant &value, SetReason reason)
{
    QString text = variantToString(value);
    switch (field) {
    case Document::DayField:
    case Document::MonthField:
    case Document::YearField: {
        // Dates without a value are stored as 0 and shown as an empty field. Months appear by name
        // in the user's language, so 3 reads "March" in an English locale.
        const int number
            = field == Document::MonthField ? Document::monthFromVariant(value) : value.toInt();
        if (number == 0)
            text = QString();
        else if (field == Document::MonthField)
            text = QLocale().monthName(number);
        break;
    }
    case Document::FilesField:
        setFileList(value.value<QList<DocumentFile>>());
        return true;
    case Document::UrlsField: {
        auto *urls = qobject_cast<UrlListEdit *>(m_editors.value(field));
        if (!urls || hasFocusWithin(urls))
            return false;
        urls->setUrlList(value.value<QList<QUrl>>());
        return true;
    }
    // The type is not set through this path; setDocumentType handles it.
    case Document::TypeField:
        return false;
    default:
        break;
    }

    QWidget *editorWidget = m_editors.value(field);
    LOG_ASSERT(editorWidget, return false);
    // A value never overwrites what the user is typing.
    if (hasFocusWithin(editorWidget))
        return false;

    if (field == Document::CitationKeyField) {
        // An unchanged text raises no change signal, but the check must still run.
        auto *line = qobject_cast<QLineEdit *>(editorWidget);
        if (line && line->text() == value.toString())
            citationKeyFieldTextChanged(value.toString());
    }

    QString original;
    bool changed = false;
    bool tracked = false;
    switch (editorKind(field)) {
    case FieldDescriptor::IdentifierEditor:
        // An identifier of 0 means none, and the field is shown empty. The button is updated
        // directly, as setting an unchanged text raises no signal that would do it.
        if (text == u"0"_s)
            text = QString();
        updateLookupButtonEnabledState(field, text);
        [[fallthrough]];
    case FieldDescriptor::LineEditor:
    case FieldDescriptor::ShortLineEditor: {
        auto *line = qobject_cast<QLineEdit *>(editorWidget);
        LOG_ASSERT(line, return false);
        original = line->text();
        changed = original != text;
        // QLineEdit::setText is not virtual, so the call has to go through the derived type to
        // reach a version declared there.
        if (auto *details = qobject_cast<DetailsLineEdit *>(line))
            details->setText(text);
        else
            line->setText(text);
        if (QCompleter *completer = m_completers.value(field))
            line->setCompleter(completer);
        tracked = true;
        break;
    }
    case FieldDescriptor::PeopleEditor:
    case FieldDescriptor::StringListEditor:
    case FieldDescriptor::TextEditor: {
        auto *textEdit = qobject_cast<ExpandingTextEdit *>(editorWidget);
        LOG_ASSERT(textEdit, return false);
        original = textEdit->toPlainText();
        changed = original != text;
        // The line types come from the variantToString call at the top. They are set before the
        // text, and also when the text is unchanged, since the same lines may stand for
        // differently structured names.
        if (auto *people = qobject_cast<PeopleEdit *>(textEdit)) {
            QList<PeopleEdit::FormatStatus> statuses;
            statuses.reserve(m_peopleFormatStatus.size());
            for (int status : std::as_const(m_peopleFormatStatus))
                statuses.append(PeopleEdit::FormatStatus(status));
            people->setLineType(statuses);
            people->setWholeNames(PeopleEdit::wholeNames(value.value<QList<QStringList>>()));
            if (changed)
                people->setText(text);
        } else if (changed) {
            // Only for a real change, as setPlainText resets the cursor and the undo history.
            textEdit->setPlainText(text);
        }
        tracked = true;
        break;
    }
    case FieldDescriptor::NoteEditor:
        if (auto *note = qobject_cast<RichNoteEdit *>(editorWidget))
            note->setNoteMarkup(text);
        break;
    case FieldDescriptor::CheckBoxEditor:
        if (auto *button = qobject_cast<QAbstractButton *>(editorWidget))
            button->setChecked(value.toBool());
        break;
    default:
        LOG_STANDARD << "Unable to set editor text for field"
                     << (u'"' + Document::nameFromField(field) + u'"');
        return false;
    }

    // Notes and check boxes are not tracked. Plain refreshes from the document come with
    // UnknownReason and are not logged either.
    if (tracked && changed && reason != UnknownReason)
        registerAutomaticChange(field, reason, original, text);
    return true;
}

// The reverse of applyEditorFieldValue: reads an editor and returns the value in the form to be
// stored. An editor that does not fit its kind leaves the value invalid.
QVariant DocumentEditor::editorFieldValue(Document::Field field)
{
    QWidget *editorWidget = m_editors.value(field);
    LOG_ASSERT(editorWidget, return QVariant());

    QVariant value;
    if (field == Document::FilesField) {
        value = QVariant::fromValue(editorFiles(filesEdit()));
    } else {
        switch (editorKind(field)) {
        case FieldDescriptor::LineEditor:
        case FieldDescriptor::ShortLineEditor:
        case FieldDescriptor::IdentifierEditor:
            if (auto *line = qobject_cast<QLineEdit *>(editorWidget))
                value = line->text();
            break;
        case FieldDescriptor::StringListEditor:
            if (auto *list = qobject_cast<StringListEdit *>(editorWidget))
                value = list->stringSet();
            break;
        case FieldDescriptor::PeopleEditor:
            if (auto *people = qobject_cast<PeopleEdit *>(editorWidget))
                value = QVariant::fromValue(people->people());
            break;
        case FieldDescriptor::TextEditor:
            if (auto *text = qobject_cast<QTextEdit *>(editorWidget))
                value = text->toPlainText();
            break;
        case FieldDescriptor::NoteEditor:
            if (auto *note = qobject_cast<RichNoteEdit *>(editorWidget))
                value = note->noteMarkup();
            break;
        case FieldDescriptor::CheckBoxEditor:
            if (auto *button = qobject_cast<QAbstractButton *>(editorWidget))
                value = button->isChecked();
            break;
        default:
            break;
        }
    }

    if (field == Document::DayField || field == Document::MonthField
        || field == Document::YearField) {
        // Mirrors the display, where 0 is shown as empty: an empty date becomes 0 and a month's
        // name its number, such as 3 for "March" in an English locale.
        if (value.toString().isEmpty())
            value = 0;
        else if (field == Document::MonthField)
            value = Document::monthFromVariant(value);
    }
    // Checked by the type the value has now, so lists, flags and dates already turned into numbers
    // are left alone.
    if (value.metaType().id() == QMetaType::QString) {
        // An abstract keeps its paragraphs, as every import reads them: only the blanks of
        // its lines are tidied.
        value = field == Document::AbstractField ? simplifiedKeepingLines(value.toString())
                                                 : value.toString().simplified();
    }
    // A DOI or an arXiv identifier is mostly copied as its link or with its label; stored is
    // the identifier itself.
    if (field == Document::DoiField)
        value = DocumentIdentifiers::plainDoi(value.toString());
    else if (field == Document::PmidField)
        value = DocumentIdentifiers::plainPmid(value.toString());
    else if (field == Document::ArxivIdField)
        value = ImportUtilities::plainArxivId(value.toString());
    return value;
}

// Telling edits apart

QString DocumentEditor::editorSnapshot(Document::Field field) const
{
    // The editor's raw content as text, without the tidying of editorFieldValue. It is only ever
    // compared with another snapshot of the same field, so its form may differ from what is
    // stored.
    QWidget *editor = m_editors.value(field);
    if (!editor)
        return QString();
    switch (field) {
    case Document::TypeField: {
        auto *combo = qobject_cast<QComboBox *>(editor);
        // The type is noted by its number instead of its label; with nothing selected the snapshot
        // is empty.
        return combo->currentIndex() < 0
            ? QString()
            : QString::number(int(combo->currentData().value<Document::Type>()));
    }
    case Document::FilesField:
        return filesText(editorFiles(filesEdit()));
    case Document::UrlsField:
        return urlsText(qobject_cast<UrlListEdit *>(editor)->urlList());
    default:
        break;
    }
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        return line->text();
    if (auto *text = qobject_cast<QTextEdit *>(editor))
        return text->toPlainText();
    if (auto *note = qobject_cast<RichNoteEdit *>(editor))
        return note->noteMarkup();
    if (auto *button = qobject_cast<QAbstractButton *>(editor))
        return button->isChecked() ? u"1"_s : u"0"_s;
    return QString();
}

void DocumentEditor::rememberEditorSnapshot(Document::Field field)
{
    // Marks the present content as the saved state. It has to run whenever an editor comes to show
    // the stored value, or save() would take that value for an edit of the user.
    m_loadedSnapshots.insert(field, editorSnapshot(field));
}

// Saving

void DocumentEditor::save()
{
    if (!m_document) {
        setNotModified();
        return;
    }
    // Kept alive: a saved value may make an observer drop the shown document.
    const Document::Pointer document = m_document;
    // From 0 upwards documentModified counts the changes reported during this save; -1, set below,
    // means that no save is running.
    m_savedChanges = 0;
    // A list of its own, so the loop does not depend on m_editors staying the same while values
    // are written and observers react.
    const QList<Document::Field> fields = m_editors.keys();
    QSet<Document::Field> refused;
    for (Document::Field field : fields) {
        // Only what the user changed is written: an untouched value keeps its stored form,
        // also when it is longer than its editor allows.
        const auto loaded = m_loadedSnapshots.constFind(field);
        if (loaded == m_loadedSnapshots.cend() || *loaded == editorSnapshot(field))
            continue;
        // A year the field cannot hold would be stored as none: the stored one stays, and the
        // editor keeps the text for the user to mend.
        if (isRefusedDateText(field, editorSnapshot(field))) {
            // A refused field also keeps its old snapshot at the end, so it still differs and the
            // next save tries it again.
            refused.insert(field);
            showRefusedText(field, true);
            continue;
        }
        switch (field) {
        case Document::FilesField:
            document->setFiles(editorFiles(filesEdit()));
            break;
        case Document::UrlsField:
            document->setUrls(qobject_cast<UrlListEdit *>(m_editors.value(field))->urlList());
            break;
        case Document::TypeField:
            document->setType(documentType());
            break;
        default: {
            QVariant value = editorFieldValue(field);
            if (value.metaType().id() == QMetaType::QString) {
                // The limit stops typing; text already stored beyond it is not cut off.
                const int limit = qMax(FieldDescriptor::maxLength(field),
                    int(document->fieldValue<QString>(field).size()));
                value = StringUtils::truncated(value.toString(), limit);
            } else {
                value = FieldDescriptor::truncateField(field, value);
            }
            document->setFieldValue(field, value);
            break;
        }
        }
    }
    // A blank title is not stored: the field shows the title the document keeps.
    const QString keptTitle = document->fieldValue<QString>(Document::TitleField);
    if (!keptTitle.isEmpty() && editorSnapshot(Document::TitleField).trimmed().isEmpty())
        setEditorFieldValue(Document::TitleField, keptTitle, UnknownReason);
    // Saving without a real change leaves the modification time alone. Changes of the modified
    // field itself are not counted in documentModified.
    if (m_savedChanges > 0)
        document->updateModifiedTime();
    m_savedChanges = -1;
    for (Document::Field field : fields) {
        if (!refused.contains(field))
            rememberEditorSnapshot(field);
    }
    setNotModified();
}

bool DocumentEditor::isRefusedDateText(Document::Field field, const QString &text)
{
    const QString simplified = text.simplified();
    // Empty text is accepted: it is how the user removes a date.
    if (simplified.isEmpty())
        return false;
    switch (field) {
    case Document::DayField: {
        // No month has a day beyond its 31st.
        bool number = false;
        // The day is checked on its own, without the month: "31" passes whatever the month, while
        // "0", "32" and "1st" are refused.
        const int day = simplified.toInt(&number);
        return !number || day < 1 || day > 31;
    }
    case Document::YearField: {
        // A whole number is all that is asked for: "2021" passes, "c. 2021" does not.
        bool number = false;
        simplified.toInt(&number);
        return !number;
    }
    case Document::MonthField: {
        // A month outside the year would be shown as none.
        const int month = Document::monthFromVariant(simplified);
        return month < 1 || month > 12;
    }
    default:
        return false;
    }
}

QList<Document::Field> DocumentEditor::refusedFields() const
{
    // The labels themselves are the record of what was refused. isHidden() tests whether a label
    // was hidden explicitly, so the answer is also right while the whole pane is not on screen.
    QList<Document::Field> fields;
    for (auto it = m_refusedTextLabels.cbegin(); it != m_refusedTextLabels.cend(); ++it) {
        if (it.value() && !it.value()->isHidden())
            fields.append(it.key());
    }
    return fields;
}

void DocumentEditor::showRefusedText(Document::Field field, bool refused)
{
    auto *line = qobject_cast<QLineEdit *>(m_editors.value(field));
    // A reference into the map, so a label created below is stored there. For a field without an
    // entry this adds a null one, which refusedFields skips.
    QPointer<QLabel> &label = m_refusedTextLabels[field];
    if (!refused || !line) {
        if (label)
            label->hide();
        return;
    }
    // A label whose parent is not the present editor belongs to one that was replaced, so a new
    // one is made.
    if (!label || label->parentWidget() != line) {
        // Inside the editor at its right end, as the note of a citation key in use: it goes as
        // soon as the text is changed.
        label = new QLabel(line);
        label->setObjectName(u"documentEditor%1RefusedLabel"_s.arg(Document::nameFromField(field)));
        label->setStyleSheet(u"QLabel { color: #b00000; }"_s);
        line->installEventFilter(this);
        // The label is the receiver, so the connection ends when the label is deleted.
        connect(line, &QLineEdit::textChanged, label, &QWidget::hide);
    }
    switch (field) {
    case Document::DayField:
        label->setText(tr("Not a day"));
        label->setToolTip(tr("Write the day in digits, such as 14. The day saved before is kept "
                             "until then."));
        break;
    case Document::MonthField:
        label->setText(tr("Not a month"));
        label->setToolTip(tr("Write the month's name or its number, 1 to 12. The month saved "
                             "before is kept until then."));
        break;
    default:
        label->setText(tr("Not a year"));
        label->setToolTip(tr("Write the year in digits, such as 2021. The year saved before is "
                             "kept until then."));
        break;
    }
    // Placed after the text is set, since the position depends on the size the text needs.
    placeFieldWarningLabel(label, line);
    label->raise();
    label->show();
}

// Unsaved edits

void DocumentEditor::setModified()
{
    // Change signals raised while the program fills the editors are not edits of the user.
    if (m_updateDepth > 0)
        return;
    updateTabOrder();
    // The signal goes out once, on the first edit; setNotModified makes the next edit report
    // again.
    if (!m_modified) {
        m_modified = true;
        Q_EMIT modifiedChanged(true);
    }
}

void DocumentEditor::setNotModified()
{
    m_modified = false;
    Q_EMIT modifiedChanged(false);
}

void DocumentEditor::listenForChangeSignals()
{
    // Searches the whole tree below this editor, so the inputs inside compound editors are
    // connected too. Qt::UniqueConnection allows further calls after new rows were added without
    // connecting the old ones twice; it works because the slot is a member function and not a
    // lambda.
    const QList<QWidget *> widgets = findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        if (auto *line = qobject_cast<QLineEdit *>(widget)) {
            connect(line, &QLineEdit::textChanged, this, &DocumentEditor::setModified,
                Qt::UniqueConnection);
        } else if (auto *expanding = qobject_cast<ExpandingTextEdit *>(widget)) {
            connect(expanding, &ExpandingTextEdit::plainTextChanged, this,
                &DocumentEditor::setModified, Qt::UniqueConnection);
        } else if (auto *text = qobject_cast<QTextEdit *>(widget)) {
            connect(text, &QTextEdit::textChanged, this, &DocumentEditor::setModified,
                Qt::UniqueConnection);
        } else if (auto *note = qobject_cast<RichNoteEdit *>(widget)) {
            connect(note, &RichNoteEdit::textChanged, this, &DocumentEditor::setModified,
                Qt::UniqueConnection);
        } else if (auto *check = qobject_cast<QCheckBox *>(widget)) {
            connect(check, &QCheckBox::toggled, this, &DocumentEditor::setModified,
                Qt::UniqueConnection);
        } else if (auto *urls = qobject_cast<UrlListEdit *>(widget)) {
            connect(urls, &UrlListEdit::modified, this, &DocumentEditor::setModified,
                Qt::UniqueConnection);
        } else if (auto *files = qobject_cast<FileListEdit *>(widget)) {
            connect(files, &FileListEdit::modified, this, &DocumentEditor::setModified,
                Qt::UniqueConnection);
        }
    }
}

// Following the document

void DocumentEditor::documentModified(
    Document::Pointer document, Document::Field field, const QVariant &newValue)
{
    Q_UNUSED(document);
    // Counts only while save() runs, when the value is not negative.
    if (m_savedChanges >= 0 && field != Document::ModifiedField)
        ++m_savedChanges;
    if (field == Document::PrivacyField)
        updateHideFromQuilleryWebEnabledState();
    if (m_editors.contains(field)) {
        // The document holds the value now: an editor that shows it has nothing to save, and
        // the editor is no more modified than before (the file list says so on every rebuild).
        ++m_updateDepth;
        const auto lowerDepth = qScopeGuard([this] { --m_updateDepth; });
        // An editor that refuses the value because it has the focus keeps its old snapshot, so the
        // text in it is still saved later.
        if (applyEditorFieldValue(field, newValue, UnknownReason))
            rememberEditorSnapshot(field);
    }
}

void DocumentEditor::documentAddedToFolder(Document::Pointer document, Folder *folder)
{
    Q_UNUSED(document);
    Q_UNUSED(folder);
    updateHideFromQuilleryWebEnabledState();
}

void DocumentEditor::documentRemovedFromFolder(Document::Pointer document, Folder *folder)
{
    Q_UNUSED(document);
    Q_UNUSED(folder);
    updateHideFromQuilleryWebEnabledState();
}

void DocumentEditor::documentDestroyed(Document::Pointer document)
{
    // Drops the reference only if the destroyed document is the one on show; methods that test
    // m_document then do nothing.
    if (document && document == m_document)
        m_document.reset();
}

// Usage events

void DocumentEditor::registerManualChange(
    Document::Field field, const QString &original, const QString &modified)
{
    // Without an event log or a document there is nothing to record.
    if (!m_document || !m_eventLog)
        return;
    EventUtils::registerDocumentFieldChange(
        m_eventLog, m_document, u"ManualReason"_s, field, original, modified);
}

void DocumentEditor::registerAutomaticChange(
    Document::Field field, SetReason reason, const QString &original, const QString &modified)
{
    if (!m_document || !m_eventLog)
        return;
    // The logged reason is the name of the enum value, for example "LookupReason" for a merged
    // lookup. Renaming a value therefore changes what is logged.
    const QString reasonText
        = QString::fromLatin1(QMetaEnum::fromType<SetReason>().valueToKey(reason));
    EventUtils::registerDocumentFieldChange(
        m_eventLog, m_document, reasonText, field, original, modified);
}
