#pragma once

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class AbbreviationsStore;
class QThreadPool;

// The object the citeproc page talks to through the web channel, known there as
// "QuilleryDesktop": it hands the page each run's request as data with runRequested, and takes
// its answer as the text of a JSON object, a large one in parts. Only the slots are the page's
// to call. GUI thread; a child of its engine.
class JSCitations final : public QObject
{
    Q_OBJECT
public:
    // Appended to a cluster's citation id for each cited document not in the library.
    static inline const QString documentNotInLibrary = QStringLiteral("-deleted");

    JSCitations(AbbreviationsStore *store, QObject *parent);

    void setAbbreviationsStore(AbbreviationsStore *store) { m_abbreviationsStore = store; }
    AbbreviationsStore *abbreviationsStore() const { return m_abbreviationsStore; }
    // Sends the run's request to the page, which answers with finishRun(), and tells
    // requestSent once it has gone. The request of a run over many items is written as text on
    // requestTextPool() and crosses in parts, each in a turn of the event loop of its own; a later
    // request drops what is left of an earlier one.
    void requestRun(int runId, const QVariantMap &request);
    // The one thread the text of a large request is written on: it takes tens of milliseconds,
    // and behind imports, backups or rendering on the shared pool it would wait as long as they.
    static QThreadPool *requestTextPool();
    // The parts a request's text crosses in, of about partLength characters each; a pair of
    // surrogates stays in one part.
    static QStringList requestParts(const QString &text, qsizetype partLength);
    // What is left of a request on its way is not sent: its page or engine is going.
    void dropRequestOnItsWay() { m_sendingRun = 0; }

    // The entries joined by the separator; with a hanging indent wrapped in the marker
    // "<hanging-indent>" that the engine turns into paragraphs.
    static QString bibliography(
        const QStringList &entries, bool hangingIndent, const QString &separator);

    // The citations and the bibliography a page hands over one by one with setCitation and
    // setBibliography, kept until clean().
    void clean();
    QMap<int, QString> citations() const { return m_citations; }
    // The stored entries joined by the separator, wrapped as bibliography() wraps them.
    QString bibliography(const QString &separator) const;
    // The citations by ascending position, then the bibliography.
    QStringList citationsAndBibliography(const QString &separator) const;

public Q_SLOTS:
    void pageReady(const QString &processorVersion);
    // A part of the answer's text before its last one: a large answer read as one message would
    // hold the window's thread while the channel converts it.
    void finishRunPart(int runId, const QString &part);
    // The answer's text, or its last part.
    void finishRun(int runId, const QString &answer);
    // A citation whose id tells of a document not in the library is the placeholder text, and
    // a placeholder stays for the rest of the run.
    void setCitation(int position, const QString &citation, const QString &citationId);
    // Without a bibliography in the style, the citations stand for its entries.
    void setBibliography(
        const QList<QVariant> &bibliography, bool hangingIndent, bool hasBibliography);
    int localeAwareCaseInsensitiveStringCompare(const QString &s1, const QString &s2) const;
    QString getAbbreviation(const QString &journal) const;

Q_SIGNALS:
    // For the page: the next part of the text of the run's request; the run's last part comes
    // with runRequested.
    void runRequestPart(int runId, const QString &part);
    // For the page: format this request, a JSON object's text (its end when parts came first).
    void runRequested(int runId, const QString &request);
    // The run's request has all gone to the page: from now on the page has it to answer.
    void requestSent(int runId);
    void pageIsReady(const QString &processorVersion);
    // The page's answer to the run: the text of a JSON object in the parts it came in.
    void runAnswered(int runId, const QStringList &answerParts);

private:
    void sendParts(int runId, QStringList parts);

    AbbreviationsStore *m_abbreviationsStore;
    QStringList m_bibliographyEntries;
    QMap<int, QString> m_citations;
    bool m_hangingIndent = false;
    // The run whose request is on its way to the page.
    int m_sendingRun = 0;
    // The run whose answer is coming in parts, and the parts so far.
    int m_answeringRun = 0;
    QStringList m_answerParts;
};
