/*
 * Checks the scenario editor dialog together with the manager, models and files behind it. The
 * tests of saving and replacing call the dialog's static functions on files in a temporary folder
 * and look at what is left there. The others call openDialog(), which writes a scenario file and
 * builds a window, a manager and a dialog around it, and then work the dialog through its buttons,
 * views and slots. Settings, folder and file name are new for each test or data row, and cleanup()
 * takes the window down before the folder.
 */
#include <shared/GlobalSettings.h>
#include <shared/Settings.h>
#include <ui/speechBubbles/ObjectTreeModel.h>
#include <ui/speechBubbles/ScenariosModels.h>
#include <ui/speechBubbles/SpeechBubble.h>
#include <ui/speechBubbles/SpeechBubblesManager.h>
#include <ui/speechBubbles/SpeechBubblesScenarioJSONSerializer.h>
#include <ui/speechBubbles/SpeechBubblesScenariosDialog.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Gives each scenario the same two bubbles, bubble0 and bubble1, which later tests count on. Both
// "%1" in an entry take the id. An empty list gives "[]".
QByteArray scenarioJson(const QStringList &ids)
{
    QStringList entries;
    for (const QString &id : ids) {
        entries << uR"({ "id": "%1", "title": "T %1", "bubbles": [
            { "id": "bubble0", "targetWidget": "target", "title": "first" },
            { "id": "bubble1", "targetWidget": "target", "title": "second" } ] })"_s.arg(id);
    }
    return (u"["_s + entries.join(u',') + u"]"_s).toUtf8();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A failing QVERIFY returns from this helper alone: the test is marked as failed, but its
    // caller carries on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // The marker text lets one comparison tell a file that is not there from one that is empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<absent>");
}

QStringList ids(const QList<SpeechBubblesScenario *> &scenarios)
{
    QStringList list;
    for (const SpeechBubblesScenario *scenario : scenarios)
        list << scenario->id();
    return list;
}

} // namespace

// The window is the parent of the manager and the dialog, so m_manager and m_dialog point at
// objects that the window deletes.
class TestSpeechBubblesScenariosDialog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void saveKeepsNumberedBackups_data();
    void saveKeepsNumberedBackups();
    void replaceKeepsOldFileUnlessAllStepsWork_data();
    void replaceKeepsOldFileUnlessAllStepsWork();
    void newScenariosAndBubblesTakeTheFirstFreeId();
    void modelsShowTheManagersScenarios();
    void movingBubblesStopsAtTheEnds();
    void movedBubbleIsRepaintedInEveryColumn();
    void pickedWidgetIsSelectedInTheTree();
    void buttonsWithoutAnActionAreDisabled();
    void widgetTreeFollowsTheWindow();
    void clickedRowSelectsThatScenario();
    void failedSaveIsReported();

private:
    void openDialog(const QStringList &scenarioIds);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QWidget> m_window;
    SpeechBubblesManager *m_manager = nullptr;
    SpeechBubblesScenariosDialog *m_dialog = nullptr;
    QString m_file;
};

void TestSpeechBubblesScenariosDialog::initTestCase()
{
    // Must come before init() touches the global settings: QStandardPaths then answers with test
    // locations and not the user's own.
    QStandardPaths::setTestModeEnabled(true);
}

void TestSpeechBubblesScenariosDialog::init()
{
    Settings::global()->clear();
    Settings::global()->setValue(Settings::General_FirstRun, false);
    // A new folder for each row, so the backup numbers start from 0 and counting files is
    // meaningful.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_file = m_dir->filePath(u"speechBubbles_scenarios.json"_s);
}

void TestSpeechBubblesScenariosDialog::cleanup()
{
    // The plain pointers are cleared first because resetting the window deletes what they point
    // at. The folder goes last, after the objects that work with files in it.
    m_dialog = nullptr;
    m_manager = nullptr;
    m_window.reset();
    m_dir.reset();
}

void TestSpeechBubblesScenariosDialog::openDialog(const QStringList &scenarioIds)
{
    // The file has to exist before the dialog gets its manager.
    writeFile(m_file, scenarioJson(scenarioIds));
    m_window = std::make_unique<QWidget>();
    m_window->resize(400, 300);
    auto *target = new QWidget(m_window.get());
    target->setObjectName(u"target"_s);
    target->setGeometry(10, 10, 100, 40);
    m_manager = new SpeechBubblesManager(m_window.get());
    m_dialog = new SpeechBubblesScenariosDialog(m_window.get());
    // Nothing here calls loadScenarios(): the dialog has the manager read the file, and the
    // manager holds the scenarios once these two calls are done.
    m_dialog->setFilename(m_file);
    m_dialog->setManager(m_manager);
}

