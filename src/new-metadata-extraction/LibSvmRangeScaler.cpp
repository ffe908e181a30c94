#include "LibSvmRangeScaler.h"

#include <QIODevice>
#include <QStringList>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr int maximumFeatureIndex = 4096;

QByteArray number(double value)
{
    return QByteArray::number(value, 'g', 17);
}

} // namespace

LibSvmRangeScaler::LibSvmRangeScaler(double lower, double upper)
    : m_lower(lower)
    , m_upper(upper)
{
}

bool LibSvmRangeScaler::readData(QIODevice *device, QString *errorMessage)
{
    int lineNumber = 0;
    while (!device->atEnd()) {
        ++lineNumber;
        const QString line = QString::fromUtf8(device->readLine()).trimmed();
        if (line.isEmpty())
            continue;
        const QStringList fields = line.split(u' ', Qt::SkipEmptyParts);
        Instance instance;
        bool ok = false;
        instance.label = fields.first().toInt(&ok);
        for (int i = 1; ok && i < fields.size(); ++i) {
            const qsizetype colon = fields.at(i).indexOf(u':');
            const int index = colon > 0 ? fields.at(i).left(colon).toInt(&ok) : 0;
            const double value = ok ? fields.at(i).mid(colon + 1).toDouble(&ok) : 0;
            ok = ok && index >= 1 && index <= maximumFeatureIndex && std::isfinite(value);
            if (ok) {
                if (instance.features.size() < index)
                    instance.features.resize(index);
                instance.features[index - 1] = value;
            }
        }
        if (!ok) {
            if (errorMessage)
                *errorMessage = u"malformed instance on line %1"_s.arg(lineNumber);
            return false;
        }
        addInstance(instance);
    }
    return true;
}

void LibSvmRangeScaler::addInstance(const Instance &instance)
{
    const qsizetype known = m_minimum.size();
    if (instance.features.size() > known) {
        // Earlier instances did not name the new indexes: they held 0 there.
        const bool anyBefore = !m_instances.isEmpty();
        m_minimum.resize(instance.features.size());
        m_maximum.resize(instance.features.size());
        for (qsizetype k = known; k < m_minimum.size(); ++k) {
            m_minimum[k] = anyBefore ? 0 : instance.features.at(k);
            m_maximum[k] = anyBefore ? 0 : instance.features.at(k);
        }
    }
    for (qsizetype k = 0; k < m_minimum.size(); ++k) {
        const double value = instance.features.value(k, 0.0);
        m_minimum[k] = std::min(m_minimum.at(k), value);
        m_maximum[k] = std::max(m_maximum.at(k), value);
    }
    m_instances.append(instance);
}

bool LibSvmRangeScaler::writeRange(QIODevice *device) const
{
    QByteArray text = "x\n" + number(m_lower) + ' ' + number(m_upper) + '\n';
    for (qsizetype k = 0; k < m_minimum.size(); ++k)
        text += QByteArray::number(k + 1) + ' ' + number(m_minimum.at(k)) + ' '
            + number(m_maximum.at(k)) + '\n';
    return device->write(text) == text.size();
}
