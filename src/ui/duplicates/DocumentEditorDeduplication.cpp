/*
 * Keeps a narrow column of checkboxes level with the editor's fields and files. Boxes come from
 * two pools that grow but do not shrink; two maps tell which field or file hash each placed box
 * stands for at the moment. The setup methods enlarge the pools and clear them, then the update
 * methods place boxes and refill the maps, which happens again whenever the editor is resized or
 * given a document. User clicks and hand edits leave as signals, while checks set from code stay
 * silent because the boxes are connected through clicked.
 */
#include "DocumentEditorDeduplication.h"

#include <ui/details/DocumentEditor.h>

#include <QCheckBox>

using namespace Qt::StringLiterals;

DocumentEditorDeduplication::DocumentEditorDeduplication(QWidget *parent)
    : QWidget(parent)
{
    setFixedWidth(20);
}

void DocumentEditorDeduplication::setDocumentEditor(DocumentEditor *editor)
{
    // Otherwise the former editor would go on triggering refreshes for positions that are now read
    // from another one.
    if (m_documentEditor)
        disconnect(m_documentEditor, nullptr, this, nullptr);
    m_documentEditor = editor;
    if (!editor)
        return;
    connect(
        editor, &DocumentEditor::resized, this, &DocumentEditorDeduplication::refreshCheckboxes);
    connect(editor, &DocumentEditor::documentSet, this,
        &DocumentEditorDeduplication::refreshCheckboxes);
}

void DocumentEditorDeduplication::setDocumentEditorDeduplicationVisible(bool visible)
{
    m_deduplicationVisible = visible;
    setVisible(visible);
    if (!m_documentEditor)
        return;
    // Disconnecting first keeps it at one connection when the method is called twice with true;
    // two would announce each edit twice.
    disconnect(m_documentEditor, &DocumentEditor::fieldManuallyChanged, this,
        &DocumentEditorDeduplication::fieldManuallyChanged);
    if (visible) {
        connect(m_documentEditor, &DocumentEditor::fieldManuallyChanged, this,
            &DocumentEditorDeduplication::fieldManuallyChanged);
        // setAdditionalFields replaces the editor's list during the review, so the list found on
        // showing is kept here and given back on hiding.
        m_savedAdditionalFields = m_documentEditor->additionalFields();
    } else {
        m_documentEditor->setAdditionalFields(m_savedAdditionalFields);
    }
}

void DocumentEditorDeduplication::setAdditionalFields(const QList<Document::Field> &fields)
{
    if (m_documentEditor && m_documentEditor->additionalFields() != fields)
        m_documentEditor->setAdditionalFields(fields);
}

void DocumentEditorDeduplication::setCheckboxesFields(
    const QHash<Document::Field, DocumentsMerger::MergedField> &fields)
{
    for (auto it = m_checkboxFields.cbegin(); it != m_checkboxFields.cend(); ++it) {
        const auto merged = fields.constFind(it.value());
        // A box whose field is missing from the given fields keeps its state, unlike a file box,
        // which is cleared when its hash is not listed.
        if (merged != fields.cend())
            it.key()->setChecked(merged->selected);
    }
}

void DocumentEditorDeduplication::setCheckboxesFiles(const QStringList &hashes)
{
    for (auto it = m_checkboxFileHashes.cbegin(); it != m_checkboxFileHashes.cend(); ++it)
        it.key()->setChecked(hashes.contains(it.value()));
}

void DocumentEditorDeduplication::setCheckboxes(
    const QHash<Document::Field, DocumentsMerger::MergedField> &fields, const QStringList &hashes)
{
    setCheckboxesFields(fields);
    setCheckboxesFiles(hashes);
}

void DocumentEditorDeduplication::setCheckboxField(Document::Field field, bool checked)
{
    if (QCheckBox *box = fieldCheckbox(field))
        box->setChecked(checked);
}

