#pragma once

#include <QVector>

#include <algorithm>
#include <cmath>

// Statistics over samples. An empty vector gives 0.
class MathUtils
{
public:
    // The population standard deviation (divided by the number of values).
    template <typename T> static double standardDeviation(const QVector<T> &values)
    {
        if (values.isEmpty())
            return 0;
        double sum = 0;
        for (const T &value : values)
            sum += double(value);
        const double mean = sum / values.size();
        double squares = 0;
        for (const T &value : values)
            squares += (double(value) - mean) * (double(value) - mean);
        return std::sqrt(squares / values.size());
    }

    // The value at a fraction (0 to 1) of the sorted values, the index rounded to the nearest.
    template <typename T> static T nthPercentile(const QVector<T> &values, double fraction)
    {
        if (values.isEmpty())
            return T();
        QVector<T> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        const double index = std::round((sorted.size() - 1) * std::clamp(fraction, 0.0, 1.0));
        return sorted.at(qsizetype(index));
    }
};
