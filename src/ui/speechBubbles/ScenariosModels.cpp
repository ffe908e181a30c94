#include "ScenariosModels.h"

#include "SpeechBubble.h"
#include "SpeechBubblesManager.h"

#include <algorithm>

using namespace Qt::StringLiterals;

ScenariosModel::ScenariosModel(QObject *parent)
    : QAbstractItemModel(parent)
{
}

void ScenariosModel::setManager(SpeechBubblesManager *manager)
{
    beginResetModel();
    m_manager = manager;
    endResetModel();
}

void ScenariosModel::addScenario(SpeechBubblesScenario *scenario)
{
    if (!m_manager) {
        delete scenario;
        return;
    }
    const int row = int(m_manager->scenarios().size());
    beginInsertRows(QModelIndex(), row, row);
    m_manager->scenarios().append(scenario);
    m_manager->selectScenario(scenario->id());
    endInsertRows();
}

QModelIndex ScenariosModel::index(SpeechBubblesScenario *scenario) const
{
    if (!m_manager)
        return QModelIndex();
    const qsizetype row = m_manager->scenarios().indexOf(scenario);
    return row < 0 ? QModelIndex() : createIndex(int(row), 0);
}

void ScenariosModel::updated()
{
    beginResetModel();
    endResetModel();
}

bool ScenariosModel::insertRow(int, const QModelIndex &)
{
    return true;
}

QModelIndex ScenariosModel::index(int row, int column, const QModelIndex &) const
{
    return createIndex(row, column);
}

QModelIndex ScenariosModel::parent(const QModelIndex &) const
{
    return QModelIndex();
}

int ScenariosModel::rowCount(const QModelIndex &parent) const
{
    return m_manager && !parent.isValid() ? int(m_manager->scenarios().size()) : 0;
}

int ScenariosModel::columnCount(const QModelIndex &) const
{
    return 4;
}

QVariant ScenariosModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !m_manager || index.row() < 0
        || index.row() >= m_manager->scenarios().size())
        return QVariant();
    const SpeechBubblesScenario *scenario = m_manager->scenarios().at(index.row());
    switch (index.column()) {
    case 0:
        return scenario->id();
    case 1:
        return scenario->title();
    case 2:
        return scenario->steps();
    case 3:
        return SpeechBubblesScenario::statusToString(scenario->status());
    default:
        return QVariant();
    }
}

QVariant ScenariosModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case 0:
        return u"id"_s;
    case 1:
        return u"title"_s;
    case 2:
        return u"steps"_s;
    default:
        return QVariant();
    }
}

BubblesModel::BubblesModel(QObject *parent)
    : QAbstractItemModel(parent)
{
}

void BubblesModel::setManager(SpeechBubblesManager *manager)
{
    beginResetModel();
    m_manager = manager;
    endResetModel();
}

SpeechBubblesScenario *BubblesModel::scenario() const
{
    return m_manager ? m_manager->currentScenario() : nullptr;
}

void BubblesModel::addBubble(SpeechBubble *bubble)
{
    SpeechBubblesScenario *current = scenario();
    if (!current) {
        if (!bubble->parent())
            delete bubble;
        return;
    }
    const int row = current->steps();
    beginInsertRows(QModelIndex(), row, row);
    current->appendBubble(bubble);
    endInsertRows();
}

void BubblesModel::swapRows(int a, int b)
{
    SpeechBubblesScenario *current = scenario();
    if (!current || a < 0 || b < 0 || a >= current->steps() || b >= current->steps())
        return;
    current->bubbles().swapItemsAt(a, b);
    // Every column of both rows: a view repaints only what it is told of.
    Q_EMIT dataChanged(index(std::min(a, b), 0), index(std::max(a, b), columnCount() - 1));
}

void BubblesModel::updated()
{
    beginResetModel();
    endResetModel();
}

bool BubblesModel::insertRow(int, const QModelIndex &)
{
    return true;
}

QModelIndex BubblesModel::index(int row, int column, const QModelIndex &) const
{
    return createIndex(row, column);
}

QModelIndex BubblesModel::parent(const QModelIndex &) const
{
    return QModelIndex();
}

int BubblesModel::rowCount(const QModelIndex &parent) const
{
    const SpeechBubblesScenario *current = scenario();
    return current && !parent.isValid() ? current->steps() : 0;
}

int BubblesModel::columnCount(const QModelIndex &) const
{
    return 4;
}

QVariant BubblesModel::data(const QModelIndex &index, int role) const
{
    const SpeechBubblesScenario *current = scenario();
    if (role != Qt::DisplayRole || !current || index.row() < 0 || index.row() >= current->steps())
        return QVariant();
    const SpeechBubble *bubble = current->bubble(index.row());
    switch (index.column()) {
    case 0:
        return bubble->id;
    case 1:
        return bubble->title;
    case 2:
        return bubble->content;
    case 3:
        return bubble->targetWidget;
    default:
        return QVariant();
    }
}

QVariant BubblesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case 0:
        return u"id"_s;
    case 1:
        return u"title"_s;
    case 2:
        return u"content"_s;
    case 3:
        return u"target"_s;
    default:
        return QVariant();
    }
}
