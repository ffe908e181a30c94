/*
 * Relays citation runs between the program and the page that formats them. A request goes out as
 * JSON text: a small one at once, a large one written on a worker thread, cut by requestParts and
 * sent by sendParts one part per turn of the event loop. The answer comes back through
 * finishRunPart and finishRun, which gather its parts for runAnswered. One run id for sending and
 * one for answering decide whether a part still belongs to the current run.
 */
#include "JSCitations.h"

#include <localData/AbbreviationsStore.h>

#include <shared/JsonUtils.h>

#include <QFutureWatcher>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent>

#include <algorithm>

using namespace Qt::StringLiterals;

JSCitations::JSCitations(AbbreviationsStore *store, QObject *parent)
    : QObject(parent)
    , m_abbreviationsStore(store)
{
}

QString JSCitations::bibliography(
    const QStringList &entries, bool hangingIndent, const QString &separator)
{
    const QString joined = entries.join(separator);
    return hangingIndent ? u"<hanging-indent>%1</hanging-indent>"_s.arg(joined) : joined;
}

void JSCitations::clean()
{
    m_citations.clear();
    m_bibliographyEntries.clear();
    m_hangingIndent = false;
}

QString JSCitations::bibliography(const QString &separator) const
{
    return bibliography(m_bibliographyEntries, m_hangingIndent, separator);
}

QStringList JSCitations::citationsAndBibliography(const QString &separator) const
{
    QStringList texts = m_citations.values();
    texts.append(bibliography(separator));
    return texts;
}

void JSCitations::setCitation(int position, const QString &citation, const QString &citationId)
{
    const QString placeholder = tr("{Document not in library}");
    const auto held = m_citations.constFind(position);
    // Returning here keeps a placeholder when a later call for the same position brings an
    // ordinary citation; only clean() takes it away.
    if (held != m_citations.cend() && *held == placeholder)
        return;
    m_citations.insert(
        position, citationId.endsWith(documentNotInLibrary) ? placeholder : citation);
}

void JSCitations::setBibliography(
    const QList<QVariant> &bibliography, bool hangingIndent, bool hasBibliography)
{
    m_bibliographyEntries.clear();
    m_hangingIndent = hangingIndent;
    if (!hasBibliography) {
        // The citations are copied as they stand now, so one set after this call does not reach
        // the entries.
        m_bibliographyEntries = m_citations.values();
        return;
    }
    for (const QVariant &entry : bibliography)
        m_bibliographyEntries.append(entry.toString());
}

namespace {

Q_GLOBAL_STATIC_WITH_ARGS(QThreadPool, textPool, (nullptr))

// Below this many items a request is written and sent at once.
constexpr qsizetype ItemsSentAtOnce = 50;
// About 100 items a part: the channel copies each part several times on the GUI thread.
constexpr qsizetype PartLength = 160'000;

QStringList requestTextParts(const QVariantMap &request)
{
    return JSCitations::requestParts(
        QString::fromUtf8(JsonUtils::toCompactJson(request)), PartLength);
}

} // namespace

QThreadPool *JSCitations::requestTextPool()
{
    QThreadPool *pool = textPool();
    pool->setMaxThreadCount(1);
    return pool;
}

void JSCitations::requestRun(int runId, const QVariantMap &request)
{
    // Set before either way of sending, so that parts of an earlier run still waiting in sendParts
    // meet another id and stop.
    m_sendingRun = runId;
    // As one text the request crosses without the channel converting each of its values on
    // both sides; the page reads it with JSON.parse.
    if (request.value(u"items"_s).toMap().size() < ItemsSentAtOnce) {
        Q_EMIT runRequested(runId, QString::fromUtf8(JsonUtils::toCompactJson(request)));
        Q_EMIT requestSent(runId);
        return;
    }
    auto *watcher = new QFutureWatcher<QStringList>(this);
    // Connected before setFuture, so that a text finished very quickly is still reported.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, runId] {
        watcher->deleteLater();
        sendParts(runId, watcher->result());
    });
    watcher->setFuture(QtConcurrent::run(requestTextPool(), &requestTextParts, request));
}

QStringList JSCitations::requestParts(const QString &text, qsizetype partLength)
{
    QStringList parts;
    qsizetype start = 0;
    while (start < text.size() || parts.isEmpty()) {
        // partLength has to be positive, since start advances by it. Five characters cut by 2 give
        // lengths 2, 2 and 1; were the second character the first half of a surrogate pair, the
        // first part would take 3. An empty text gives one empty part, so sendParts still has
        // something to send.
        qsizetype length = std::min(partLength, text.size() - start);
        if (length > 0 && start + length < text.size()
            && text.at(start + length - 1).isHighSurrogate())
            ++length;
        parts.append(text.mid(start, length));
        start += length;
    }
    return parts;
}

void JSCitations::sendParts(int runId, QStringList parts)
{
    // Tested before each part, so a newer request or dropRequestOnItsWay() ends the chain between
    // two parts, and requestSent is not emitted for the old run.
    if (runId != m_sendingRun || parts.isEmpty())
        return;
    if (parts.size() == 1) {
        Q_EMIT runRequested(runId, parts.first());
        Q_EMIT requestSent(runId);
        return;
    }
    Q_EMIT runRequestPart(runId, parts.takeFirst());
    QTimer::singleShot(
        0, this, [this, runId, parts = std::move(parts)] { sendParts(runId, parts); });
}

void JSCitations::pageReady(const QString &processorVersion)
{
    Q_EMIT pageIsReady(processorVersion);
}

void JSCitations::finishRunPart(int runId, const QString &part)
{
    if (runId != m_answeringRun) {
        m_answeringRun = runId;
        m_answerParts.clear();
    }
    m_answerParts.append(part);
}

void JSCitations::finishRun(int runId, const QString &answer)
{
    QStringList parts;
    // Only parts gathered for this same run count: "a" and "b" followed by the answer "c" give
    // three parts, while an answer with no parts before it gives a list of one.
    if (runId == m_answeringRun)
        parts = std::exchange(m_answerParts, {});
    m_answeringRun = 0;
    m_answerParts.clear();
    parts.append(answer);
    Q_EMIT runAnswered(runId, parts);
}

int JSCitations::localeAwareCaseInsensitiveStringCompare(const QString &s1, const QString &s2) const
{
    return QString::localeAwareCompare(s1.toLower(), s2.toLower());
}

QString JSCitations::getAbbreviation(const QString &journal) const
{
    return m_abbreviationsStore ? m_abbreviationsStore->abbreviationOrPublication(journal)
                                : journal;
}
