#pragma once

#include <shared/Settings.h>

#include <QSortFilterProxyModel>

// The hidden settings as the debug console shows them, over a model whose rows give the key's
// enumerator name in column 0 and its value in column 1: secret keys read "<redacted>" and
// cannot be edited, so they never leave the keyring this way, and the switch that turns off
// certificate checks is not offered at all.
class HiddenSettingsFilter final : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    Settings::Key key(const QModelIndex &index) const;
    static Settings::Key keyOf(const QModelIndex &sourceIndex);
};
