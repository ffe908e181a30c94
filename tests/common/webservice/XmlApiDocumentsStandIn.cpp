#include "XmlApiDocumentsStandIn.h"

#include "WebServiceStandIn.h"
#include "XmlApiAnswers.h"

#include <QDomDocument>
#include <QDomElement>
#include <QJsonArray>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QTextStream>
#include <QUrl>
#include <QUrlQuery>

using namespace Qt::StringLiterals;
using XmlApiAnswers::escaped;

namespace {

// Lets any version of a paper match: "2101.00001v2" and "2101.00001" both come out as
// "2101.00001". The pattern is anchored at the end, so a "v" inside an older style of id stays.
QString withoutVersion(QString arxiv)
{
    return arxiv.remove(QRegularExpression(u"v\\d+$"_s)).toLower();
}

// Goes through QVariant because QJsonValue::toString() yields an empty string for a number; a year
// given as 2019 becomes "2019" here. A missing field becomes an empty string.
QString text(const QJsonValue &value)
{
    return value.toVariant().toString();
}

// The last part of each person is the surname and the rest are joined as given names: ["Ada",
// "King", "Lovelace"] gives "Ada King" and "Lovelace". A single part yields an empty given name.
QByteArray names(const QJsonArray &people)
{
    QByteArray xml = "<m:names>";
    for (const QJsonValue &person : people) {
        QStringList parts;
        for (const QJsonValue &part : person.toArray())
            parts.append(text(part));
        // takeLast() must not be called on an empty list, so a person without parts is left out.
        if (parts.isEmpty())
            continue;
        const QString surname = parts.takeLast();
        xml += "<m:name><m:givenName>" + escaped(parts.join(u' ')) + "</m:givenName><m:surname>"
            + escaped(surname) + "</m:surname></m:name>";
    }
    return xml + "</m:names>";
}

// Namespace processing is off, so elements are found by their name as written, prefix included
// ("m:document"). A body that is not XML gives a null document; looking for children in it finds
// nothing, so callers need no check of their own.
QDomDocument parsed(const QByteArray &body)
{
    QDomDocument document;
    if (!document.setContent(body, false))
        return {};
    return document;
}

// Looks at direct children only, so an element of the same name deeper down is not picked up. A
// null node gives an empty list.
QList<QDomElement> elementsNamed(const QDomNode &node, const QString &name)
{
    QList<QDomElement> elements;
    for (QDomElement child = node.firstChildElement(name); !child.isNull();
         child = child.nextSiblingElement(name))
        elements.append(child);
    return elements;
}

QByteArray saved(const QDomElement &element)
{
    QString xml;
    QTextStream stream(&xml);
    // An indent of -1 adds no white space, so texts and stored fragments keep their exact content.
    element.save(stream, -1);
    return xml.toUtf8();
}

} // namespace

XmlApiDocumentsStandIn::XmlApiDocumentsStandIn(WebServiceStandIn *service)
    : m_service(service)
{
    const QStringList methods { u"get"_s, u"create"_s, u"update"_s, u"unlink"_s, u"lookup"_s,
        u"search"_s, u"fetchParameters"_s, u"process"_s, u"canonicalLookup"_s };
    // The method name is captured by value since the loop variable is gone when a request arrives.
    // The empty HTTP method lets these routes answer any verb. Each name listed here needs its
    // branch in answer().
    for (const QString &method : methods) {
        service->route({}, u"/api/documents/%1.xml"_s.arg(method),
            [this, method](const RecordedRequest &request) { return answer(method, request); });
    }
    service->route(
        "GET", u"/scholar"_s, [this](const RecordedRequest &request) { return page(request); });
}

void XmlApiDocumentsStandIn::addEntry(const QJsonObject &entry)
{
    QMutexLocker locker(&m_mutex);
    // The XML is built once, without a remote id, since a catalogue entry gets one only when a
    // client creates it in the library. The fields are kept beside it for matching.
    m_entries.append({ entry.value(u"fields"_s).toObject(),
        entry.value(u"canonicalId"_s).toString(), documentXml(entry) });
}

