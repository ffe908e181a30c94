#pragma once

#include <data/records/Document.h>

#include <QWidget>

class EventLog;

// The link from a library document to its entry in the web catalogue, under the authors of the
// metadata editor. Without a catalogue service it stays empty and takes no room.
class CatalogLinkBadge final : public QWidget
{
    Q_OBJECT
public:
    explicit CatalogLinkBadge(QWidget *parent = nullptr);

    // Not owned; may be null.
    void setEventLog(EventLog *log) { m_eventLog = log; }
    EventLog *eventLog() const { return m_eventLog; }
    // Null for none.
    void setUserDocument(Document::Pointer document) { m_document = document; }
    Document::Pointer userDocument() const { return m_document; }

    QSize sizeHint() const override { return QSize(0, 0); }

private:
    EventLog *m_eventLog = nullptr;
    Document::Pointer m_document;
};
