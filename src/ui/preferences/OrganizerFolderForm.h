#pragma once

#include <QWidget>

class Organizer;

// The organiser folder: its path, Browse, a link that opens it, and Tidy Up.
class OrganizerFolderForm : public QWidget
{
    Q_OBJECT
public:
    explicit OrganizerFolderForm(QWidget *parent);
    ~OrganizerFolderForm() override;

    QString currentPath() const;
    bool isChanged() const { return m_changed; }
    void setChanged(bool changed);

public Q_SLOTS:
    void loadSettings(Organizer *organizer);
    void saveSettings(Organizer *organizer);

Q_SIGNALS:
    void folderUpdated(const QString &location);
    void formChanged();
    void tidyButtonClicked();

private:
    bool m_changed = false;
};
