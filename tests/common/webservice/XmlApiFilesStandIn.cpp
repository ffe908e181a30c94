/*
 * Keeps file contents, links between documents and files, and annotations in memory, and answers
 * the requests that change or read them. Contents are keyed by their SHA-1, the one id shared by
 * creation, upload, download and unlinking. A client may create a file by hash alone; if the
 * content is unknown it gets a 404, uploads the bytes and creates again, and only creation records
 * a link. Annotations are kept apart, as XML keyed by uuid. Requests run on the service's thread
 * and tests call from theirs, so both sides take m_mutex around the shared containers.
 */
#include "XmlApiFilesStandIn.h"

#include "XmlApiAnswers.h"

#include <QCryptographicHash>
#include <QDomDocument>
#include <QDomElement>
#include <QDomNamedNodeMap>
#include <QMutexLocker>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// Returns the first item of that name. A missing item and one with an empty value both come back
// empty; hasQueryItem() tells them apart.
QString queryItem(const RecordedRequest &request, const QString &name)
{
    for (const auto &item : request.queryItems) {
        if (item.first == name)
            return item.second;
    }
    return {};
}

bool hasQueryItem(const RecordedRequest &request, const QString &name)
{
    for (const auto &item : request.queryItems) {
        if (item.first == name)
            return true;
    }
    return false;
}

// Gives 40 lower-case hex digits. Hashes are compared letter by letter, so a client must send them
// in lower case too.
QString sha1(const QByteArray &content)
{
    return QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha1).toHex());
}

QByteArray elementXml(const QDomElement &element)
{
    QDomDocument document;
    // The element belongs to another document, so a deep copy is imported before it becomes the
    // root of this one.
    document.appendChild(document.importNode(element, true));
    return document.toByteArray(-1).trimmed();
}

// The element with its attributes and without its content: what a listing of ids shows.
QByteArray identityXml(const QByteArray &xml)
{
    QDomDocument document;
    document.setContent(xml);
    QDomElement element = document.documentElement();
    // Removes children only; attributes such as m:uuid belong to the element itself and survive.
    while (!element.firstChild().isNull())
        element.removeChild(element.firstChild());
    return elementXml(element);
}

using XmlApiAnswers::childElements;

// The reason is sent both as the message and as the debug message, so a test sees it whichever one
// the client reports.
StandInReply badRequest(const QString &why)
{
    return XmlApiAnswers::failed(400, { "INVALIDCOMMAND", why, why, {}, {}, {} });
}

} // namespace

XmlApiFilesStandIn::XmlApiFilesStandIn(WebServiceStandIn *service)
    : m_service(service)
{
    // Creation is open to any HTTP method because it comes in two forms, with the content as the
    // body or with only a hash in the query.
    service->route({}, u"/api/files/create.xml"_s,
        [this](const RecordedRequest &request) { return createFile(request); });
    service->route("POST", u"/api/files/upload.xml"_s,
        [this](const RecordedRequest &r) { return uploadFile(r); });
    service->route("POST", u"/api/files/unlink.xml"_s,
        [this](const RecordedRequest &r) { return unlinkFiles(r); });
    // The asterisk matches any path under /files/; download() takes the hash from it.
    service->route("GET", u"/files/*"_s, [this](const RecordedRequest &r) { return download(r); });
    service->route({}, u"/api/annotations/get.xml"_s,
        [this](const RecordedRequest &request) { return getAnnotations(request); });
    service->route("POST", u"/api/annotations/change.xml"_s,
        [this](const RecordedRequest &request) { return changeAnnotations(request); });
}

// Returns the hash that the other calls take as the file's id. Adding the same content again keeps
// one copy under the newer file name.
QString XmlApiFilesStandIn::addContent(const QByteArray &content, const QString &fileName)
{
    const QString hash = sha1(content);
    QMutexLocker locker(&m_mutex);
    m_contents.insert(hash, { content, fileName });
    return hash;
}

QByteArray XmlApiFilesStandIn::content(const QString &hash) const
{
    QMutexLocker locker(&m_mutex);
    // An unknown hash gives an empty array, just like a stored file without bytes.
    return m_contents.value(hash).first;
}

// Needs no lock since it touches none of the shared containers; fileElement() calls it while the
// lock is held.
QUrl XmlApiFilesStandIn::fileUrl(const QString &hash) const
{
    return m_service->url(u"/files/"_s + hash);
}