void XmlApiDocumentsStandIn::setProviderAnswer(const QString &provider, ProviderAnswer answer)
{
    QMutexLocker locker(&m_mutex);
    m_providerAnswers.insert(provider, answer);
}

void XmlApiDocumentsStandIn::setFailing(bool failing)
{
    QMutexLocker locker(&m_mutex);
    m_failing = failing;
}

QMap<quint64, QByteArray> XmlApiDocumentsStandIn::library() const
{
    // The copy is taken under the lock, so the caller can go through it while requests keep
    // changing the library.
    QMutexLocker locker(&m_mutex);
    return m_library;
}

QByteArray XmlApiDocumentsStandIn::documentXml(const QJsonObject &entry, quint64 remoteId)
{
    QByteArray xml = "<m:document>";
    if (remoteId != 0)
        xml += "<m:id>" + QByteArray::number(remoteId) + "</m:id>";
    xml += "<m:type>" + escaped(entry.value(u"type"_s).toString()) + "</m:type>";
    // Identifiers and date parts are gathered apart from the rest: the loop meets fields in key
    // order, with others in between, while each group needs one common parent element.
    QByteArray urns;
    QByteArray dateTime;
    const QJsonObject fields = entry.value(u"fields"_s).toObject();
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const QString key = it.key();
        if (key == u"DoiField"_s || key == u"PmidField"_s || key == u"ArxivIdField"_s) {
            // The nid values written here are the kinds matches() accepts, so an identifier read
            // from an answer can be sent back in a lookup.
            const QByteArray nid = key == u"DoiField"_s ? "doi"
                : key == u"PmidField"_s                 ? "pmid"
                                                        : "arxiv";
            urns += "<m:urn><m:nid>" + nid + "</m:nid><m:nss>" + escaped(text(it.value()))
                + "</m:nss></m:urn>";
        } else if (key == u"YearField"_s || key == u"MonthField"_s || key == u"DayField"_s) {
            // chopped(5) drops the "Field" suffix: "YearField" becomes "year".
            const QByteArray tag = key.chopped(5).toLower().toUtf8();
            dateTime += "<m:" + tag + ">" + escaped(text(it.value())) + "</m:" + tag + ">";
        } else {
            // Only the first letter is lowered, so inner capitals stay: a key "SourceTitleField"
            // becomes "sourceTitle". The key must be longer than its suffix, because tag[0] is
            // written next.
            QString tag = key.chopped(5);
            tag[0] = tag[0].toLower();
            const QByteArray name = "m:" + tag.toUtf8();
            if (key == u"AuthorsField"_s || key == u"EditorsField"_s) {
                xml += "<" + name + ">" + names(it.value().toArray()) + "</" + name + ">";
            } else if (it.value().isArray()) {
                // The item's name is the list's name without its last letter: "m:keywords" holds
                // "m:keyword" elements. A list field whose plural is formed otherwise would need a
                // case of its own.
                const QByteArray item = name.chopped(1);
                xml += "<" + name + ">";
                for (const QJsonValue &value : it.value().toArray())
                    xml += "<" + item + ">" + escaped(text(value)) + "</" + item + ">";
                xml += "</" + name + ">";
            } else {
                xml += "<" + name + ">" + escaped(text(it.value())) + "</" + name + ">";
            }
        }
    }
    if (!dateTime.isEmpty())
        xml += "<m:dateTime>" + dateTime + "</m:dateTime>";
    if (!urns.isEmpty())
        xml += "<m:urns>" + urns + "</m:urns>";
    return xml + "</m:document>";
}