// The map leads from box to field, so the reverse lookup walks through it. Null when no placed box
// stands for the field.
QCheckBox *DocumentEditorDeduplication::fieldCheckbox(Document::Field field) const
{
    for (auto it = m_checkboxFields.cbegin(); it != m_checkboxFields.cend(); ++it) {
        if (it.value() == field)
            return it.key();
    }
    return nullptr;
}

QCheckBox *DocumentEditorDeduplication::fileCheckbox(const QString &hash) const
{
    for (auto it = m_checkboxFileHashes.cbegin(); it != m_checkboxFileHashes.cend(); ++it) {
        if (it.value() == hash)
            return it.key();
    }
    return nullptr;
}

void DocumentEditorDeduplication::setTooltips(const QString &toolTip)
{
    for (QCheckBox *box : std::as_const(m_fieldCheckboxes))
        box->setToolTip(toolTip);
    // Files take boxes from the start of the pool, so with 5 pooled boxes and 2 files just the
    // first two get the tip.
    const int files = std::min(int(m_checkboxFileHashes.size()), int(m_fileCheckboxes.size()));
    for (int i = 0; i < files; ++i)
        m_fileCheckboxes.at(i)->setToolTip(toolTip);
}

// Looks at placed boxes alone, since spare ones in the pool are hidden and unchecked and would
// spoil the answer. True when no box is placed.
bool DocumentEditorDeduplication::allCheckboxesChecked() const
{
    for (auto it = m_checkboxFields.cbegin(); it != m_checkboxFields.cend(); ++it) {
        if (!it.key()->isChecked())
            return false;
    }
    for (auto it = m_checkboxFileHashes.cbegin(); it != m_checkboxFileHashes.cend(); ++it) {
        if (!it.key()->isChecked())
            return false;
    }
    return true;
}

void DocumentEditorDeduplication::addCheckBoxesIfNeeded(QList<QCheckBox *> *pool, int count)
{
    while (pool->size() < count) {
        auto *box = new QCheckBox(this);
        const QString kind = pool == &m_fileCheckboxes ? u"file"_s : u"field"_s;
        // Numbered by the pool's size before the append: growing the field pool from 2 to 4 adds
        // fieldMergeCheckBox2 and fieldMergeCheckBox3.
        box->setObjectName(u"%1MergeCheckBox%2"_s.arg(kind).arg(pool->size()));
        box->hide();
        connect(box, &QCheckBox::clicked, this,
            [this, box](bool checked) { checkBoxClicked(box, checked); });
        pool->append(box);
    }
}

void DocumentEditorDeduplication::makeCheckboxesInvisibleAndUnchecked(
    const QList<QCheckBox *> &boxes)
{
    for (QCheckBox *box : boxes) {
        box->hide();
        box->setChecked(false);
    }
}

void DocumentEditorDeduplication::setupCheckboxesPositionsFields()
{
    if (!m_deduplicationVisible || !m_documentEditor)
        return;
    addCheckBoxesIfNeeded(
        &m_fieldCheckboxes, int(m_documentEditor->documentFieldsPositions().size()));
    makeCheckboxesInvisibleAndUnchecked(m_fieldCheckboxes);
}

void DocumentEditorDeduplication::setupCheckboxesPositionsFiles()
{
    if (!m_deduplicationVisible || !m_documentEditor)
        return;
    addCheckBoxesIfNeeded(
        &m_fileCheckboxes, int(m_documentEditor->documentFilesPositions().size()));
    makeCheckboxesInvisibleAndUnchecked(m_fileCheckboxes);
}

void DocumentEditorDeduplication::updateCheckboxesPositionsFields()
{
    if (!m_documentEditor)
        return;
    const QList<DocumentEditor::DocumentFieldPosition> positions
        = m_documentEditor->documentFieldsPositions();
    // Boxes are handed out by index, so after a layout change the same box may stand for another
    // field and the old pairs must go.
    m_checkboxFields.clear();
    for (int i = 0; i < positions.size() && i < m_fieldCheckboxes.size(); ++i) {
        QCheckBox *box = m_fieldCheckboxes.at(i);
        box->show();
        // A field at height 40 gets its box at 42. Positions beyond the size of the pool get no
        // box, which is why setup has to run first.
        box->move(1, positions.at(i).second + 2);
        m_checkboxFields.insert(box, positions.at(i).first);
    }
}

