#pragma once

#include <data/records/Document.h>
#include <data/records/FieldDescriptor.h>

#include <QAbstractListModel>
#include <QList>
#include <QPair>

// One document type's fields with check boxes: its core fields first, partially checked and
// fixed, then every optional bibliographic field, checked when the user shows it for the type.
class FieldsListModel final : public QAbstractListModel
{
    Q_OBJECT
public:
    FieldsListModel(Document::Type type, QObject *parent);

    void setDocumentType(Document::Type type);
    Document::Type type() const { return m_documentType; }
    // Stores the checked optional fields, in row order, as the type's user fields.
    void save();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // Any check-state change toggles an optional field; core fields never change.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QList<QPair<Qt::CheckState, FieldDescriptor>> m_rows;
    Document::Type m_documentType;
};
