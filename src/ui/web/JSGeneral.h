#pragma once

#include <QObject>

// The script object a page of the program sees as "quillery". It holds nothing of the account:
// pages learn no credentials through it.
class JSGeneral : public QObject
{
    Q_OBJECT
public:
    explicit JSGeneral(QObject *parent);

    bool openLinksInternallyByDefault() const { return m_openLinksInternally; }
    void setOpenLinksInternallyByDefault(bool internally) { m_openLinksInternally = internally; }

public Q_SLOTS:
    // Called by the page to close the view it is in.
    void closeView();

Q_SIGNALS:
    void closeSignal();

private:
    bool m_openLinksInternally = false;
};
