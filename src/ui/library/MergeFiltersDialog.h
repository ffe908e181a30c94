#pragma once

#include <QDialog>

#include <memory>

class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QSpacerItem;
class QVBoxLayout;

// The form of the rename-all confirmation.
class Ui_MergeFiltersDialog
{
public:
    void setupUi(QDialog *dialog);
    void retranslateUi(QDialog *dialog);

    QVBoxLayout *verticalLayout_2 = nullptr;
    QVBoxLayout *verticalLayout = nullptr;
    QLabel *message = nullptr;
    QSpacerItem *verticalSpacer = nullptr;
    QCheckBox *ask = nullptr;
    QDialogButtonBox *buttonBox = nullptr;
};

// Asks before values of the field-value list are renamed into another value. "Do not ask again"
// is stored (as "mergeWithoutWarning") only when the user confirms.
class MergeFiltersDialog final : public QDialog
{
    Q_OBJECT
public:
    MergeFiltersDialog();
    ~MergeFiltersDialog() override;

    Ui_MergeFiltersDialog *form() const { return m_ui.get(); }

public Q_SLOTS:
    void accept() override;
    void reject() override;
    void setMessage(const QString &message);
    void saveSettings();

private:
    std::unique_ptr<Ui_MergeFiltersDialog> m_ui;
};
