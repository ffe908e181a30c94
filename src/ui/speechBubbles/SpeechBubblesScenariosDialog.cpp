#include "SpeechBubblesScenariosDialog.h"

#include "ObjectTreeModel.h"
#include "ScenarioTestGenerator.h"
#include "ScenariosModels.h"
#include "SpeechBubble.h"
#include "SpeechBubbleWidget.h"
#include "SpeechBubblesManager.h"
#include "SpeechBubblesScenarioJSONSerializer.h"

#include <shared/GlobalSettings.h>
#include <shared/Settings.h>

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QPushButton *makeButton(const QString &name, const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    return button;
}

void setUpTable(QTableView *view)
{
    view->setAlternatingRowColors(true);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->verticalHeader()->setVisible(false);
}

bool writeWhole(const QString &fileName, const QByteArray &bytes)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size())
        return false;
    return file.commit();
}

bool sameFile(const QString &a, const QString &b)
{
    return a == b || QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

} // namespace

SpeechBubblesScenariosDialog::SpeechBubblesScenariosDialog(QWidget *parent)
    : QDialog(parent)
{
    buildForm();
    m_scenariosModel = new ScenariosModel(this);
    m_bubblesModel = new BubblesModel(this);
    m_objectTreeModel = new ObjectTreeModel(this);
    m_widgetPicker = new WidgetPicker(this);
    m_scenariosTableView->setModel(m_scenariosModel);
    m_bubblesTableView->setModel(m_bubblesModel);
    m_objectTreeModel->setFilter(new QWidgetFilter());
    if (parent)
        m_objectTreeModel->setRootObjects({ parent });
    m_widgetsTreeView->setModel(m_objectTreeModel);
    m_widgetsTreeView->setHeaderHidden(true);
    m_widgetsTreeView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_widgetsTreeView->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_widgetsTreeView->header()->setStretchLastSection(false);

    connect(m_scenariosTableView, &QAbstractItemView::clicked, this,
        &SpeechBubblesScenariosDialog::scenariosClicked);
    connect(m_bubblesTableView, &QAbstractItemView::clicked, this,
        &SpeechBubblesScenariosDialog::bubblesClicked);
    connect(m_selectWidgetButton, &QPushButton::clicked, this,
        &SpeechBubblesScenariosDialog::selectWidgetClicked);
    connect(m_widgetPicker, &WidgetPicker::widgetPicked, this,
        &SpeechBubblesScenariosDialog::widgetPicked);
    connect(m_addBubblesScenarioButton, &QPushButton::clicked, this,
        &SpeechBubblesScenariosDialog::addScenario);
    connect(m_attachNewBubbleButton, &QPushButton::clicked, this,
        &SpeechBubblesScenariosDialog::attachNewBubbleClicked);
    connect(m_saveButton, &QPushButton::clicked, this, &SpeechBubblesScenariosDialog::save);
    connect(m_resetButton, &QPushButton::clicked, this, &SpeechBubblesScenariosDialog::reset);
    connect(m_bubbleMoveUpButton, &QPushButton::clicked, this,
        &SpeechBubblesScenariosDialog::bubbleMoveUpClicked);
    connect(m_bubbleMoveDownButton, &QPushButton::clicked, this,
        &SpeechBubblesScenariosDialog::bubbleMoveDownClicked);
    connect(m_setTargetButton, &QPushButton::clicked, this,
        &SpeechBubblesScenariosDialog::setTargetClicked);
    connect(m_replaceScenariosFileButton, &QPushButton::clicked, this,
        &SpeechBubblesScenariosDialog::replaceScenariosFile);
    connect(m_generateTestButton, &QPushButton::clicked, this,
        &SpeechBubblesScenariosDialog::generateTest);
    connect(m_scenariosStatusButton, &QPushButton::clicked, this,
        &SpeechBubblesScenariosDialog::scenariosStatusButtonClicked);
    connect(m_lastScenarioButton, &QPushButton::clicked, this,
        &SpeechBubblesScenariosDialog::lastScenarioButtonClicked);
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::accept);

    m_firstRunCheckbox->setChecked(Settings::global()->value(Settings::General_FirstRun).toBool());
    connect(m_firstRunCheckbox, &QCheckBox::toggled, this,
        &SpeechBubblesScenariosDialog::firstRunCheckboxToggled);

    m_filename = SpeechBubblesManager::scenariosFilename();
    m_scenariosFileLabel->setText(m_filename);
    reset();
}