void TestSpeechBubblesScenariosDialog::saveKeepsNumberedBackups_data()
{
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<int>("backupsBefore");
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("saved");
    // The backup written by this save, empty for none.
    QTest::addColumn<QString>("backup");

    // Saving works without an earlier file, and no empty backup is made for it.
    QTest::newRow("no file yet: nothing to back up") << false << 0 << u"a"_s << true << QString();
    QTest::newRow("first save") << true << 0 << u"a"_s << true
                                << u"speechBubbles_scenarios.backup_0.json"_s;
    // Backups 0 and 1 exist, so this save takes number 2 and leaves them alone.
    QTest::newRow("next free number")
        << true << 2 << u"a"_s << true << u"speechBubbles_scenarios.backup_2.json"_s;
    // Comma and colon separate entries and fields in the stored progress, as in
    // "a:Completed,b:Skipped". An id containing one of them could not be read back, so saving
    // refuses it.
    QTest::newRow("id with comma refused") << true << 0 << u"a,b"_s << false << QString();
    QTest::newRow("id with colon refused") << true << 0 << u"a:1"_s << false << QString();
}

void TestSpeechBubblesScenariosDialog::saveKeepsNumberedBackups()
{
    QFETCH(bool, fileExists);
    QFETCH(int, backupsBefore);
    QFETCH(QString, id);
    QFETCH(bool, saved);
    QFETCH(QString, backup);

    const QByteArray old = scenarioJson({ u"old"_s });
    if (fileExists)
        writeFile(m_file, old);
    // Creates the numbers 0 to backupsBefore - 1, so the next free one equals backupsBefore.
    for (int n = 0; n < backupsBefore; ++n)
        writeFile(m_dir->filePath(u"speechBubbles_scenarios.backup_%1.json"_s.arg(n)), "kept");

    SpeechBubblesScenario scenario(id, u"Title"_s);
    scenario.appendBubble(new SpeechBubble(u"b"_s, u"target"_s, u"t"_s, u"c"_s, u"l"_s, u"r"_s,
        SpeechBubble::NoArrow, 50, QSize(250, 100)));
    // The scenario lives on the stack, so the function under test must not take ownership of it.
    QCOMPARE(SpeechBubblesScenariosDialog::saveKeepingBackup({ &scenario }, m_file), saved);

    const QStringList files = QDir(m_dir->path()).entryList(QDir::Files);
    // Counting the files also catches stray temporary ones. For "next free number" this is 1 + 2 +
    // 1 = 4; for a refused id with a file present it is 1 + 0 + 0 = 1.
    QCOMPARE(files.size(), int(fileExists || saved) + backupsBefore + int(!backup.isEmpty()));
    // The backup holds the content from before this save, not the scenario just written.
    if (!backup.isEmpty())
        QCOMPARE(readFile(m_dir->filePath(backup)), old);
    if (saved) {
        const QList<SpeechBubblesScenario *> read
            = SpeechBubblesScenarioJSONSerializer::loadScenarios(m_file);
        QCOMPARE(ids(read), QStringList { id });
        qDeleteAll(read);
    } else {
        // A refused save leaves the old file byte for byte as it was, or still absent.
        QCOMPARE(readFile(m_file), fileExists ? old : QByteArray("<absent>"));
    }
}

void TestSpeechBubblesScenariosDialog::replaceKeepsOldFileUnlessAllStepsWork_data()
{
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<QString>("chosen"); // file name in the folder; "<self>" for the file itself
    QTest::addColumn<QByteArray>("chosenContent"); // empty: not written
    QTest::addColumn<bool>("replaced");

    const QByteArray good = scenarioJson({ u"new"_s });
    // Only this row replaces the file. In the others the chosen file is the file itself, nothing,
    // not there or holds a refused id, or there is no old file to back up, and the old state must
    // remain.
    QTest::newRow("replaced") << true << u"other.json"_s << good << true;
    QTest::newRow("the file itself") << true << u"<self>"_s << QByteArray() << false;
    QTest::newRow("nothing chosen") << true << QString() << QByteArray() << false;
    QTest::newRow("chosen file unreadable") << true << u"missing.json"_s << QByteArray() << false;
    QTest::newRow("no file to back up") << false << u"other.json"_s << good << false;
    QTest::newRow("refused id in the chosen file")
        << true << u"other.json"_s << scenarioJson({ u"x:y"_s }) << false;
}

