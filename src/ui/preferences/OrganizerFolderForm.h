#pragma once

#include <QWidget>

#include <memory>

class Organizer;
class QLabel;
class QLineEdit;
class QPushButton;

// The organiser folder: its path, Browse, a link that opens it, and Tidy Up.
class OrganizerFolderForm : public QWidget
{
    Q_OBJECT
public:
    explicit OrganizerFolderForm(QWidget *parent);
    ~OrganizerFolderForm() override;

    // The field's path with "/" separators, cleaned, without a trailing separator; a relative
    // one below the application's folder, as loading shows it; empty for an empty field.
    QString currentPath() const;
    bool isChanged() const { return m_changed; }
    // Tidy Up works on the stored folder: it is offered only while filing is on and the field
    // holds no unsaved edit.
    void setChanged(bool changed);
    // The link reads "View in file browser" (or the platform's words); plain underlined text
    // while the form is disabled.
    void updateOpenFolderLink();

    QLineEdit *locationEdit() const;
    QPushButton *tidyButton() const;

public Q_SLOTS:
    void loadSettings(Organizer *organizer);
    void saveSettings(Organizer *organizer);

Q_SIGNALS:
    void folderUpdated(const QString &location);
    void formChanged();
    void tidyButtonClicked();

protected:
    bool event(QEvent *event) override;

private Q_SLOTS:
    void normalisePath();
    void selectFolder();
    void markAsChanged();
    void openFolder();

private:
    struct Form;
    std::unique_ptr<Form> m_ui;
    bool m_filingEnabled = false;
    bool m_changed = false;
};
