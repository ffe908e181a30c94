#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QPair>
#include <QString>

// Measures the wall-clock time of a labelled piece of work in laps. It reports nothing by
// itself; the laps are there for a caller or a debugger that wants them.
class WallClockTimer
{
public:
    explicit WallClockTimer(const QString &label);

    QString label() const { return m_label; }
    void setSilent(bool silent) { m_silent = silent; }
    bool isSilent() const { return m_silent; }
    // Ends a lap named by the text; a silent timer keeps no laps.
    void update(const QString &text);
    // Each lap's text with its milliseconds since the previous lap (or the start).
    QList<QPair<QString, qint64>> laps() const { return m_laps; }
    qint64 elapsed() const { return m_clock.elapsed(); }

private:
    QString m_label;
    QElapsedTimer m_clock;
    qint64 m_lastLap = 0;
    bool m_silent = false;
    QList<QPair<QString, qint64>> m_laps;
};