void TestSpeechBubblesScenariosDialog::replaceKeepsOldFileUnlessAllStepsWork()
{
    QFETCH(bool, fileExists);
    QFETCH(QString, chosen);
    QFETCH(QByteArray, chosenContent);
    QFETCH(bool, replaced);

    const QByteArray old = scenarioJson({ u"old"_s });
    if (fileExists)
        writeFile(m_file, old);
    // Stays empty in the "nothing chosen" row, which is what a cancelled choice amounts to.
    QString chosenPath;
    if (chosen == "<self>"_L1)
        chosenPath = m_file;
    else if (!chosen.isEmpty())
        chosenPath = m_dir->filePath(chosen);
    if (!chosenContent.isEmpty())
        writeFile(chosenPath, chosenContent);

    const QString backup0 = m_dir->filePath(u"speechBubbles_scenarios.backup_0.json"_s);
    QCOMPARE(SpeechBubblesScenariosDialog::replaceKeepingBackup(m_file, chosenPath), replaced);
    if (replaced) {
        // The bytes equal those of the chosen file: it is taken over as it is, not written anew
        // from parsed scenarios.
        QCOMPARE(readFile(m_file), chosenContent);
        QCOMPARE(readFile(backup0), old);
        // A second replacement keeps the first backup and numbers the next.
        writeFile(chosenPath, scenarioJson({ u"newer"_s }));
        // Afterwards the file holds "newer", backup_1 the content of the first replacement and
        // backup_0 still the original.
        QVERIFY(SpeechBubblesScenariosDialog::replaceKeepingBackup(m_file, chosenPath));
        QCOMPARE(readFile(backup0), old);
        QCOMPARE(
            readFile(m_dir->filePath(u"speechBubbles_scenarios.backup_1.json"_s)), chosenContent);
        QCOMPARE(readFile(m_file), scenarioJson({ u"newer"_s }));
    } else {
        QCOMPARE(readFile(m_file), fileExists ? old : QByteArray("<absent>"));
        // A refused replacement must not leave a backup behind either, or failed attempts would
        // use up numbers.
        QVERIFY(!QFile::exists(backup0));
    }
}

void TestSpeechBubblesScenariosDialog::newScenariosAndBubblesTakeTheFirstFreeId()
{
    // The ids leave a gap at 1, which the new scenario is to fill.
    openDialog({ u"scenario0"_s, u"scenario2"_s });
    QCOMPARE(m_manager->scenarios().size(), 2);

    // A cancelled title still makes the scenario.
    m_dialog->addScenarioWithTitle(QString());
    // The gap decides the id but not the position: the new scenario goes to the end of the list,
    // which is why row 2 is selected below.
    QCOMPARE(ids(m_manager->scenarios()),
        (QStringList { u"scenario0"_s, u"scenario2"_s, u"scenario1"_s }));
    QCOMPARE(m_manager->currentScenario()->id(), u"scenario1"_s);
    QCOMPARE(m_manager->currentScenario()->title(), QString());
    QCOMPARE(SpeechBubblesScenariosDialog::selectedRow(m_dialog->scenariosTableView()), 2);
    // The reader drops scenarios without bubbles: give the new one its first.
    m_dialog->attachNewBubbleTo(u"target"_s);
    // Bubble ids are counted within one scenario, so bubble0 is free here although the other
    // scenarios have one.
    QCOMPARE(m_manager->currentScenario()->bubble(0)->id, u"bubble0"_s);

    // Back to the first, whose bubbles are bubble0 and bubble1.
    const QModelIndex first = m_dialog->scenariosModel()->index(0, 0);
    m_dialog->scenariosTableView()->setCurrentIndex(first);
    // Setting the current index from code emits no clicked signal, so the slot is called by name
    // to stand for the user's click.
    QMetaObject::invokeMethod(m_dialog, "scenariosClicked", Q_ARG(QModelIndex, first));
    m_dialog->attachNewBubbleTo(u"target"_s);
    SpeechBubblesScenario *scenario = m_manager->scenarios().at(0);
    QCOMPARE(scenario->steps(), 3);
    const SpeechBubble *bubble = scenario->bubble(2);
    QCOMPARE(bubble->id, u"bubble2"_s);
    QCOMPARE(bubble->targetWidget, u"target"_s);
    // New bubbles start with placeholder texts for the author to replace, and with the size that
    // the constructor gives.
    QCOMPARE(bubble->title, u"title"_s);
    QCOMPARE(bubble->leftButtonText, u"left text"_s);
    QCOMPARE(bubble->size, QSize(250, 100));
    QCOMPARE(m_dialog->bubblesModel()->rowCount(), 3);

    // What the editor added is what "Save" writes.
    m_dialog->save();
    const QList<SpeechBubblesScenario *> read
        = SpeechBubblesScenarioJSONSerializer::loadScenarios(m_file);
    // The order of the list is also the order in the file, and the scenario from the filled gap is
    // still last.
    QCOMPARE(ids(read), (QStringList { u"scenario0"_s, u"scenario2"_s, u"scenario1"_s }));
    QCOMPARE(read.at(0)->steps(), 3);
    qDeleteAll(read);
}