void SpeechBubblesScenariosDialog::buildForm()
{
    setObjectName(u"SpeechBubblesScenariosDialog"_s);
    setWindowTitle(tr("Dialog"));
    resize(1219, 769);

    auto *verticalLayout_4 = new QVBoxLayout(this);
    auto *horizontalLayout_5 = new QHBoxLayout();

    auto *widgetsGroup = new QGroupBox(tr("Widgets"), this);
    widgetsGroup->setObjectName(u"widgetsGroup"_s);
    auto *verticalLayout = new QVBoxLayout(widgetsGroup);
    m_widgetsTreeView = new QTreeView(widgetsGroup);
    m_widgetsTreeView->setObjectName(u"widgetsTreeView"_s);
    verticalLayout->addWidget(m_widgetsTreeView);
    auto *horizontalLayout_2 = new QHBoxLayout();
    m_selectWidgetButton = makeButton(u"selectWidgetButton"_s, tr("Select Widget"), widgetsGroup);
    horizontalLayout_2->addWidget(m_selectWidgetButton);
    verticalLayout->addLayout(horizontalLayout_2);
    horizontalLayout_5->addWidget(widgetsGroup);

    auto *verticalLayout_3 = new QVBoxLayout();
    auto *scenariosGroup = new QGroupBox(tr("Scenarios"), this);
    scenariosGroup->setObjectName(u"bubblesScenariosGroup"_s);
    auto *verticalLayout_2 = new QVBoxLayout(scenariosGroup);
    m_scenariosTableView = new QTableView(scenariosGroup);
    m_scenariosTableView->setObjectName(u"scenariosTableView"_s);
    setUpTable(m_scenariosTableView);
    m_scenariosTableView->setShowGrid(false);
    m_scenariosTableView->horizontalHeader()->setDefaultSectionSize(80);
    m_scenariosTableView->horizontalHeader()->setHighlightSections(false);
    m_scenariosTableView->horizontalHeader()->setStretchLastSection(true);
    verticalLayout_2->addWidget(m_scenariosTableView);
    auto *horizontalLayout_4 = new QHBoxLayout();
    m_addBubblesScenarioButton
        = makeButton(u"addBubblesScenarioButton"_s, tr("New"), scenariosGroup);
    m_deleteScenarioButton = makeButton(u"deleteScenarioButton"_s, tr("Delete"), scenariosGroup);
    m_generateTestButton = makeButton(u"generateTestButton"_s, tr("Generate Test"), scenariosGroup);
    horizontalLayout_4->addWidget(m_addBubblesScenarioButton);
    horizontalLayout_4->addWidget(m_deleteScenarioButton);
    horizontalLayout_4->addWidget(m_generateTestButton);
    verticalLayout_2->addLayout(horizontalLayout_4);
    verticalLayout_3->addWidget(scenariosGroup);

    auto *bubblesGroup = new QGroupBox(tr("Bubbles"), this);
    bubblesGroup->setObjectName(u"bubblesGroup"_s);
    auto *gridLayout_2 = new QGridLayout(bubblesGroup);
    m_bubblesTableView = new QTableView(bubblesGroup);
    m_bubblesTableView->setObjectName(u"bubblesTableView"_s);
    setUpTable(m_bubblesTableView);
    gridLayout_2->addWidget(m_bubblesTableView, 0, 0, 1, 7);
    m_bubbleMoveUpButton = makeButton(u"bubbleMoveUpButton"_s, tr("Move up"), bubblesGroup);
    m_bubbleMoveDownButton = makeButton(u"bubbleMoveDownButton"_s, tr("Move down"), bubblesGroup);
    m_attachNewBubbleButton
        = makeButton(u"attachNewBubbleButton"_s, tr("Attach new bubble"), bubblesGroup);
    m_removeBubbleButton = makeButton(u"removeBubbleButton"_s, tr("Remove bubble"), bubblesGroup);
    m_bubbleActionsButton = makeButton(u"bubbleActionsButton"_s, tr("Actions..."), bubblesGroup);
    m_bubbleConditionsButton
        = makeButton(u"bubbleConditionsButton"_s, tr("Conditions..."), bubblesGroup);
    m_setTargetButton = makeButton(u"setTargetButton"_s, tr("Set bubble target"), bubblesGroup);
    const QList<QPushButton *> bubbleButtons { m_bubbleMoveUpButton, m_bubbleMoveDownButton,
        m_attachNewBubbleButton, m_removeBubbleButton, m_bubbleActionsButton,
        m_bubbleConditionsButton, m_setTargetButton };
    for (int column = 0; column < bubbleButtons.size(); ++column)
        gridLayout_2->addWidget(bubbleButtons.at(column), 1, column);
    // Laid out for later: nothing acts on them yet, so they do not offer themselves.
    for (QPushButton *inert : { m_deleteScenarioButton, m_removeBubbleButton, m_bubbleActionsButton,
             m_bubbleConditionsButton })
        inert->setEnabled(false);
    verticalLayout_3->addWidget(bubblesGroup);
    horizontalLayout_5->addLayout(verticalLayout_3);
    verticalLayout_4->addLayout(horizontalLayout_5);

    auto *horizontalLayout = new QHBoxLayout();
    m_resetButton = makeButton(u"resetButton"_s, tr("Reset"), this);
    m_scenariosStatusButton = makeButton(u"scenariosStatusButton"_s, tr("Edit status..."), this);
    m_lastScenarioButton = makeButton(u"lastScenarioButton"_s, tr("Edit last scenario..."), this);
    m_firstRunCheckbox = new QCheckBox(tr("First run?"), this);
    m_firstRunCheckbox->setObjectName(u"firstRunCheckbox"_s);
    m_scenariosFileLabel = new QLabel(tr("location"), this);
    m_scenariosFileLabel->setObjectName(u"scenariosFileLabel"_s);
    m_scenariosFileLabel->setTextInteractionFlags(Qt::TextSelectableByMouse
        | Qt::TextSelectableByKeyboard | Qt::LinksAccessibleByMouse
        | Qt::LinksAccessibleByKeyboard);
    m_replaceScenariosFileButton
        = makeButton(u"replaceScenariosFileButton"_s, tr("Replace scenarios file..."), this);
    m_saveButton = makeButton(u"saveButton"_s, tr("Save"), this);
    m_closeButton = makeButton(u"closeButton"_s, tr("Close"), this);
    horizontalLayout->addWidget(m_resetButton);
    horizontalLayout->addWidget(m_scenariosStatusButton);
    horizontalLayout->addWidget(m_lastScenarioButton);
    horizontalLayout->addWidget(m_firstRunCheckbox);
    horizontalLayout->addStretch();
    horizontalLayout->addWidget(m_scenariosFileLabel);
    horizontalLayout->addWidget(m_replaceScenariosFileButton);
    horizontalLayout->addWidget(m_saveButton);
    horizontalLayout->addWidget(m_closeButton);
    verticalLayout_4->addLayout(horizontalLayout);
}

