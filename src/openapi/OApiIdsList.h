#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// Identifiers sent as one text: joined by "," in their order, without blanks or quoting.
class OApiIdsList : public QVector<QString>
{
public:
    using QVector<QString>::QVector;
    OApiIdsList() = default;
    OApiIdsList(const QVector<QString> &ids)
        : QVector<QString>(ids)
    {
    }

    QString toCsvString() const { return QStringList(*this).join(u','); }
};
