#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace OldClient {

// Questions about journals put to a knowledge base: one requested field, one condition on
// one column. The condition's value is always bound, never pasted into a query.
class IKnowledgeBase
{
public:
    struct Request
    {
        QString field;
    };

    enum Operation {
        Equal = 0,
        NotEqual = 1,
        Like = 2,
        NoCondition = 3,
    };

    struct Condition
    {
        QString field;
        QString value;
        qint32 limit = -1;
        bool distinct = false;
        qint32 operation = NoCondition;
    };

    enum Status {
        Ok = 0,
        UnsupportedField = 1,
        DatabaseError = 2,
    };

    // values is empty unless status is Ok.
    struct Result
    {
        QVector<QString> values;
        qint32 status = Ok;
    };

    virtual Result GetKnowledge(const Request &request, const Condition &condition) = 0;
    virtual QStringList GetSupportedFields() const = 0;
    virtual bool Initialize(const QString &source) = 0;
    virtual ~IKnowledgeBase() = default;
};

} // namespace OldClient
