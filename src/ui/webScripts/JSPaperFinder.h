#pragma once

#include "JSGeneral.h"

#include <data/records/Document.h>

#include <QByteArray>
#include <QPointer>
#include <QString>

class JSNetwork;
class JSNetworkResponse;
class Organizer;

// The paper finder page's script object: hands the page its network object, and stores the
// bytes of a paper the page found as a file of the document, named by the organiser's pattern,
// in the downloads folder.
class JSPaperFinder final : public JSGeneral
{
    Q_OBJECT
public:
    // Neither is owned; the organiser may be null (nothing can then be stored).
    JSPaperFinder(JSNetwork *network, Organizer *organizer, QObject *parent);

    void setDocument(const Document::Pointer &document) { m_document = document; }
    Document::Pointer document() const { return m_document; }

public Q_SLOTS:
    QObject *network() const;
    // Reports the stored file through savedPaper() and answers true; a paper that could not be
    // written is logged and not reported (false), so the document never gets a file that does
    // not exist and the page does not tell of a paper that was not attached.
    bool savePaper(const QByteArray &data);
    // Stores the body of a finished response of this finder's network. Bytes passed in from a
    // page arrive as text and lose what is no UTF-8, so a page hands over the response itself.
    // A body dropped for its size is not stored.
    bool savePaper(JSNetworkResponse *response);

Q_SIGNALS:
    // The hash is the SHA-1 of the bytes in lower-case hexadecimal; the name a full path.
    void savedPaper(const QString &fileHash, const QString &fileName);

private:
    QPointer<JSNetwork> m_network;
    QPointer<Organizer> m_organizer;
    Document::Pointer m_document;
};
