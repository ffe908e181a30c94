#pragma once

#include <localData/PdfRect.h>
#include <pdfnet/PdfTextSelector.h>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class EventLog;

// The script module "selectedTextPopover" of the lookup page: the selected phrase with the text
// around it, the entity the page shows, and the usage events of the lookup. Every property has
// a change signal, because the page's web channel keeps the values it was last told. GUI thread.
class JSViewerPopover final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString pageText READ pageText NOTIFY selectionChanged)
    Q_PROPERTY(int selectionStart READ selectionStart NOTIFY selectionChanged)
    Q_PROPERTY(int selectionLength READ selectionLength NOTIFY selectionChanged)
    Q_PROPERTY(bool enableCodeProjectFeatures READ enableCodeProjectFeatures CONSTANT)
    Q_PROPERTY(QString entityUri READ entityUri NOTIFY entityUriChanged)
public:
    // The log may be null.
    JSViewerPopover(EventLog *eventLog, QObject *parent);

    QList<PdfRect> lineRects() const { return m_lineRects; }
    QString pageText() const { return m_pageText; }
    int selectionStart() const { return m_selectionStart; }
    int selectionLength() const { return m_selectionLength; }
    bool enableCodeProjectFeatures() const { return false; }
    QString entityUri() const { return m_entityUri; }

public Q_SLOTS:
    void searchForEntity(const PdfTextSelector::Selection &selection);
    // Only http and https addresses are taken; anything else is ignored.
    void showDefinition(const QString &uri);
    void logEntitySearchFinished(const QString &query, int resultCount, const QString &topUri);
    void logEntityBrowse(const QString &query, const QString &uri, int rank, int count);
    void logEntityPageVisit(const QString &query, const QString &uri, int rank, int count);

Q_SIGNALS:
    void entitySearchRequested(const QString &text);
    void definitionRequested(const QString &uri);
    void saveEntityToNotes(const QString &uri);
    void shrinkToContents();
    void selectionChanged();
    void entityUriChanged();

private:
    QList<PdfRect> m_lineRects;
    QString m_pageText;
    int m_selectionStart = -1;
    int m_selectionLength = 0;
    QPointer<EventLog> m_eventLog;
    QString m_entityUri;
};
