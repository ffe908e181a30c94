#include "CopyDocumentAsMenu.h"

#include <data/models/DocumentModelHelper.h>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QStringList>

using namespace Qt::StringLiterals;

CopyDocumentAsMenu::CopyDocumentAsMenu(QAction *action, QObject *parent)
    : QObject(parent)
    , m_action(action)
{
    setObjectName(u"copyDocumentAsMenu"_s);
}

QString CopyDocumentAsMenu::formattedCitation(const Document::Pointer &document)
{
    if (!document)
        return QString();
    const auto field = [&document](Document::Field id) {
        return document->fieldValue<QVariant>(id).toString().simplified();
    };
    QString citation = DocumentModelHelper::peopleLine(document->authors()).simplified();
    if (const QString year = field(Document::YearField); !year.isEmpty() && year != "0"_L1)
        citation += (citation.isEmpty() ? u"("_s : u" ("_s) + year + u')';
    QStringList parts;
    if (!citation.isEmpty())
        parts.append(citation);
    for (const Document::Field id : { Document::TitleField, Document::PublicationField }) {
        QString part = field(id);
        while (part.endsWith(u'.'))
            part.chop(1);
        if (!part.isEmpty())
            parts.append(part);
    }
    return parts.isEmpty() ? QString() : parts.join(". "_L1) + u'.';
}

void CopyDocumentAsMenu::setDocuments(const QList<Document::Pointer> &documents)
{
    m_documents = documents;
}

void CopyDocumentAsMenu::copyAsFormattedCitation()
{
    QStringList lines;
    for (const Document::Pointer &document : std::as_const(m_documents)) {
        if (const QString line = formattedCitation(document); !line.isEmpty())
            lines.append(line);
    }
    if (lines.isEmpty())
        return;
    QGuiApplication::clipboard()->setText(lines.join(u'\n'));
}
