#pragma once

#include <data/records/Document.h>

#include <QWidget>

// The Document Details page: per document type, which optional fields the details editor shows.
class FieldsForm : public QWidget
{
    Q_OBJECT
public:
    explicit FieldsForm(QWidget *parent);
    ~FieldsForm() override;

    bool isChanged() const { return m_unsavedChanges; }
    void setSelectedType(Document::Type type);

public Q_SLOTS:
    void loadSettings();
    void saveSettings();

Q_SIGNALS:
    void formChanged();

private:
    Document::Type m_currentType = Document::Generic;
    bool m_unsavedChanges = false;
};