// The kind is the text of an "m:nid" element. An unknown kind matches nothing, so a lookup may
// carry identifiers the catalogue does not know.
bool XmlApiDocumentsStandIn::matches(
    const Entry &entry, const QString &kind, const QString &id) const
{
    // A field the entry lacks reads as an empty text, so without this an empty DOI would match
    // every entry that has no DOI.
    if (id.isEmpty())
        return false;
    if (kind == u"doi"_s)
        return text(entry.fields.value(u"DoiField"_s)).compare(id, Qt::CaseInsensitive) == 0;
    if (kind == u"pmid"_s) {
        bool ok = false;
        const quint64 number = id.toULongLong(&ok);
        // Compared as numbers, "0012345" finds 12345. Zero is refused because an entry without a
        // PubMed id also converts to 0.
        return ok && number != 0
            && text(entry.fields.value(u"PmidField"_s)).toULongLong() == number;
    }
    if (kind == u"arxiv"_s)
        return withoutVersion(text(entry.fields.value(u"ArxivIdField"_s))) == withoutVersion(id);
    if (kind == u"quillery-id"_s)
        return entry.canonicalId == id;
    return false;
}

// The pointers lead into m_entries, so they hold only while the caller keeps m_mutex and no entry
// is added. An empty title finds nothing, rather than every entry without a title.
QList<const XmlApiDocumentsStandIn::Entry *> XmlApiDocumentsStandIn::entriesWithTitle(
    const QString &title) const
{
    QList<const Entry *> found;
    for (const Entry &entry : m_entries) {
        if (!title.isEmpty()
            && text(entry.fields.value(u"TitleField"_s)).compare(title, Qt::CaseInsensitive) == 0)
            found.append(&entry);
    }
    return found;
}

QByteArray XmlApiDocumentsStandIn::listAnswer(const QByteArray &method,
    const QList<const Entry *> &entries, const QByteArray &rootAttributes) const
{
    QByteArray inner = "<m:documents>";
    for (const Entry *entry : entries)
        inner += entry->xml;
    inner += "</m:documents>";
    QByteArray body = XmlApiAnswers::result(method, "documents", inner);
    if (!rootAttributes.isEmpty()) {
        // The first match is the opening tag, as the closing one starts with "</". The attributes
        // go right after the root's name, so they must begin with a space:
        // "<m:searchDocumentsResult" becomes "<m:searchDocumentsResult m:id="7"".
        const QByteArray root = "<" + XmlApiAnswers::rootName(method, "documents");
        body.replace(body.indexOf(root), root.size(), root + rootAttributes);
    }
    return body;
}

StandInReply XmlApiDocumentsStandIn::page(const RecordedRequest &request) const
{
    QMutexLocker locker(&m_mutex);
    QString title;
    for (const auto &[name, value] : request.queryItems) {
        if (name == u"q"_s)
            title = value;
    }
    QByteArray html = "<html><body>";
    // Titles are escaped so that one containing "<" cannot break the heading; the process branch
    // of answer() undoes this.
    for (const Entry *entry : entriesWithTitle(title))
        html += "<h3>" + escaped(text(entry->fields.value(u"TitleField"_s))) + "</h3>";
    return StandInReply::ok(html + "</body></html>", "text/html");
}

QByteArray XmlApiDocumentsStandIn::changeLibrary(const QString &method, const QByteArray &body)
{
    QDomDocument request = parsed(body);
    const QDomElement list = request.documentElement().firstChildElement(u"m:documents"_s);
    QByteArray inner = "<m:documents>";
    // QDom objects are handles to shared nodes, so the id inserted into this copy also lands in
    // the request's tree and shows in what saved() returns.
    for (QDomElement document : elementsNamed(list, u"m:document"_s)) {
        QDomElement idElement = document.firstChildElement(u"m:id"_s);
        quint64 id = idElement.text().toULongLong();
        // toULongLong() gives 0 for a missing id, which is what asks for a new one. A create that
        // already carries an id keeps it and replaces what is stored under it.
        if (method == u"create"_s && id == 0) {
            id = m_nextId++;
            idElement = request.createElement(u"m:id"_s);
            idElement.appendChild(request.createTextNode(QString::number(id)));
            document.insertBefore(idElement, document.firstChild());
        }
        if (method == u"unlink"_s)
            m_library.remove(id);
        else
            m_library.insert(id, saved(document));
        inner += saved(document);
    }
    // Counts calls, not documents: creating three documents at once raises it by one, and a get
    // then reports the new "r" token.
    ++m_revision;
    return XmlApiAnswers::result(method.toUtf8(), "documents", inner + "</m:documents>");
}

