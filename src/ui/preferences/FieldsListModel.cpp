#include "FieldsListModel.h"

#include <QMetaEnum>
#include <QSet>

FieldsListModel::FieldsListModel(Document::Type type, QObject *parent)
    : QAbstractListModel(parent)
    , m_documentType(type)
{
    setDocumentType(type);
}

void FieldsListModel::setDocumentType(Document::Type type)
{
    beginResetModel();
    m_documentType = type;
    m_rows.clear();
    QSet<Document::Field> listed;
    QSet<Document::Field> coreFields;
    const QList<FieldDescriptor> core = FieldDescriptor::coreFieldsForType(type);
    for (const FieldDescriptor &descriptor : core) {
        coreFields.insert(descriptor.field());
        if (listed.contains(descriptor.field()))
            continue;
        m_rows.append({ Qt::PartiallyChecked, descriptor });
        listed.insert(descriptor.field());
    }

    QSet<Document::Field> userFields;
    const QList<FieldDescriptor> user = FieldDescriptor::userFieldsForType(type);
    for (const FieldDescriptor &descriptor : user)
        userFields.insert(descriptor.field());

    const QMetaEnum fields = QMetaEnum::fromType<Document::Field>();
    QList<int> values;
    for (int i = 0; i < fields.keyCount(); ++i)
        values.append(fields.value(i));
    std::sort(values.begin(), values.end());
    for (int value : values) {
        const auto field = static_cast<Document::Field>(value);
        if (coreFields.contains(field) || value < Document::AdvisorField
            || value > Document::YearField || listed.contains(field))
            continue;
        m_rows.append({ userFields.contains(field) ? Qt::Checked : Qt::Unchecked,
            FieldDescriptor(field, type) });
        listed.insert(field);
    }
    endResetModel();
}

void FieldsListModel::save()
{
    QList<Document::Field> fields;
    for (int row = 0; row < rowCount(); ++row) {
        if (m_rows.at(row).first == Qt::Checked)
            fields.append(m_rows.at(row).second.field());
    }
    FieldDescriptor::setUserFieldsForType(m_documentType, fields);
}

int FieldsListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant FieldsListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return QVariant();
    const auto &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return row.second.fieldCaption();
    case Qt::CheckStateRole:
        return int(row.first);
    case Qt::UserRole:
        return QVariant::fromValue(row.second.field());
    default:
        return QVariant();
    }
}

bool FieldsListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    Q_UNUSED(value)
    if (role != Qt::CheckStateRole || !index.isValid() || index.row() >= m_rows.size())
        return false;
    Qt::CheckState &state = m_rows[index.row()].first;
    if (state == Qt::PartiallyChecked)
        return false;
    state = state == Qt::Checked ? Qt::Unchecked : Qt::Checked;
    Q_EMIT dataChanged(index, index);
    return true;
}

Qt::ItemFlags FieldsListModel::flags(const QModelIndex &index) const
{
    return QAbstractListModel::flags(index) | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate;
}