void SpeechBubblesScenariosDialog::setManager(SpeechBubblesManager *manager)
{
    m_manager = manager;
    m_scenariosModel->setManager(manager);
    m_bubblesModel->setManager(manager);
    if (!m_testGenerator) {
        m_testGenerator = new ScenarioTestGenerator(manager, parentWidget(), this);
        connect(m_testGenerator, &ScenarioTestGenerator::started, this, &QWidget::hide);
        connect(m_testGenerator, &ScenarioTestGenerator::finished, this,
            &SpeechBubblesScenariosDialog::testFinished);
    } else {
        m_testGenerator->setManager(manager);
    }
    reset();
}

void SpeechBubblesScenariosDialog::setFilename(const QString &fileName)
{
    m_filename = fileName;
    m_scenariosFileLabel->setText(fileName);
    reset();
}

int SpeechBubblesScenariosDialog::selectedRow(QAbstractItemView *view)
{
    const QModelIndex index = view->currentIndex();
    return index.isValid() ? index.row() : -1;
}

QString SpeechBubblesScenariosDialog::backupFileName(const QString &fileName)
{
    QString pattern = fileName;
    pattern.replace(u".json"_s, u".backup_%1.json"_s);
    for (int n = 0;; ++n) {
        const QString name = pattern.arg(n);
        if (!QFileInfo::exists(name))
            return name;
    }
}

