#pragma once

#include "JSGeneral.h"

#include <data/records/Document.h>

#include <QByteArray>
#include <QPointer>
#include <QString>

class Organizer;

// The paper finder page's script object: stores the bytes of a paper the page found as a file
// of the document, named by the organiser's pattern, in the downloads folder.
class JSPaperFinder final : public JSGeneral
{
    Q_OBJECT
public:
    // The organiser is not owned and may be null (nothing can then be stored).
    JSPaperFinder(Organizer *organizer, QObject *parent);

    void setDocument(const Document::Pointer &document) { m_document = document; }
    Document::Pointer document() const { return m_document; }

public Q_SLOTS:
    // Reports the stored file through savedPaper(); a paper that could not be written is
    // logged and not reported, so the document never gets a file that does not exist.
    void savePaper(const QByteArray &data);

Q_SIGNALS:
    // The hash is the SHA-1 of the bytes in lower-case hexadecimal; the name a full path.
    void savedPaper(const QString &fileHash, const QString &fileName);

private:
    QPointer<Organizer> m_organizer;
    Document::Pointer m_document;
};
