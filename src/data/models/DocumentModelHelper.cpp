#include "DocumentModelHelper.h"

#include "DocumentIconProvider.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

DocumentIconProvider *DocumentModelHelper::m_documentIconProvider = nullptr;

void DocumentModelHelper::initDocumentIconProvider()
{
    if (!m_documentIconProvider)
        m_documentIconProvider = new DocumentIconProvider(); // kept to the end of the process
}

QString DocumentModelHelper::peopleLine(const QList<QStringList> &people)
{
    // Sort keys of whole libraries are made from this line: "Last, Given Middle" is written
    // straight into the one buffer rather than through a temporary per name part.
    qsizetype length = 0;
    for (const QStringList &person : people) {
        length += 3;
        for (const QString &part : person)
            length += part.size() + 1;
    }
    QString line;
    line.reserve(length);
    for (const QStringList &person : people) {
        if (!line.isEmpty())
            line += "; "_L1;
        if (person.isEmpty())
            continue;
        line += person.constLast();
        if (person.size() > 1)
            line += u',';
        for (qsizetype i = 0; i < person.size() - 1; ++i) {
            line += u' ';
            line += person.at(i);
        }
    }
    return line;
}

QString DocumentModelHelper::peopleLine(const Document::Pointer &document)
{
    if (!document)
        return QString();
    const QString authors
        = peopleLine(document->fieldValue<QList<QStringList>>(Document::AuthorsField));
    if (!authors.isEmpty())
        return authors;
    return peopleLine(document->fieldValue<QList<QStringList>>(Document::EditorsField));
}

QString DocumentModelHelper::peopleSingleLine(const Document::Pointer &document)
{
    // Markup for the rich-text delegates: a "<" or "&" in a name is shown as written.
    return singleLineStartTag + peopleLine(document).toHtmlEscaped() + singleLineEndTag;
}

QVariant DocumentModelHelper::dataSortRoleAttachment(const Document::Pointer &document)
{
    initDocumentIconProvider();
    return dataSortRoleAttachment(*m_documentIconProvider, document);
}

QVariant DocumentModelHelper::dataSortRoleAttachment(
    const DocumentIconProvider &provider, const Document::Pointer &document)
{
    const QString type = provider.documentMimeType(document);
    if (type == DocumentIconProvider::standardIconMimeType(DocumentIconProvider::NoFiles))
        return QString(QChar(0xFFFE));
    // The file-type description of a path that is neither a file nor a folder.
    if (type == QCoreApplication::translate("QAbstractFileIconProvider", "Unknown"))
        return QString(QChar(0xFFFF));
    if (type == DocumentIconProvider::standardIconMimeType(DocumentIconProvider::PdfFile))
        return QString(QChar(0));
    return type;
}