void TestSpeechBubblesScenariosDialog::modelsShowTheManagersScenarios()
{
    openDialog({ u"one"_s });
    ScenariosModel *scenarios = m_dialog->scenariosModel();
    // The fourth column shows the status and has an empty header.
    QCOMPARE(scenarios->columnCount(), 4);
    QStringList headers;
    for (int column = 0; column < 4; ++column)
        headers << scenarios->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    QCOMPARE(headers, (QStringList { u"id"_s, u"title"_s, u"steps"_s, QString() }));
    QCOMPARE(scenarios->data(scenarios->index(0, 0)).toString(), u"one"_s);
    QCOMPARE(scenarios->data(scenarios->index(0, 2)).toInt(), 2);
    QCOMPARE(scenarios->data(scenarios->index(0, 3)).toString(), u"New"_s);
    // Roles the model does not serve must give an invalid variant, so that views fall back to
    // their own defaults.
    QVERIFY(!scenarios->data(scenarios->index(0, 0), Qt::ToolTipRole).isValid());

    // reset() made the first scenario current, so its bubbles are listed.
    BubblesModel *bubbles = m_dialog->bubblesModel();
    // These are the two bubbles that scenarioJson() puts into each scenario.
    QCOMPARE(bubbles->rowCount(), 2);
    QCOMPARE(bubbles->data(bubbles->index(1, 1)).toString(), u"second"_s);
    QCOMPARE(bubbles->data(bubbles->index(1, 3)).toString(), u"target"_s);
    QCOMPARE(bubbles->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), u"content"_s);
}

void TestSpeechBubblesScenariosDialog::movingBubblesStopsAtTheEnds()
{
    openDialog({ u"one"_s });
    // Reads the order from the manager's scenario and not from the model, so it shows whether the
    // data itself moved.
    auto order = [this] {
        QStringList list;
        for (const SpeechBubble *bubble : m_manager->currentScenario()->bubbles())
            list << bubble->id;
        return list;
    };
    QTableView *view = m_dialog->bubblesTableView();
    auto *up = m_dialog->findChild<QPushButton *>(u"bubbleMoveUpButton"_s);
    auto *down = m_dialog->findChild<QPushButton *>(u"bubbleMoveDownButton"_s);

    view->setCurrentIndex(m_dialog->bubblesModel()->index(0, 0));
    // Already in the first row, so nothing moves. The row stays selected, and the next click on
    // "down" applies to the same bubble.
    up->click();
    QCOMPARE(order(), (QStringList { u"bubble0"_s, u"bubble1"_s }));
    down->click();
    QCOMPARE(order(), (QStringList { u"bubble1"_s, u"bubble0"_s }));
    view->setCurrentIndex(m_dialog->bubblesModel()->index(1, 0));
    down->click();
    QCOMPARE(order(), (QStringList { u"bubble1"_s, u"bubble0"_s }));
    // The refused "down" has left row 1 selected, so this moves that bubble back and restores the
    // original order.
    up->click();
    QCOMPARE(order(), (QStringList { u"bubble0"_s, u"bubble1"_s }));
}