QList<XmlApiFilesStandIn::Link> XmlApiFilesStandIn::links() const
{
    QMutexLocker locker(&m_mutex);
    // In order of creation, with a pair repeated if the same file was created twice for one
    // document.
    return m_links;
}

void XmlApiFilesStandIn::setRequestUploadMethod(const QByteArray &method)
{
    QMutexLocker locker(&m_mutex);
    // Sent with each 404 that createFile() gives; an empty method leaves the "m:requestUpload"
    // element out.
    m_requestUploadMethod = method;
}

void XmlApiFilesStandIn::setAlwaysFileNotFound(bool always)
{
    QMutexLocker locker(&m_mutex);
    m_alwaysFileNotFound = always;
}

// Parsed only to find the uuid; the bytes are stored as given, so a client receives exactly what
// the test wrote. An annotation with the same uuid is replaced.
void XmlApiFilesStandIn::addAnnotation(const QByteArray &elementXml)
{
    QDomDocument document;
    document.setContent(elementXml);
    const QString uuid = document.documentElement().attribute(u"m:uuid"_s);
    QMutexLocker locker(&m_mutex);
    m_annotations.insert(uuid, elementXml);
}

QMap<QString, QByteArray> XmlApiFilesStandIn::annotations() const
{
    QMutexLocker locker(&m_mutex);
    return m_annotations;
}

QByteArray XmlApiFilesStandIn::fileElement(const QString &hash) const
{
    return "<m:file m:canDownload=\"true\"><m:id>" + hash.toLatin1() + "</m:id><m:uri>"
        + fileUrl(hash).toEncoded() + "</m:uri></m:file>";
}

StandInReply XmlApiFilesStandIn::createFile(const RecordedRequest &request)
{
    const quint64 documentId = queryItem(request, u"document_id"_s).toULongLong();
    QMutexLocker locker(&m_mutex);
    QString hash;
    // A hash in the query takes precedence and the body is then ignored. An unknown hash is
    // cleared, which leads to the 404 below.
    if (hasQueryItem(request, u"sha1_hash"_s)) {
        hash = queryItem(request, u"sha1_hash"_s);
        if (!m_contents.contains(hash))
            hash.clear();
    } else if (!request.body.isEmpty()) {
        hash = sha1(request.body);
        // Without a quoted filename in the header nothing is captured, and the file is stored with
        // an empty name.
        static const QRegularExpression quotedName(u"filename=\"([^\"]*)\""_s);
        const QString name
            = quotedName.match(QString::fromUtf8(request.header("Content-Disposition")))
                  .captured(1);
        m_contents.insert(hash, { request.body, name });
    }
    // Checked after storing, so with m_alwaysFileNotFound set a body sent here is still kept under
    // its hash, but no link is recorded.
    if (hash.isEmpty() || m_alwaysFileNotFound) {
        return XmlApiAnswers::failed(404,
            { "FILENOTFOUND", u"File not found"_s, u"no content for the hash"_s,
                m_requestUploadMethod, {}, {} });
    }
    m_links.append({ documentId, hash });
    return XmlApiAnswers::ok(XmlApiAnswers::result("create", "files", fileElement(hash)));
}

// Stores content without linking it: the client creates the file again by hash afterwards. Bytes
// that do not give the announced hash are refused and nothing is stored.
StandInReply XmlApiFilesStandIn::uploadFile(const RecordedRequest &request)
{
    const QString hash = sha1(request.body);
    if (request.body.isEmpty() || hash != queryItem(request, u"sha1_hash"_s))
        return badRequest(u"the content does not match sha1_hash"_s);
    QMutexLocker locker(&m_mutex);
    // Replaces an entry of the same content, including its file name, so a later download carries
    // no Content-Disposition header.
    m_contents.insert(hash, { request.body, QString() });
    return XmlApiAnswers::ok(XmlApiAnswers::result("upload", "files", fileElement(hash)));
}

