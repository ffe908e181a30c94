#pragma once

#include <QAbstractItemModel>
#include <QPointer>

class SpeechBubble;
class SpeechBubblesManager;
class SpeechBubblesScenario;

// The manager's scenarios as a flat table: id, title, steps, status.
class ScenariosModel final : public QAbstractItemModel
{
    Q_OBJECT
public:
    explicit ScenariosModel(QObject *parent = nullptr);

    void setManager(SpeechBubblesManager *manager);
    // Appends it to the manager's scenarios and makes it current.
    void addScenario(SpeechBubblesScenario *scenario);
    using QAbstractItemModel::index;
    QModelIndex index(SpeechBubblesScenario *scenario) const;
    void updated();
    bool insertRow(int row, const QModelIndex &parent = QModelIndex());

    QModelIndex index(
        int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QPointer<SpeechBubblesManager> m_manager;
};

// The bubbles of the manager's current scenario as a flat table: id, title, content, target.
class BubblesModel final : public QAbstractItemModel
{
    Q_OBJECT
public:
    explicit BubblesModel(QObject *parent = nullptr);

    void setManager(SpeechBubblesManager *manager);
    // Appends it to the current scenario, which takes it.
    void addBubble(SpeechBubble *bubble);
    // Rows out of range change nothing.
    void swapRows(int a, int b);
    void updated();
    bool insertRow(int row, const QModelIndex &parent = QModelIndex());

    QModelIndex index(
        int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    SpeechBubblesScenario *scenario() const;

    QPointer<SpeechBubblesManager> m_manager;
};
