#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QMetaType>
#include <QReadWriteLock>
#include <QString>
#include <QStringList>
#include <QVector>

class CsvWriter;

// Wall-clock durations of named operations, kept per operation in a ring of the newest
// samples and summarised as a CSV table. Any thread may start, end and read.
class Profiler
{
public:
    // Nanoseconds, in whole milliseconds.
    struct Sample
    {
        qint64 start = 0; // since the profiler was built
        qint64 duration = 0;
    };

    struct SampleVector
    {
        QVector<Sample> samples; // a ring of at most the maximum
        int lastIndex = -1; // the newest sample; -1 while there is none
    };

    // Handed from start() to end(); travels in a QVariant as "Profiler::Token".
    struct Token
    {
        QString operation;
        QElapsedTimer startMoment;
        qint64 start = 0;
    };

    // Ends its sample when it goes out of scope.
    class ScopedSample
    {
    public:
        ScopedSample(Profiler *profiler, const QString &operation);
        ~ScopedSample();
        ScopedSample(const ScopedSample &) = delete;
        ScopedSample &operator=(const ScopedSample &) = delete;

    private:
        Profiler *m_profiler;
        Token m_token;
    };

    Profiler();
    Profiler(const Profiler &) = delete;
    Profiler &operator=(const Profiler &) = delete;

    // The process-wide profiler, built on first use and never deleted.
    static Profiler *global();

    // Takes no lock and records nothing: cheap enough for hot paths.
    Token start(const QString &operation) const;
    void end(const Token &token);
    // Records a sample measured elsewhere, as end() does.
    void addSample(const QString &operation, const Sample &sample);

    // At least 1; a smaller value is taken as 1.
    void setMaxSamplesPerOperation(int maximum);
    QStringList operations() const;
    // In ring order; empty for an operation without samples.
    QVector<Sample> getSamples(const QString &operation) const;

    // Per operation, by name: count, 50th, 95th and 99th percentile and standard deviation
    // of the durations, in milliseconds.
    void writeCsv(CsvWriter *writer) const;
    QByteArray csvStats() const;

private:
    mutable QReadWriteLock m_lock;
    QHash<QString, SampleVector> m_samples;
    int m_maxSamplesPerOperation = 1000;
    QElapsedTimer m_clock;
};

Q_DECLARE_METATYPE(Profiler::Token)
