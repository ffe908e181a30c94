#pragma once

#include <OApiRecordSamples.h>

#include <shared/JsonUtils.h>

#include <QHash>
#include <QString>
#include <QVariant>

// Every class of the JSON records by its name ("OApiProfile::AwardsList"), for tests that treat
// them all alike.
struct OApiRecordClass
{
    // Reads the value with the class's reader and writes what it returns with its writer.
    QVariant (*readAndWrite)(const QVariant &value, bool *ok, QString &error) = nullptr;
    // The default-constructed value, written.
    QVariant (*writtenDefault)() = nullptr;
    // Reads the value and writes the result as JSON text, reads that text back and tells whether
    // the second record equals the first and differs from the default.
    bool (*roundTrips)(const QVariant &value, QString *failure) = nullptr;
    // A JSON text that sets every member.
    const char *sample = nullptr;
};

template <typename T> QVariant oapiReadAndWrite(const QVariant &value, bool *ok, QString &error)
{
    return T::toQVariant(T::fromQVariant(value, ok, error));
}

template <typename T> QVariant oapiWrittenDefault()
{
    return T::toQVariant(T());
}

template <typename T> bool oapiRoundTrips(const QVariant &value, QString *failure)
{
    bool ok = false;
    QString error;
    const T first = T::fromQVariant(value, &ok, error);
    if (!ok) {
        *failure = QStringLiteral("the sample does not read: ") + error;
        return false;
    }
    if (first == T()) {
        *failure = QStringLiteral("the sample reads as the default");
        return false;
    }
    const QByteArray text = JsonUtils::toCompactJson(T::toQVariant(first));
    bool parsed = false;
    const QVariant again = JsonUtils::parse(text, &parsed);
    ok = false;
    const T second = T::fromQVariant(again, &ok, error);
    if (!parsed || !ok || !(second == first)) {
        *failure = QStringLiteral("written as %1, it reads back as another record: %2")
                       .arg(QString::fromUtf8(text), error);
        return false;
    }
    return true;
}

inline const QHash<QString, OApiRecordClass> &oapiRecordClasses()
{
#define OAPI_RECORD_CLASS(Class, text)                                                             \
    { QStringLiteral(#Class),                                                                      \
        { &oapiReadAndWrite<Class>, &oapiWrittenDefault<Class>, &oapiRoundTrips<Class>, text } },
    static const QHash<QString, OApiRecordClass> classes { OAPI_RECORD_SAMPLES(OAPI_RECORD_CLASS) };
#undef OAPI_RECORD_CLASS
    return classes;
}
