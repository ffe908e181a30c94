#pragma once

#include "RecordedRequest.h"
#include "StandInReply.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>

class WebServiceStandIn;

// The XML API's remote object "documents" on a web-service stand-in: a catalogue of entries and
// the account's library. Its routes, all answered with "m:<method>DocumentsResult":
//   GET  /api/documents/get.xml             the library and an "m:revision" token
//   POST /api/documents/create.xml          stores the documents, giving each a remote id
//   POST /api/documents/update.xml          replaces the stored documents of those ids
//   POST /api/documents/unlink.xml          removes them
//   POST /api/documents/lookup.xml          catalogue entries with any of the identifiers sent:
//        DOIs without letter case, PubMed ids as numbers, arXiv ids without a version ("v2")
//   POST /api/documents/search.xml?provider=<id>          entries of the title sent, with the
//        request's m:id on the answer's root
//   POST /api/documents/fetchParameters.xml?provider=<id> the page to fetch: the stand-in's
//        /scholar?q=<title>, with the header "X-Provider: <id>"
//   GET  /scholar?q=<title>                 a page naming each found entry's title in an <h3>
//   POST /api/documents/process.xml?provider=<id>  body: the page's URL, a line feed, the page;
//        the entries whose titles the page names
//   POST /api/documents/canonicalLookup.xml one "m:candidates" per document sent: the entry of
//        its "m:canonicalId", or the entries of its DOI or title; "m:error" when none fits
// A provider set to Fail answers 500 with an error document, one set to Empty finds nothing;
// setFailing(true) makes every documents call answer 503.
// An entry is {"type": "<type>", "fields": {"<field key name>": value}} with texts, numbers,
// lists of texts (KeywordsField) and, for person lists, lists of persons, each a list of given
// names followed by the last name; "canonicalId" names its catalogue id.
class XmlApiDocumentsStandIn final
{
public:
    enum class ProviderAnswer { Find, Empty, Fail };

    // Routes are added to service, which must outlive this object's use by its routes: make
    // the stand-in after this object, or remove the routes first.
    explicit XmlApiDocumentsStandIn(WebServiceStandIn *service);

    void addEntry(const QJsonObject &entry);
    void setProviderAnswer(const QString &provider, ProviderAnswer answer);
    void setFailing(bool failing);
    // The library: remote id to the stored "m:document" element as XML.
    QMap<quint64, QByteArray> library() const;

    // An entry's "m:document" element: exposed for the tests that read it back.
    static QByteArray documentXml(const QJsonObject &entry, quint64 remoteId = 0);

private:
    struct Entry
    {
        QJsonObject fields;
        QString canonicalId;
        QByteArray xml;
    };

    StandInReply answer(const QString &method, const RecordedRequest &request);
    StandInReply page(const RecordedRequest &request) const;
    QList<const Entry *> entriesWithTitle(const QString &title) const;
    QByteArray listAnswer(const QByteArray &method, const QList<const Entry *> &entries,
        const QByteArray &rootAttributes = {}) const;
    QByteArray changeLibrary(const QString &method, const QByteArray &body);
    QByteArray canonicalLookup(const QByteArray &body) const;
    bool matches(const Entry &entry, const QString &kind, const QString &id) const;

    WebServiceStandIn *m_service;
    mutable QMutex m_mutex; // the routes run on the stand-in's thread
    QList<Entry> m_entries;
    QHash<QString, ProviderAnswer> m_providerAnswers;
    QMap<quint64, QByteArray> m_library;
    quint64 m_nextId = 1001;
    int m_revision = 0;
    bool m_failing = false;
};