StandInReply XmlApiFilesStandIn::unlinkFiles(const RecordedRequest &request)
{
    QDomDocument document;
    if (!document.setContent(request.body))
        return badRequest(u"not XML"_s);
    QByteArray inner = "<m:documents>";
    QMutexLocker locker(&m_mutex);
    const QDomElement documents = document.documentElement().firstChildElement(u"m:documents"_s);
    // A missing "m:documents" or "m:files" is a null element without children, so the loops simply
    // do not run.
    for (const QDomElement &documentElement : childElements(documents)) {
        const QString id = documentElement.firstChildElement(u"m:id"_s).text();
        inner += "<m:document><m:id>" + id.toLatin1() + "</m:id><m:files>";
        const QDomElement files = documentElement.firstChildElement(u"m:files"_s);
        for (const QDomElement &file : childElements(files)) {
            const QString hash = file.firstChildElement(u"m:id"_s).text();
            // Drops every link equal to this pair, also those from repeated creation. The content
            // stays and can still be downloaded or linked again. A pair that was not linked is
            // echoed all the same.
            m_links.removeAll(Link { id.toULongLong(), hash });
            inner += "<m:file><m:id>" + hash.toLatin1() + "</m:id></m:file>";
        }
        inner += "</m:files></m:document>";
    }
    inner += "</m:documents>";
    return XmlApiAnswers::ok(XmlApiAnswers::result("unlink", "files", inner));
}

StandInReply XmlApiFilesStandIn::download(const RecordedRequest &request)
{
    // Takes what follows the last slash: "/files/ab12" gives "ab12".
    const QString hash = request.path.section(u'/', -1);
    QMutexLocker locker(&m_mutex);
    // The iterator points into m_contents, so the lock must last until the reply has its copy of
    // the name and content.
    const auto found = m_contents.constFind(hash);
    if (found == m_contents.cend())
        return StandInReply::withStatus(404);
    StandInReply reply = StandInReply::ok(found->first, "application/octet-stream");
    if (!found->second.isEmpty()) {
        reply.headers.append(
            { "Content-Disposition", "attachment; filename=\"" + found->second.toUtf8() + '"' });
    }
    return reply;
}

// Works in two steps. An empty body lists all annotations by their attributes alone, in order of
// uuid; a body naming some returns those in full, in the order asked for.
StandInReply XmlApiFilesStandIn::getAnnotations(const RecordedRequest &request)
{
    QByteArray inner;
    QMutexLocker locker(&m_mutex);
    if (request.body.isEmpty()) {
        for (const QByteArray &xml : std::as_const(m_annotations))
            inner += identityXml(xml);
    } else {
        QDomDocument document;
        if (!document.setContent(request.body))
            return badRequest(u"not XML"_s);
        for (const QDomElement &wanted : childElements(document.documentElement())) {
            const auto found = m_annotations.constFind(wanted.attribute(u"m:uuid"_s));
            // A uuid that is not stored is left out of the answer instead of failing the whole
            // request.
            if (found != m_annotations.cend())
                inner += *found;
        }
    }
    return XmlApiAnswers::ok(XmlApiAnswers::result("get", "annotations", inner));
}

StandInReply XmlApiFilesStandIn::changeAnnotations(const RecordedRequest &request)
{
    const QString tag = queryItem(request, u"methodTag"_s);
    QDomDocument document;
    if (!document.setContent(request.body))
        return badRequest(u"not XML"_s);
    // The query's tag names the list expected in the body: "delete" stands for
    // "m:deleteAnnotations". A body holding another list is refused before anything changes.
    const QString listName = u"m:"_s + tag + u"Annotations"_s;
    const QDomElement list = document.documentElement().firstChildElement(listName);
    if (list.isNull())
        return badRequest(u"no "_s + listName);
    QByteArray inner;
    QMutexLocker locker(&m_mutex);
    for (const QDomElement &annotation : childElements(list)) {
        const QString uuid = annotation.attribute(u"m:uuid"_s);
        const QByteArray xml = elementXml(annotation);
        // Any other tag stores the element whole, replacing the earlier one without merging. A
        // deletion answers with the bare element, as its content is gone.
        if (tag == u"delete"_s) {
            m_annotations.remove(uuid);
            inner += identityXml(xml);
        } else {
            m_annotations.insert(uuid, xml);
            inner += xml;
        }
    }
    // The answer wraps its elements in a list of the same name as the request's, so the client
    // finds them under the tag it sent.
    const QByteArray name = listName.toLatin1();
    return XmlApiAnswers::ok(XmlApiAnswers::result(
        "change", "annotations", '<' + name + '>' + inner + "</" + name + '>'));
}
