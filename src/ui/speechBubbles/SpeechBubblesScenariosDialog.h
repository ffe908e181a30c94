#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QStringList>

class BubblesModel;
class ObjectTreeModel;
class QAbstractItemView;
class QCheckBox;
class QLabel;
class QPushButton;
class QTableView;
class QTreeView;
class ScenarioTestGenerator;
class ScenariosModel;
class SpeechBubblesManager;
class SpeechBubblesScenario;
class WidgetPicker;

// The authors' window over the guided-tip scenarios: lists the manager's scenarios and the
// bubbles of the selected one, picks widgets of the main window as targets, adds and reorders,
// saves the scenario file (keeping a numbered backup) and edits the stored progress.
class SpeechBubblesScenariosDialog final : public QDialog
{
    Q_OBJECT
public:
    explicit SpeechBubblesScenariosDialog(QWidget *parent);

    // Not owned.
    void setManager(SpeechBubblesManager *manager);
    SpeechBubblesManager *manager() const { return m_manager; }
    void setFilename(const QString &fileName);
    QString filename() const { return m_filename; }

    // The row of the view's current index, -1 when it has none.
    static int selectedRow(QAbstractItemView *view);
    // "<name>.backup_N.json" beside the file, N the first number naming no file.
    static QString backupFileName(const QString &fileName);
    // Ids that the stored progress ("id:Status,…") could not hold back: those with "," or ":".
    static QStringList refusedIds(const QList<SpeechBubblesScenario *> &scenarios);
    // Keeps a numbered backup of the file (when there is one) and then writes the scenarios in
    // its place through a complete new file; a failed step leaves the file as it was. Refuses
    // scenarios with ids the progress cannot hold.
    static bool saveKeepingBackup(
        const QList<SpeechBubblesScenario *> &scenarios, const QString &fileName);
    // Copies the file to its numbered backup, then puts the chosen file's content in its
    // place; the old file stays when a step fails, or when the chosen file's ids are refused.
    static bool replaceKeepingBackup(const QString &fileName, const QString &chosenFileName);
    // prefix0, prefix1, …: the first for which exists() is false.
    template <typename Exists> static QString firstFreeId(const QString &prefix, Exists exists)
    {
        for (int n = 0;; ++n) {
            const QString id = prefix + QString::number(n);
            if (!exists(id))
                return id;
        }
    }

    // For tests.
    ScenariosModel *scenariosModel() const { return m_scenariosModel; }
    BubblesModel *bubblesModel() const { return m_bubblesModel; }
    ObjectTreeModel *objectTreeModel() const { return m_objectTreeModel; }
    QTableView *scenariosTableView() const { return m_scenariosTableView; }
    QTableView *bubblesTableView() const { return m_bubblesTableView; }
    QTreeView *widgetsTreeView() const { return m_widgetsTreeView; }
    ScenarioTestGenerator *testGenerator() const { return m_testGenerator; }

public Q_SLOTS:
    void save();
    void reset();
    void select(QWidget *widget);
    // What "New" does once the title is asked.
    void addScenarioWithTitle(const QString &title);
    // What "Attach new bubble" does once the target name is known.
    void attachNewBubbleTo(const QString &targetName);

private Q_SLOTS:
    void scenariosClicked(const QModelIndex &index);
    void bubblesClicked(const QModelIndex &index);
    void selectWidgetClicked();
    void widgetPicked(QWidget *widget);
    void addScenario();
    void attachNewBubbleClicked();
    void bubbleMoveDownClicked();
    void bubbleMoveUpClicked();
    QString getSelectedWidgetName();
    void setTargetClicked();
    void replaceScenariosFile();
    void generateTest();
    void testFinished();
    void firstRunCheckboxToggled(bool checked);
    void scenariosStatusButtonClicked();
    void lastScenarioButtonClicked();
    void updateLists();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildForm();
    void makeCurrent(QAbstractItemView *view, const QModelIndex &index);
    void refuseIds(const QStringList &ids);
    // Tells the author, without waiting, that an operation on the scenario file failed.
    void reportFailure(const QString &title, const QString &text);

    QTreeView *m_widgetsTreeView = nullptr;
    QPushButton *m_selectWidgetButton = nullptr;
    QTableView *m_scenariosTableView = nullptr;
    QPushButton *m_addBubblesScenarioButton = nullptr;
    QPushButton *m_deleteScenarioButton = nullptr;
    QPushButton *m_generateTestButton = nullptr;
    QTableView *m_bubblesTableView = nullptr;
    QPushButton *m_bubbleMoveUpButton = nullptr;
    QPushButton *m_bubbleMoveDownButton = nullptr;
    QPushButton *m_attachNewBubbleButton = nullptr;
    QPushButton *m_removeBubbleButton = nullptr;
    QPushButton *m_bubbleActionsButton = nullptr;
    QPushButton *m_bubbleConditionsButton = nullptr;
    QPushButton *m_setTargetButton = nullptr;
    QPushButton *m_resetButton = nullptr;
    QPushButton *m_scenariosStatusButton = nullptr;
    QPushButton *m_lastScenarioButton = nullptr;
    QCheckBox *m_firstRunCheckbox = nullptr;
    QLabel *m_scenariosFileLabel = nullptr;
    QPushButton *m_replaceScenariosFileButton = nullptr;
    QPushButton *m_saveButton = nullptr;
    QPushButton *m_closeButton = nullptr;

    ScenariosModel *m_scenariosModel = nullptr;
    BubblesModel *m_bubblesModel = nullptr;
    ObjectTreeModel *m_objectTreeModel = nullptr;
    QPointer<SpeechBubblesManager> m_manager;
    WidgetPicker *m_widgetPicker = nullptr;
    QString m_filename;
    ScenarioTestGenerator *m_testGenerator = nullptr;
};
