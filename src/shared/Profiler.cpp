#include "Profiler.h"

#include "CsvWriter.h"
#include "DebugLog.h"
#include "MathUtils.h"
#include "Singleton.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 nanosecondsPerMillisecond = 1000000;

// Halves round away from zero.
QString milliseconds(qint64 nanoseconds)
{
    return QString::number(std::llround(double(nanoseconds) / nanosecondsPerMillisecond));
}

} // namespace

Profiler::ScopedSample::ScopedSample(Profiler *profiler, const QString &operation)
    : m_profiler(profiler)
    , m_token(profiler->start(operation))
{
}

Profiler::ScopedSample::~ScopedSample()
{
    m_profiler->end(m_token);
}

Profiler::Profiler()
{
    m_clock.start();
}

Profiler *Profiler::global()
{
    return Singleton<Profiler>::instance();
}

Profiler::Token Profiler::start(const QString &operation) const
{
    Token token;
    token.operation = operation;
    token.startMoment.start();
    token.start = m_clock.elapsed() * nanosecondsPerMillisecond;
    return token;
}

void Profiler::end(const Token &token)
{
    LOG_ASSERT(token.startMoment.isValid(), return );
    addSample(token.operation,
        Sample { token.start, token.startMoment.elapsed() * nanosecondsPerMillisecond });
}

void Profiler::addSample(const QString &operation, const Sample &sample)
{
    QWriteLocker locker(&m_lock);
    SampleVector &ring = m_samples[operation];
    ring.lastIndex = (ring.lastIndex + 1) % m_maxSamplesPerOperation;
    if (ring.lastIndex < ring.samples.size())
        ring.samples[ring.lastIndex] = sample;
    else
        ring.samples.append(sample);
}

void Profiler::setMaxSamplesPerOperation(int maximum)
{
    QWriteLocker locker(&m_lock);
    m_maxSamplesPerOperation = std::max(1, maximum); // the ring position is taken modulo it
}

QStringList Profiler::operations() const
{
    QReadLocker locker(&m_lock);
    return m_samples.keys();
}

QVector<Profiler::Sample> Profiler::getSamples(const QString &operation) const
{
    QReadLocker locker(&m_lock);
    return m_samples.value(operation).samples;
}

void Profiler::writeCsv(CsvWriter *writer) const
{
    writer->addFields({ u"Operation"_s, u"Sample Count"_s, u"50th Percentile"_s,
        u"95th Percentile"_s, u"99th Percentile"_s, u"Standard Deviation"_s });
    QStringList names = operations();
    std::sort(names.begin(), names.end());
    for (const QString &name : std::as_const(names)) {
        const QVector<Sample> samples = getSamples(name);
        QVector<long long> durations;
        durations.reserve(samples.size());
        for (const Sample &sample : samples)
            durations.append(sample.duration);
        writer->addRow();
        writer->addField(name);
        writer->addField(QString::number(durations.size()));
        writer->addField(milliseconds(MathUtils::nthPercentile(durations, 0.5)));
        writer->addField(milliseconds(MathUtils::nthPercentile(durations, 0.95)));
        writer->addField(milliseconds(MathUtils::nthPercentile(durations, 0.99)));
        writer->addField(milliseconds(qint64(MathUtils::standardDeviation(durations))));
    }
}

QByteArray Profiler::csvStats() const
{
    CsvWriter writer;
    writeCsv(&writer);
    return writer.output().toUtf8();
}
