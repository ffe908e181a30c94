#pragma once

#include <shared/Settings.h>

#include <QPointer>
#include <QRegularExpression>
#include <QString>
#include <QWidget>

class AbbreviationsModel;
class AbbreviationsStore;
class EventLog;
class PublicationList;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QTableView;
class ServiceScheduler;

// The journal abbreviations page of the citation style dialog: the journals of the abbreviation
// lists with each list's abbreviation, one column per list, editable in place; the list that
// citations use ("Cite using"), the user's own lists and whether abbreviations keep their
// periods. Table edits stay in the store's memory until saveChanges(); creating and deleting a
// list take effect on disk at once.
class PublicationAbbreviationsWidget final : public QWidget
{
    Q_OBJECT
public:
    // What an entry of the "Cite using" combo box stands for (its data in the user role).
    enum ListType {
        UseFullPublicationNames = 0,
        BundledList = 1,
        UserList = 2,
        CreateNewList = 3,
    };
    Q_ENUM(ListType)

    static constexpr int MaximumListNameLength = 128;

    // None of the arguments is owned; the scheduler and the event log may be null.
    PublicationAbbreviationsWidget(AbbreviationsStore *store, ServiceScheduler *scheduler,
        EventLog *eventLog, QWidget *parent);
    ~PublicationAbbreviationsWidget() override;

    // The library's publications, for the filter "Only Publications in My Library"; not owned.
    void setPublicationList(PublicationList *publications);
    // Writes every list to its file and has the automatic BibTeX files written again. A list
    // that cannot be written is reported to the user; its edits wait for the next save.
    void saveChanges();
    // Whether name can become a new list: letters, digits, hyphens and underscores, at most
    // 128 characters, and no list of that exact name yet.
    bool validFilename(const QString &name) const;

private Q_SLOTS:
    void showAbbreviationsContextMenu(const QPoint &position);
    void setIncludePeriods(int checkState);
    void changeList(int index);
    void filterChanged(int index);
    void deleteList();
    void globalSettingChanged(Settings::Key key);
    void copyToClipboard();
    void editCurrentItem();

private:
    void buildForm();
    void fillCiteUsingCombo();
    ListType citeUsingListType(int index) const;
    int comboIndexUseFullNames() const;
    int comboIndexForList(
        const QString &name, Qt::CaseSensitivity sensitivity = Qt::CaseSensitive) const;
    void updateDeleteButton();
    QString askForListName();
    void selectListToUse(const QString &name);
    void createList();

    AbbreviationsStore *m_store;
    QPointer<ServiceScheduler> m_scheduler;
    AbbreviationsModel *m_model = nullptr;
    QPointer<EventLog> m_eventLog;
    QAction *m_copyAction;
    QAction *m_editAction;
    QMenu *m_contextMenu;
    QComboBox *m_filterCombo = nullptr;
    QTableView *m_table = nullptr;
    QComboBox *m_citeUsingCombo = nullptr;
    QPushButton *m_deleteListButton = nullptr;
    QCheckBox *m_includePeriodsCheckBox = nullptr;
};
