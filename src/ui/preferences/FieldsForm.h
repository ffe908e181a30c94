#pragma once

#include <data/records/Document.h>

#include <QWidget>

class FieldsListModel;
class QComboBox;
class QLabel;
class QListView;

// The Document Details page: per document type, which optional fields the details editor shows.
class FieldsForm : public QWidget
{
    Q_OBJECT
public:
    explicit FieldsForm(QWidget *parent);
    ~FieldsForm() override;

    bool isChanged() const { return m_unsavedChanges; }
    void setChanged(bool changed);
    // Selects the type in the combo box, which shows its fields.
    void setSelectedType(Document::Type type);

    Document::Type currentType() const { return m_currentType; }
    FieldsListModel *fieldsModel() const { return m_fieldsModel; }

public Q_SLOTS:
    // Shows the stored fields of the selected type; unsaved ticks are dropped without asking.
    void loadSettings();
    void saveSettings();

Q_SIGNALS:
    void formChanged();
    // The ticks were written to the settings: on saving, or by Save when the type changed.
    void fieldsSaved();

private Q_SLOTS:
    void fieldsChanged();
    // Follows the combo box; asks whether to keep unsaved ticks of the previous type.
    void updateType();

private:
    void replaceModel(FieldsListModel *model);

    QComboBox *m_typeCombo;
    QLabel *m_descriptionLabel;
    QListView *m_listView;
    Document::Type m_currentType = Document::Generic;
    FieldsListModel *m_fieldsModel = nullptr;
    bool m_unsavedChanges = false;
};