QByteArray XmlApiDocumentsStandIn::canonicalLookup(const QByteArray &body) const
{
    const QDomDocument request = parsed(body);
    const QDomElement list = request.documentElement().firstChildElement(u"m:documents"_s);
    QByteArray inner;
    for (const QDomElement &document : elementsNamed(list, u"m:document"_s)) {
        QList<const Entry *> found;
        const QString canonicalId = document.firstChildElement(u"m:canonicalId"_s).text();
        QString doi;
        for (const QDomElement &urn :
            elementsNamed(document.firstChildElement(u"m:urns"_s), u"m:urn"_s)) {
            // With several DOIs in one document the last one counts.
            if (urn.firstChildElement(u"m:nid"_s).text() == u"doi"_s)
                doi = urn.firstChildElement(u"m:nss"_s).text();
        }
        for (const Entry &entry : m_entries) {
            // A canonical id given by the client decides alone; the DOI is tried only without one.
            if ((!canonicalId.isEmpty() && entry.canonicalId == canonicalId)
                || (canonicalId.isEmpty() && matches(entry, u"doi"_s, doi)))
                found.append(&entry);
        }
        // The title is the last resort. A canonical id that fits nothing does not fall back to it
        // and ends in the error below.
        if (found.isEmpty() && canonicalId.isEmpty())
            found = entriesWithTitle(document.firstChildElement(u"m:title"_s).text());
        inner += "<m:candidates>";
        for (const Entry *entry : std::as_const(found)) {
            inner += "<m:canonicalEntity><m:id>" + escaped(entry->canonicalId)
                + "</m:id><m:type>document</m:type><m:lastModified>1700000000</m:lastModified>"
                  "<m:catalogUrl>"
                + m_service->url(u"/catalogue/"_s + entry->canonicalId).toEncoded()
                + "</m:catalogUrl>" + entry->xml + "</m:canonicalEntity>";
        }
        // The error sits inside the document's own "m:candidates", so the answer keeps one such
        // block per document sent, in the order of the request.
        if (found.isEmpty())
            inner += "<m:error>No catalogue entry fits this document.</m:error>";
        inner += "</m:candidates>";
    }
    return XmlApiAnswers::result("canonicalLookup", "documents", inner);
}

