#pragma once

#include <QWidget>

class FolderManagerImport;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The Zotero page: continuous import from a Zotero database on or off, and the database file.
// Saving checks an enabled file and refuses (returns false) when it is unreadable or of an
// unsupported version, storing the import as off.
class ZoteroCiteULikeForm final : public QWidget
{
    Q_OBJECT
public:
    // The importer is not owned and may be null.
    ZoteroCiteULikeForm(FolderManagerImport *importer, QWidget *parent);
    ~ZoteroCiteULikeForm() override;

    bool isChanged() const { return m_modified; }
    // The first call loads the stored values and connects the widgets; later calls do nothing.
    void initialise();

public Q_SLOTS:
    void loadSettings();
    [[nodiscard]] bool saveSettings();

Q_SIGNALS:
    void formChanged();

private Q_SLOTS:
    void changed();
    void selectZoteroFile();
    void openUrl(const QString &link);

private:
    void warn(const QString &text);

    QGroupBox *m_zoteroSync;
    QLabel *m_zoteroLabel;
    QLineEdit *m_zoteroPath;
    QPushButton *m_browseZoteroFile;
    FolderManagerImport *m_importer;
    bool m_modified = false;
    bool m_initialised = false;
};
