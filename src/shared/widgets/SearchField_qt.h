#pragma once

#include "SearchField.h"

class SearchLineEdit;

// The search field on a SearchLineEdit.
class SearchField_qt final : public SearchField
{
    Q_OBJECT
public:
    explicit SearchField_qt(QWidget *parent);

    SearchLineEdit *lineEdit() const { return m_lineEdit; }

    void setFocus(Qt::FocusReason reason) override;
    void setDropDownEnabled(bool enabled) override;
    bool isDropDownEnabled() const override;
    // Empty while the field is disabled.
    QString text() const override;
    // A change reports the text (empty when disabled) at once.
    void setEnabled(bool enabled) override;
    void setHint(const QString &hint) override;
    void setUpdateOnTextChange(bool updateOnTextChange) override;
    // Inserted at the cursor, after one blank when it follows a word.
    void addSearchText(const QString &text) override;

public Q_SLOTS:
    // Reports the text at once.
    void setText(const QString &text) override;

private Q_SLOTS:
    void dropDownActivated();

private:
    SearchLineEdit *m_lineEdit;
};
