#pragma once

#include <common/webservice/WebServiceStandIn.h>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QPair>
#include <QString>
#include <QStringList>

// A loopback stand-in for the enrichment service: answers each path with the next of its queued
// answers (the last one repeats) and remembers the paths asked for, query items left off.
class EnrichmentStandIn final
{
public:
    using Answer = QPair<int, QByteArray>; // HTTP status, JSON body

    EnrichmentStandIn()
    {
        m_service.route({}, QStringLiteral("/*"),
            [this](const RecordedRequest &request) { return answer(request.path); });
    }

    QString endpoint() const { return m_service.url().toString(); }
    void setAnswers(const QString &path, const QList<Answer> &answers)
    {
        QMutexLocker locker(&m_mutex);
        m_answers[path] = answers;
    }
    QStringList requestedPaths() const
    {
        QStringList paths;
        const QList<RecordedRequest> requests = m_service.requests();
        for (const RecordedRequest &request : requests)
            paths.append(request.path);
        return paths;
    }

private:
    // On the stand-in's thread.
    StandInReply answer(const QString &path)
    {
        QMutexLocker locker(&m_mutex);
        QList<Answer> &queue = m_answers[path];
        const Answer next = queue.isEmpty() ? Answer(404, QByteArray())
            : queue.size() == 1             ? queue.first()
                                            : queue.takeFirst();
        StandInReply reply = StandInReply::withStatus(next.first, next.second);
        if (next.first != 204)
            reply.headers.append({ QByteArray("Content-Type"), QByteArray("application/json") });
        return reply;
    }

    QMutex m_mutex; // the test's thread sets what the stand-in's thread answers
    QHash<QString, QList<Answer>> m_answers;
    WebServiceStandIn m_service; // last: stopped before the answers its handler reads go
};