void TestSpeechBubblesScenariosDialog::movedBubbleIsRepaintedInEveryColumn()
{
    openDialog({ u"one"_s });
    BubblesModel *model = m_dialog->bubblesModel();
    // Lists the cells row by row, so that two snapshots can be compared position by position.
    auto cells = [model] {
        QStringList texts;
        for (int row = 0; row < model->rowCount(); ++row) {
            for (int column = 0; column < model->columnCount(); ++column)
                texts << model->data(model->index(row, column)).toString();
        }
        return texts;
    };
    const QStringList before = cells();
    // Attached before the move, so that it catches the signals the move sends.
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    m_dialog->bubblesTableView()->setCurrentIndex(model->index(0, 0));
    m_dialog->findChild<QPushButton *>(u"bubbleMoveDownButton"_s)->click();
    const QStringList after = cells();
    QVERIFY(before != after);

    // A view repaints only the cells it is told of: a title left out would stay beside the id
    // of the bubble that took its place.
    for (int row = 0; row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            // Position of the cell in the flat list: with n columns, row 1 and column 2 is cell n
            // + 2.
            const int cell = row * model->columnCount() + column;
            // Cells with the same text before and after, such as the shared target name, need no
            // repaint.
            if (before.at(cell) == after.at(cell))
                continue;
            bool told = false;
            for (const QList<QVariant> &arguments : std::as_const(changed)) {
                const auto topLeft = arguments.at(0).value<QModelIndex>();
                const auto bottomRight = arguments.at(1).value<QModelIndex>();
                // One signal whose rectangle contains the cell is enough. Several smaller signals
                // would do as well as one large one.
                told = told
                    || (topLeft.row() <= row && row <= bottomRight.row()
                        && topLeft.column() <= column && column <= bottomRight.column());
            }
            QVERIFY2(told, qPrintable(u"row %1, column %2"_s.arg(row).arg(column)));
        }
    }
}

void TestSpeechBubblesScenariosDialog::pickedWidgetIsSelectedInTheTree()
{
    openDialog({ u"one"_s });
    // Placed inside target, so selecting it needs a path of two levels through the tree.
    auto *inner = new QWidget(m_window->findChild<QWidget *>(u"target"_s));
    inner->setObjectName(u"inner"_s);
    m_dialog->select(inner);
    const QModelIndex current = m_dialog->widgetsTreeView()->currentIndex();
    QCOMPARE(ObjectTreeModel::objectFromIndex(current), inner);
    QCOMPARE(ObjectTreeModel::objectFromIndex(current.parent())->objectName(), u"target"_s);
    // Checks that the slot can be called by name; the second call below fetches its result.
    QCOMPARE(QMetaObject::invokeMethod(m_dialog, "getSelectedWidgetName"), true);
    QString name;
    QMetaObject::invokeMethod(m_dialog, "getSelectedWidgetName", Q_RETURN_ARG(QString, name));
    QCOMPARE(name, u"inner"_s);
    // Only widgets are listed: the manager (a plain object) is not in the tree.
    QVERIFY(!m_dialog->objectTreeModel()->index(m_manager).isValid());

    // Pointing at a widget of the window: the press is taken and the widget reported.
    m_window->move(0, 0);
    m_window->show();
    // Moved beside the window, so that the dialog does not cover the widget to be clicked.
    m_dialog->move(500, 0);
    m_dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog));
    // Leaves a picture of the dialog beside the test program for a person to look at. The test
    // does not depend on it.
    m_dialog->grab().save(
        QCoreApplication::applicationDirPath() + u"/speechBubblesScenariosDialog.png"_s);
    QWidget *target = m_window->findChild<QWidget *>(u"target"_s);
    m_dialog->findChild<QPushButton *>(u"selectWidgetButton"_s)->click();
    // The point lies within the 100 by 40 target but below inner, which has the 100 by 30 size
    // that Qt gives a new child widget. Higher up, inner would be the widget under the pointer.
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(90, 30));
    QCOMPARE(ObjectTreeModel::objectFromIndex(m_dialog->widgetsTreeView()->currentIndex()), target);
}

// The form lays these out, but nothing stands behind them: they must not look usable.
void TestSpeechBubblesScenariosDialog::buttonsWithoutAnActionAreDisabled()
{
    openDialog({ u"one"_s });
    for (const QString &name : { u"deleteScenarioButton"_s, u"removeBubbleButton"_s,
             u"bubbleActionsButton"_s, u"bubbleConditionsButton"_s }) {
        auto *button = m_dialog->findChild<QPushButton *>(name);
        // findChild() returns null for an unknown name, so this has to pass before the button is
        // used.
        QVERIFY2(button, qPrintable(name));
        QVERIFY2(!button->isEnabled(), qPrintable(name));
    }
    // The counterpart: without it, a dialog that is disabled as a whole would pass as well.
    for (const QString &name : { u"addBubblesScenarioButton"_s, u"saveButton"_s })
        QVERIFY2(m_dialog->findChild<QPushButton *>(name)->isEnabled(), qPrintable(name));
}