StandInReply XmlApiDocumentsStandIn::answer(const QString &method, const RecordedRequest &request)
{
    // Held until the reply is built, as the lists below point into m_entries. The mutex is not
    // recursive, so nothing called from here may lock it again.
    QMutexLocker locker(&m_mutex);
    // Comes before any change, so a failing create leaves the library untouched. The error
    // document has an empty root, without type or message.
    if (m_failing)
        return XmlApiAnswers::failed(503, {});
    QString provider;
    for (const auto &[name, value] : request.queryItems) {
        if (name == u"provider"_s)
            provider = value;
    }
    const ProviderAnswer providerAnswer = m_providerAnswers.value(provider, ProviderAnswer::Find);
    // Applies to any method whose query names the provider. Providers that were not set up count
    // as Find.
    if (!provider.isEmpty() && providerAnswer == ProviderAnswer::Fail) {
        return XmlApiAnswers::failed(500,
            { "COMMANDFAILED", u"The provider %1 is not available."_s.arg(provider), {}, {}, {},
                {} });
    }
    // Only search and process look at this; a lookup by identifier ignores it.
    const bool empty = providerAnswer == ProviderAnswer::Empty;

    if (method == u"get"_s) {
        QByteArray inner = "<m:documents>";
        // QMap goes through its keys in ascending order, so documents are listed by remote id.
        for (const QByteArray &document : std::as_const(m_library))
            inner += document;
        inner += "</m:documents><m:revision>r" + QByteArray::number(m_revision) + "</m:revision>";
        return XmlApiAnswers::ok(XmlApiAnswers::result("get", "documents", inner));
    }
    if (method == u"create"_s || method == u"update"_s || method == u"unlink"_s)
        return XmlApiAnswers::ok(changeLibrary(method, request.body));
    if (method == u"canonicalLookup"_s)
        return XmlApiAnswers::ok(canonicalLookup(request.body));

    // A process body starts with a URL and is not XML, so it parses to a null document here; that
    // branch reads the raw body instead.
    const QDomDocument body = parsed(request.body);
    const QDomElement root = body.documentElement();
    if (method == u"lookup"_s) {
        QList<const Entry *> found;
        const QDomElement list = root.firstChildElement(u"m:documents"_s);
        // Entries form the outer loop so that one fitting several of the sent identifiers is
        // listed once.
        for (const Entry &entry : m_entries) {
            bool match = false;
            for (const QDomElement &document : elementsNamed(list, u"m:document"_s)) {
                for (const QDomElement &urn :
                    elementsNamed(document.firstChildElement(u"m:urns"_s), u"m:urn"_s)) {
                    match = match
                        || matches(entry, urn.firstChildElement(u"m:nid"_s).text(),
                            urn.firstChildElement(u"m:nss"_s).text());
                }
            }
            if (match)
                found.append(&entry);
        }
        return XmlApiAnswers::ok(listAnswer("lookup", found));
    }
    const QString title
        = root.firstChildElement(u"m:document"_s).firstChildElement(u"m:title"_s).text();
    if (method == u"search"_s) {
        const QByteArray id = escaped(root.attribute(u"m:id"_s));
        return XmlApiAnswers::ok(listAnswer("search",
            empty ? QList<const Entry *>() : entriesWithTitle(title), " m:id=\"" + id + "\""));
    }
    if (method == u"fetchParameters"_s) {
        QUrl page = m_service->url(u"/scholar"_s);
        QUrlQuery query;
        // QUrlQuery reads percent sequences in a value as already encoded. Encoding the title
        // first keeps a literal "%" intact: it goes in as "%25" and is decoded once by the server.
        query.addQueryItem(u"q"_s, QString::fromLatin1(QUrl::toPercentEncoding(title)));
        page.setQuery(query);
        return XmlApiAnswers::ok(XmlApiAnswers::result("fetchParameters", "documents",
            "<m:uri>" + escaped(page.toString())
                + "</m:uri><m:headers>"
                  "<m:header m:name=\"X-Provider\">"
                + escaped(provider) + "</m:header></m:headers>"));
    }
    if (method == u"process"_s) {
        QList<const Entry *> found;
        const qsizetype lineEnd = request.body.indexOf('\n');
        // Skips the URL line. Without a line feed indexOf() gives -1, so mid(0) takes the whole
        // body as the page.
        const QString html = QString::fromUtf8(request.body.mid(lineEnd + 1));
        // The lazy quantifier ends each match at the nearest closing tag; a greedy one would join
        // all headings of a page written on one line.
        static const QRegularExpression heading(u"<h3>(.*?)</h3>"_s);
        for (auto it = heading.globalMatch(html); it.hasNext();) {
            // "&amp;" must be replaced last. A title "&lt;" travels as "&amp;lt;"; replacing
            // "&amp;" first would turn it into "&lt;" and then into "<".
            QString found3 = it.next().captured(1);
            found3.replace(u"&lt;"_s, u"<"_s)
                .replace(u"&gt;"_s, u">"_s)
                .replace(u"&quot;"_s, u"\""_s)
                .replace(u"&amp;"_s, u"&"_s);
            found += entriesWithTitle(found3);
        }
        return XmlApiAnswers::ok(listAnswer("process", empty ? QList<const Entry *>() : found));
    }
    // Reached only when a method is routed in the constructor but has no branch above.
    return StandInReply::withStatus(404);
}
