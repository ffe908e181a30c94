#pragma once

#include <data/duplicates/DocumentsMerger.h>
#include <data/records/Document.h>

#include <QHash>
#include <QList>
#include <QWidget>

class DocumentEditor;
class QCheckBox;

// The column of check boxes beside the metadata editor during a duplicate review: one level with
// each shown field and one with each attached file. It only shows and reports the choices; the
// review view decides what they mean. Boxes are made on demand and kept. GUI thread.
class DocumentEditorDeduplication final : public QWidget
{
    Q_OBJECT
public:
    explicit DocumentEditorDeduplication(QWidget *parent = nullptr);

    void setDocumentEditor(DocumentEditor *editor);
    void setCheckboxesFields(const QHash<Document::Field, DocumentsMerger::MergedField> &fields);
    // Exact, case-sensitive hashes.
    void setCheckboxesFiles(const QStringList &hashes);
    void setCheckboxes(const QHash<Document::Field, DocumentsMerger::MergedField> &fields,
        const QStringList &hashes);
    void setCheckboxField(Document::Field field, bool checked);
    void setTooltips(const QString &toolTip);
    // True also when no box is in use.
    bool allCheckboxesChecked() const;
    bool isDeduplicationVisible() const { return m_deduplicationVisible; }
    // The box standing for the field, or null.
    QCheckBox *fieldCheckbox(Document::Field field) const;
    QCheckBox *fileCheckbox(const QString &hash) const;

public Q_SLOTS:
    void refreshCheckboxes();
    void setDocumentEditorDeduplicationVisible(bool visible);
    void updateCheckboxesPositions();
    void setAdditionalFields(const QList<Document::Field> &fields);
    void setupCheckboxesPositions();

Q_SIGNALS:
    void fieldValueChanged(Document::Field field, bool checked, Document::FieldSource source);
    void fileCheckboxClicked(const QString &hash, bool checked);

private Q_SLOTS:
    void fieldManuallyChanged(Document::Field field);
    void checkBoxClicked(QCheckBox *box, bool checked);
    void updateCheckboxesPositionsFields();
    void updateCheckboxesPositionsFiles();

private:
    void setupCheckboxesPositionsFields();
    void setupCheckboxesPositionsFiles();
    void addCheckBoxesIfNeeded(QList<QCheckBox *> *pool, int count);
    static void makeCheckboxesInvisibleAndUnchecked(const QList<QCheckBox *> &boxes);
    void saveCheckboxStates();
    void restoreCheckboxStates();

    QHash<QCheckBox *, Document::Field> m_checkboxFields;
    QList<QCheckBox *> m_fieldCheckboxes;
    QHash<QCheckBox *, QString> m_checkboxFileHashes;
    QList<QCheckBox *> m_fileCheckboxes;
    DocumentEditor *m_documentEditor = nullptr;
    bool m_deduplicationVisible = false;
    QList<Document::Field> m_savedAdditionalFields;
    Document::Field m_lastManuallyChangedField = Document::NullField;
    QList<QCheckBox *> m_savedCheckedBoxes;
    // Set while the chooser itself changes boxes: their signals are not the user's.
    bool m_updating = false;
};
