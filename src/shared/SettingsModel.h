#pragma once

#include "Settings.h"

#include <QAbstractTableModel>
#include <QList>

class QRegularExpression;

// The feature switches, debug switches and a few general keys of a registry with their current
// values, for the debug dialog: values are editable, customised keys show in bold, and keys can
// be reset to their defaults. Values changed elsewhere show on the next read. GUI thread.
class SettingsModel final : public QAbstractTableModel
{
    Q_OBJECT
public:
    // The registry is not owned.
    explicit SettingsModel(Settings *settings, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    void resetSetting(const QModelIndex &index);
    void resetAll();
    // The keys whose whole enumerator name the expression matches, in enumeration order.
    static QList<Settings::Key> findKeys(const QRegularExpression &pattern);

private:
    Settings *m_settings = nullptr;
    QList<Settings::Key> m_keys;
};
