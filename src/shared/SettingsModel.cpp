#include "SettingsModel.h"

#include <QFont>
#include <QGuiApplication>
#include <QMetaEnum>
#include <QRegularExpression>

#include <algorithm>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {
const char *enumeratorName(Settings::Key key)
{
    const char *name = QMetaEnum::fromType<Settings::Key>().valueToKey(key);
    return name ? name : "";
}

bool keyNameLessThan(Settings::Key a, Settings::Key b)
{
    return qstrcmp(enumeratorName(a), enumeratorName(b)) < 0;
}
} // namespace

SettingsModel::SettingsModel(Settings *settings, QObject *parent)
    : QAbstractTableModel(parent)
    , m_settings(settings)
{
    m_keys = { Settings::General_FirstRun, Settings::General_HttpServerPort,
        Settings::General_IgnoreSslErrors, Settings::QuilleryWeb_CslEditorUrl,
        Settings::QuilleryWeb_SyncFilesOnDemand };
    m_keys += findKeys(QRegularExpression(u"Feature_.*"_s));
    m_keys += findKeys(QRegularExpression(u"Debug_.*"_s));
    std::sort(m_keys.begin(), m_keys.end(), keyNameLessThan);
}

int SettingsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_keys.size());
}

int SettingsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant SettingsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_keys.size())
        return QVariant();
    const Settings::Key key = m_keys.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        if (index.column() == 0)
            return QString::fromLatin1(enumeratorName(key));
        return m_settings->value(key);
    case Qt::FontRole: {
        QFont font = QGuiApplication::font();
        if (m_settings->isCustomized(key))
            font.setWeight(QFont::Bold);
        return font;
    }
    default:
        return QVariant();
    }
}

bool SettingsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.row() >= m_keys.size())
        return false;
    m_settings->setValue(m_keys.at(index.row()), value, Settings::Persistent);
    // The name shows in bold whether the value is customised, so it may change too.
    Q_EMIT dataChanged(this->index(index.row(), 0), this->index(index.row(), 1));
    return true;
}

QVariant SettingsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    return section == 0 ? tr("Setting") : tr("Value");
}

Qt::ItemFlags SettingsModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags result = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == 1)
        result |= Qt::ItemIsEditable;
    return result;
}

void SettingsModel::resetSetting(const QModelIndex &index)
{
    if (!index.isValid() || index.row() >= m_keys.size())
        return;
    m_settings->remove(m_keys.at(index.row()));
    Q_EMIT dataChanged(this->index(index.row(), 0), this->index(index.row(), 1));
}

void SettingsModel::resetAll()
{
    for (Settings::Key key : std::as_const(m_keys))
        m_settings->remove(key);
    if (!m_keys.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(int(m_keys.size()) - 1, 1));
}

QList<Settings::Key> SettingsModel::findKeys(const QRegularExpression &pattern)
{
    const QRegularExpression whole(
        QRegularExpression::anchoredPattern(pattern.pattern()), pattern.patternOptions());
    const QMetaEnum keys = QMetaEnum::fromType<Settings::Key>();
    QList<Settings::Key> found;
    for (int i = 0; i < keys.keyCount(); ++i) {
        if (whole.match(QString::fromLatin1(keys.key(i))).hasMatch())
            found.append(Settings::Key(keys.value(i)));
    }
    return found;
}