// The window's widgets come and go while the editor is open: the tree never points at one
// that is gone.
void TestSpeechBubblesScenariosDialog::widgetTreeFollowsTheWindow()
{
    openDialog({ u"one"_s });
    QWidget *target = m_window->findChild<QWidget *>(u"target"_s);
    auto *inner = new QWidget(target);
    inner->setObjectName(u"inner"_s);
    m_dialog->select(inner);
    ObjectTreeModel *model = m_dialog->objectTreeModel();
    QTreeView *tree = m_dialog->widgetsTreeView();
    QCOMPARE(ObjectTreeModel::objectFromIndex(tree->currentIndex()), inner);
    QCOMPARE(model->rowCount(model->index(target)), 1);

    // Deletes the widget while it is the selected one, the case in which an index could be left
    // pointing at a freed object.
    delete inner;
    QVERIFY(!tree->currentIndex().isValid());
    QCOMPARE(model->rowCount(model->index(target)), 0);
    // Starts with other text, so that an empty name proves that the slot gave an empty result.
    QString name = u"unchanged"_s;
    QMetaObject::invokeMethod(m_dialog, "getSelectedWidgetName", Q_RETURN_ARG(QString, name));
    QVERIFY(name.isEmpty());

    // Created after the deletion, so that it counts only the resets caused by the new widget.
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    auto *later = new QWidget(target);
    later->setObjectName(u"later"_s);
    // No event loop runs in between, so the model has to reset while the widget is being created
    // or named.
    QVERIFY(resets.size() > 0);
    m_dialog->select(later);
    QCOMPARE(ObjectTreeModel::objectFromIndex(tree->currentIndex()), later);
}

// Two scenarios of one id are both loaded: each row stands for its own.
void TestSpeechBubblesScenariosDialog::clickedRowSelectsThatScenario()
{
    openDialog({ u"dup"_s, u"other"_s, u"dup"_s });
    const QList<SpeechBubblesScenario *> scenarios = m_manager->scenarios();
    QCOMPARE(scenarios.size(), 3);
    // Starts with the last row: a lookup by id would find the first "dup" and fail at once.
    for (const int row : { 2, 1, 0 }) {
        QVERIFY(QMetaObject::invokeMethod(m_dialog, "scenariosClicked",
            Q_ARG(QModelIndex, m_dialog->scenariosModel()->index(row, 0))));
        // Compares pointers, since the ids of rows 0 and 2 are equal.
        QCOMPARE(m_manager->currentScenario(), scenarios.at(row));
    }
}

// The installed file is often read-only: an author must learn that the edits were not kept.
void TestSpeechBubblesScenariosDialog::failedSaveIsReported()
{
    openDialog({ u"one"_s });
    m_dialog->findChild<QPushButton *>(u"saveButton"_s)->click();
    // A save that works stays silent.
    QVERIFY(!m_dialog->findChild<QMessageBox *>());

    // The folder does not exist, so opening the file for writing fails whatever rights the user
    // running the test has.
    const QString unwritable = m_dir->filePath(u"missing/speechBubbles_scenarios.json"_s);
    m_dialog->setFilename(unwritable);
    m_dialog->findChild<QPushButton *>(u"saveButton"_s)->click();
    // click() has returned while the box still exists, so the message does not block the dialog.
    auto *box = m_dialog->findChild<QMessageBox *>();
    QVERIFY(box);
    QVERIFY(box->text().contains(unwritable));
    QVERIFY(!QFile::exists(unwritable));
    // Removed so that the findChild() further down can only find the box of the second failure.
    delete box;

    // Replacing a scenario file that is not there: there is nothing to keep as backup.
    const QString chosen = m_dir->filePath(u"other.json"_s);
    writeFile(chosen, scenarioJson({ u"new"_s }));
    // The button opens a modal file dialog that blocks in its own event loop. The timer is
    // therefore set up beforehand and fires inside that loop.
    QTimer::singleShot(0, this, [chosen] {
        if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            dialog->selectFile(chosen);
            // accept() is protected in QFileDialog, so it is called by name.
            QMetaObject::invokeMethod(dialog, "accept");
        }
    });
    m_dialog->findChild<QPushButton *>(u"replaceScenariosFileButton"_s)->click();
    box = m_dialog->findChild<QMessageBox *>();
    QVERIFY(box);
    // The message names the file that was to be replaced, not the one that was chosen.
    QVERIFY(box->text().contains(unwritable));
}

QTEST_MAIN(TestSpeechBubblesScenariosDialog)
#include "tst_SpeechBubblesScenariosDialog.moc"