QStringList SpeechBubblesScenariosDialog::refusedIds(
    const QList<SpeechBubblesScenario *> &scenarios)
{
    QStringList ids;
    for (const SpeechBubblesScenario *scenario : scenarios) {
        if (scenario->id().contains(u',') || scenario->id().contains(u':'))
            ids.append(scenario->id());
    }
    return ids;
}

bool SpeechBubblesScenariosDialog::saveKeepingBackup(
    const QList<SpeechBubblesScenario *> &scenarios, const QString &fileName)
{
    if (fileName.isEmpty() || !refusedIds(scenarios).isEmpty())
        return false;
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return false;
    const QString written = scratch.filePath(u"scenarios.json"_s);
    if (!SpeechBubblesScenarioJSONSerializer::saveScenarios(scenarios, written))
        return false;
    QFile newContent(written);
    if (!newContent.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = newContent.readAll();
    if (QFileInfo::exists(fileName) && !QFile::copy(fileName, backupFileName(fileName)))
        return false;
    return writeWhole(fileName, bytes);
}

bool SpeechBubblesScenariosDialog::replaceKeepingBackup(
    const QString &fileName, const QString &chosenFileName)
{
    if (chosenFileName.isEmpty() || fileName.isEmpty() || sameFile(chosenFileName, fileName))
        return false;
    QFile chosen(chosenFileName);
    if (!chosen.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = chosen.readAll();
    const QList<SpeechBubblesScenario *> scenarios
        = SpeechBubblesScenarioJSONSerializer::loadScenarios(chosenFileName);
    const bool refused = !refusedIds(scenarios).isEmpty();
    qDeleteAll(scenarios);
    if (refused)
        return false;
    if (!QFile::copy(fileName, backupFileName(fileName)))
        return false;
    return writeWhole(fileName, bytes);
}

void SpeechBubblesScenariosDialog::makeCurrent(QAbstractItemView *view, const QModelIndex &index)
{
    view->scrollTo(index);
    view->setCurrentIndex(index);
    view->selectionModel()->select(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void SpeechBubblesScenariosDialog::reset()
{
    if (!m_manager)
        return;
    m_manager->loadScenarios(m_filename);
    m_scenariosModel->updated();
    m_bubblesModel->updated();
    if (!m_manager->scenarios().isEmpty() && !m_manager->currentScenario()) {
        const QModelIndex first = m_scenariosModel->index(0, 0);
        makeCurrent(m_scenariosTableView, first);
        scenariosClicked(first);
    }
}

void SpeechBubblesScenariosDialog::scenariosClicked(const QModelIndex &index)
{
    if (!m_manager || index.row() < 0 || index.row() >= m_manager->scenarios().size())
        return;
    // The row's own scenario: a file may hold two of one id, and the id finds the first.
    m_manager->selectScenario(m_manager->scenarios().at(index.row()));
    m_bubblesModel->updated();
    SpeechBubblesScenario *current = m_manager->currentScenario();
    if (current && current->steps() > 0)
        m_manager->start();
}

void SpeechBubblesScenariosDialog::bubblesClicked(const QModelIndex &index)
{
    if (m_manager && m_manager->currentScenario() && index.isValid())
        m_manager->setCurrentBubbleIndex(index.row());
}

void SpeechBubblesScenariosDialog::selectWidgetClicked()
{
    m_widgetPicker->start();
}

void SpeechBubblesScenariosDialog::widgetPicked(QWidget *widget)
{
    select(widget);
}

void SpeechBubblesScenariosDialog::select(QWidget *widget)
{
    // The window's widgets come and go; read the tree afresh before pointing into it.
    m_objectTreeModel->refresh();
    const QModelIndex index = m_objectTreeModel->index(widget);
    if (!index.isValid())
        return;
    m_widgetsTreeView->scrollTo(index);
    m_widgetsTreeView->setCurrentIndex(index);
    m_widgetsTreeView->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
}

void SpeechBubblesScenariosDialog::showEvent(QShowEvent *event)
{
    m_objectTreeModel->refresh();
    QDialog::showEvent(event);
}

QString SpeechBubblesScenariosDialog::getSelectedWidgetName()
{
    QObject *object = ObjectTreeModel::objectFromIndex(m_widgetsTreeView->currentIndex());
    if (!object || !object->isWidgetType())
        return QString();
    auto *widget = static_cast<QWidget *>(object);
    if (!widget->objectName().isEmpty())
        return widget->objectName();
    const QByteArray className = widget->metaObject()->className();
    if (className == "QToolBar" || className == "QMenu") {
        QMessageBox::information(nullptr, QString(),
            tr("The selected widget can't be a target because it\n doesn't have a name and can't "
               "be "
               "targetted by named actions because of its class."));
        return QString();
    }
    QStringList names;
    for (const QAction *action : widget->actions()) {
        if (!action->objectName().isEmpty())
            names.append(action->objectName());
    }
    if (names.isEmpty()) {
        QMessageBox::information(nullptr, QString(),
            tr("The selected widget can't be a target because it doesn't have a name, or named "
               "actions."));
        return QString();
    }
    bool ok = false;
    const QString choice = QInputDialog::getItem(this, tr("Select action"),
        tr("The selected widget doesn't have a name, but can be selected by its actions.\n Choose "
           "the action that you want to use to select the widget."),
        names, 0, false, &ok);
    if (!ok || choice.isEmpty())
        return QString();
    return u"action:%1"_s.arg(choice);
}

void SpeechBubblesScenariosDialog::setTargetClicked()
{
    if (!m_manager || !m_manager->widget() || !m_bubblesTableView->currentIndex().isValid())
        return;
    const QString name = getSelectedWidgetName();
    // Without a bubble shown there is nothing to give the target to.
    if (!name.isEmpty() && m_manager->widget()->speechBubble()) {
        m_manager->widget()->setTargetWidgetName(name);
        m_bubblesModel->updated();
    }
}

void SpeechBubblesScenariosDialog::attachNewBubbleClicked()
{
    if (!m_widgetsTreeView->currentIndex().isValid())
        return;
    attachNewBubbleTo(getSelectedWidgetName());
}

void SpeechBubblesScenariosDialog::attachNewBubbleTo(const QString &targetName)
{
    const int row = selectedRow(m_scenariosTableView);
    if (!m_manager || targetName.isEmpty() || row < 0 || row >= m_manager->scenarios().size())
        return;
    const SpeechBubblesScenario *scenario = m_manager->scenarios().at(row);
    const QString id = firstFreeId(
        u"bubble"_s, [scenario](const QString &name) { return scenario->bubbleExists(name); });
    auto *bubble = new SpeechBubble(id, targetName, u"title"_s, u"content"_s, u"left text"_s,
        u"right text"_s, SpeechBubble::NoArrow, 50, QSize(250, 100));
    m_bubblesModel->addBubble(bubble);
}

void SpeechBubblesScenariosDialog::addScenario()
{
    const QString title = QInputDialog::getText(
        nullptr, tr("New scenario"), tr("Enter the title of this scenario"));
    addScenarioWithTitle(title);
}

void SpeechBubblesScenariosDialog::addScenarioWithTitle(const QString &title)
{
    if (!m_manager)
        return;
    const QString id = firstFreeId(
        u"scenario"_s, [this](const QString &name) { return m_manager->scenarioExists(name); });
    auto *scenario = new SpeechBubblesScenario(id, title);
    m_scenariosModel->addScenario(scenario);
    const QModelIndex index = m_scenariosModel->index(scenario);
    makeCurrent(m_scenariosTableView, index);
    scenariosClicked(index);
}

void SpeechBubblesScenariosDialog::bubbleMoveUpClicked()
{
    if (!m_manager || !m_manager->currentScenario())
        return;
    const int row = selectedRow(m_bubblesTableView);
    m_bubblesModel->swapRows(row - 1, row);
}

void SpeechBubblesScenariosDialog::bubbleMoveDownClicked()
{
    if (!m_manager || !m_manager->currentScenario())
        return;
    const int row = selectedRow(m_bubblesTableView);
    m_bubblesModel->swapRows(row, row + 1);
}

void SpeechBubblesScenariosDialog::refuseIds(const QStringList &ids)
{
    QMessageBox::warning(this, tr("Scenario ids"),
        tr("These scenario ids hold \",\" or \":\", which the stored tip progress cannot keep "
           "apart: %1")
            .arg(ids.join(u", "_s)));
}

void SpeechBubblesScenariosDialog::save()
{
    if (!m_manager)
        return;
    const QStringList refused = refusedIds(m_manager->scenarios());
    if (!refused.isEmpty()) {
        refuseIds(refused);
        return;
    }
    // The installed file is often read-only: unsaved edits are lost with the program.
    if (!saveKeepingBackup(m_manager->scenarios(), m_filename))
        reportFailure(tr("Save"), tr("The scenarios could not be written to %1").arg(m_filename));
}

void SpeechBubblesScenariosDialog::reportFailure(const QString &title, const QString &text)
{
    auto *box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok, this);
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void SpeechBubblesScenariosDialog::replaceScenariosFile()
{
    QString directory = m_filename;
    directory.remove(u"speechBubbles_scenarios.json"_s);
    const QString chosen = QFileDialog::getOpenFileName(
        this, tr("Open Scenario File"), directory, tr("Scenarios (*.json)"));
    if (chosen.isEmpty() || sameFile(chosen, m_filename))
        return;
    const QList<SpeechBubblesScenario *> scenarios
        = SpeechBubblesScenarioJSONSerializer::loadScenarios(chosen);
    const QStringList refused = refusedIds(scenarios);
    qDeleteAll(scenarios);
    if (!refused.isEmpty()) {
        refuseIds(refused);
        return;
    }
    if (replaceKeepingBackup(m_filename, chosen)) {
        reset();
    } else {
        reportFailure(tr("Replace scenarios file"),
            tr("%1 could not be put in place of %2: the scenario file is left as it was.")
                .arg(chosen, m_filename));
    }
}

void SpeechBubblesScenariosDialog::generateTest()
{
    const int row = selectedRow(m_scenariosTableView);
    if (!m_manager || !m_testGenerator || row < 0 || row >= m_manager->scenarios().size())
        return;
    m_testGenerator->start(m_manager->scenarios().at(row));
}

void SpeechBubblesScenariosDialog::testFinished()
{
    show();
    // The sheet sits in a private temporary folder: say where.
    auto *box = new QMessageBox(QMessageBox::Information, tr("Test sheet"),
        tr("The test sheet was written to %1").arg(m_testGenerator->outputDirectory()),
        QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void SpeechBubblesScenariosDialog::firstRunCheckboxToggled(bool checked)
{
    Settings::global()->setValue(Settings::General_FirstRun, checked);
    if (m_manager)
        m_manager->tryStartNextScenario();
}

void SpeechBubblesScenariosDialog::scenariosStatusButtonClicked()
{
    if (m_manager) {
        m_manager->saveScenariosStatus();
        bool ok = false;
        const QString text = QInputDialog::getText(nullptr, tr("Status"),
            tr("Change the scenario status comma separated list of scenarioId:status "
               "(status=Completed/Skipped/New"),
            QLineEdit::Normal,
            Settings::global()->value(Settings::SpeechBubbles_ScenariosStatus).toString(), &ok);
        if (ok) {
            Settings::global()->setValue(Settings::SpeechBubbles_ScenariosStatus, text);
            m_manager->loadScenariosStatus();
            m_manager->tryStartNextScenario();
        }
    }
    updateLists();
}

void SpeechBubblesScenariosDialog::lastScenarioButtonClicked()
{
    if (m_manager) {
        m_manager->saveScenariosStatus();
        bool ok = false;
        const QString text = QInputDialog::getText(nullptr, tr("Status"),
            tr("Change the last scenario that was used scenarioId:step"), QLineEdit::Normal,
            Settings::global()->value(Settings::SpeechBubbles_LastScenarioState).toString(), &ok);
        if (ok) {
            Settings::global()->setValue(Settings::SpeechBubbles_LastScenarioState, text);
            m_manager->tryStartNextScenario();
        }
    }
    updateLists();
}

void SpeechBubblesScenariosDialog::updateLists()
{
    if (m_manager && m_manager->currentScenario())
        return;
    m_bubblesModel->updated();
    m_scenariosTableView->setCurrentIndex(QModelIndex());
    m_bubblesTableView->setCurrentIndex(QModelIndex());
}
