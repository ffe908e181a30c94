#include "CitationCluster.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace {

const QString cslCitationSchemaUri
    = u"https://github.com/citation-style-language/schema/raw/master/csl-citation.json"_s;

} // namespace

CitationCluster::CitationCluster(const Account &account)
    : m_account(account)
{
}

CitationCluster::CitationCluster(const QList<Document::Pointer> &documents, const Account &account)
    : m_account(account)
{
    setDocuments(documents);
}

CitationCluster::Pointer CitationCluster::emptyCluster(const Account &account)
{
    return Pointer::create(account);
}

void CitationCluster::setDocuments(const QList<Document::Pointer> &documents)
{
    m_documents.clear();
    QSet<QString> cited;
    for (const Document::Pointer &document : documents) {
        if (!document)
            continue;
        const QString uuid = document->fieldValue<QString>(Document::UuidField);
        if (cited.contains(uuid))
            continue;
        cited.insert(uuid);
        m_documents.append(document);
    }
}

QString CitationCluster::protocolAndServer() const
{
    QString server = u"unknownServer"_s;
    if (!m_account.email().isEmpty())
        server = m_account.server();
    return u"http://%1"_s.arg(server);
}

QString CitationCluster::quilleryUri(const Document::Pointer &document) const
{
    const QString uuid = document ? document->fieldValue<QString>(Document::UuidField) : QString();
    if (uuid.isEmpty())
        return {};
    return u"%1/documents/?uuid=%2"_s.arg(protocolAndServer(), stripUuidBrackets(uuid));
}

QString CitationCluster::stripUuidBrackets(const QString &text)
{
    if (text.startsWith(u'{') && text.endsWith(u'}') && text.size() >= 2)
        return text.mid(1, text.size() - 2);
    return text;
}

QVariantMap CitationCluster::jsonData() const
{
    QVariantList items;
    items.reserve(m_documents.size());
    for (int i = 0; i < m_documents.size(); ++i) {
        QVariantMap item;
        item.insert(u"id"_s, u"ITEM-%1"_s.arg(i + 1));
        const QString uri = quilleryUri(m_documents.at(i));
        item.insert(u"uris"_s, uri.isEmpty() ? QStringList() : QStringList { uri });
        items.append(item);
    }
    return {
        { u"citationItems"_s, items },
        { u"properties"_s, QVariantMap { { u"noteIndex"_s, 0 } } },
        { u"schema"_s, cslCitationSchemaUri },
    };
}