void DocumentEditorDeduplication::updateCheckboxesPositionsFiles()
{
    if (!m_documentEditor)
        return;
    const QList<DocumentEditor::DocumentFilePosition> positions
        = m_documentEditor->documentFilesPositions();
    m_checkboxFileHashes.clear();
    for (int i = 0; i < positions.size() && i < m_fileCheckboxes.size(); ++i) {
        QCheckBox *box = m_fileCheckboxes.at(i);
        box->show();
        // File boxes start cleared on each placement, even without a setup before it;
        // setCheckboxesFiles has to be applied afterwards. Field boxes keep their state here.
        box->setChecked(false);
        box->move(1, positions.at(i).second + 2);
        m_checkboxFileHashes.insert(box, positions.at(i).first);
    }
}

void DocumentEditorDeduplication::updateCheckboxesPositions()
{
    updateCheckboxesPositionsFields();
    updateCheckboxesPositionsFiles();
}

void DocumentEditorDeduplication::setupCheckboxesPositions()
{
    setupCheckboxesPositionsFields();
    setupCheckboxesPositionsFiles();
    updateCheckboxesPositions();
}

// Remembers field boxes only. The pointers stay valid through a refresh because the pools keep
// their boxes.
void DocumentEditorDeduplication::saveCheckboxStates()
{
    for (auto it = m_checkboxFields.cbegin(); it != m_checkboxFields.cend(); ++it) {
        if (it.key()->isChecked())
            m_savedCheckedBoxes.append(it.key());
    }
}

void DocumentEditorDeduplication::restoreCheckboxStates()
{
    for (QCheckBox *box : std::as_const(m_savedCheckedBoxes))
        box->setChecked(true);
    m_savedCheckedBoxes.clear();
}

void DocumentEditorDeduplication::refreshCheckboxes()
{
    // Has to come before the setup, which unchecks every box in both pools.
    saveCheckboxStates();
    setupCheckboxesPositions();
    restoreCheckboxStates();
}

void DocumentEditorDeduplication::fieldManuallyChanged(Document::Field field)
{
    QCheckBox *box = fieldCheckbox(field);
    if (!box)
        return;
    // An edited value counts as chosen, so its box is ticked without a click.
    box->setChecked(true);
    m_lastManuallyChangedField = field;
    // Saved before the signal, so receivers react after the editor has written the edit.
    m_documentEditor->save();
    Q_EMIT fieldValueChanged(field, true, Document::ManualSource);
}

void DocumentEditorDeduplication::checkBoxClicked(QCheckBox *box, bool checked)
{
    // The editor's save below can re-place the boxes; a click that arrives meanwhile is ours.
    if (m_updating)
        return;
    const auto field = m_checkboxFields.constFind(box);
    if (field != m_checkboxFields.cend() && *field == m_lastManuallyChangedField) {
        // The first click after a hand edit of the field cannot take the edited value back.
        m_lastManuallyChangedField = Document::NullField;
        // The click has already toggled the box by the time it is reported, so the tick is put
        // back. With the field forgotten, a second click goes through as usual.
        box->setChecked(true);
        return;
    }
    m_updating = true;
    if (field != m_checkboxFields.cend()) {
        // Copied before the save, which can re-place the boxes and so clear the map that the
        // iterator points into.
        const Document::Field clicked = *field;
        if (m_documentEditor)
            m_documentEditor->save();
        Q_EMIT fieldValueChanged(clicked, checked, Document::MergeSelectedSource);
    } else if (m_fileCheckboxes.contains(box)) {
        Q_EMIT fileCheckboxClicked(m_checkboxFileHashes.value(box), checked);
    }
    m_updating = false;
    // A click on another box also ends the protection: after an edit of one field and a click
    // elsewhere, the edited field's box can be cleared at the first click.
    m_lastManuallyChangedField = Document::NullField;
}
