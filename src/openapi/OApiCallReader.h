#pragma once

#include <data/records/ApiError.h>

#include <QString>
#include <QVariant>

// What every call class of the JSON API does with an answer: reads its call kind back from the
// user data, and reads the answer as its record, reporting a record that does not read as a
// CLIENTPARSEFAILED failure whose text starts with the record's name and a dot.
namespace OApiCallReader {

// User data without a value of the call kind counts as the first kind (0).
template <typename CallType> CallType callType(const QVariant &userData)
{
    if (userData.metaType() == QMetaType::fromType<CallType>())
        return userData.value<CallType>();
    return CallType(0);
}

template <typename Record, typename Call, typename ResultSignal, typename FailedSignal>
void read(const QVariant &answer, const QString &recordName, Call *call, ResultSignal result,
    FailedSignal failed)
{
    bool ok = false;
    QString error;
    const Record record = Record::fromQVariant(answer, &ok, error);
    if (ok)
        Q_EMIT(call->*result)(record);
    else
        Q_EMIT(call->*failed)(ApiError(ApiError::CLIENTPARSEFAILED, recordName + u'.' + error));
}

} // namespace OApiCallReader
