/*
 * Answers a client's HTTP requests from accounts, documents, groups, folders, files and
 * annotations held in memory, and lets test code change that same state behind the client's back.
 * Requests arrive through the routes the constructor registers and meet in State::handle(), which
 * signs them in, plays planned faults, has answer() apply the call, and may then rewrite the body
 * and its framing. The methods of the public class lock the same mutex and work on the same State
 * as the requests do. The mutex is not recursive, so code that holds it may call the State helpers
 * but not another public method. Documents are entered, changed and removed through a few helpers
 * that keep the account's revision and indexes in step.
 */
#include "SyncServiceStandIn.h"

#include "StrictRequests.h"
#include "WebServiceStandIn.h"
#include "XmlApiAnswers.h"
#include "XmlApiDocumentsStandIn.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDomDocument>
#include <QDomElement>
#include <QDomNamedNodeMap>
#include <QHash>
#include <QJsonArray>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>
#include <QTimeZone>
#include <QUuid>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;
using XmlApiAnswers::escaped;

namespace {

using Attributes = QList<QPair<QString, QString>>;

// Two counters serve two purposes. The version belongs to the document and is what an update is
// checked against; changed is a copy of the account's revision and decides whether a listing gives
// the document in full. Linking a file, for one, moves changed but leaves version alone, so an
// update a client has prepared is still accepted.
struct StoredDocument
{
    quint64 id = 0;
    QString uuid; // without braces, lower case
    // Key into the account's groups, where 0 is the personal library.
    quint64 group = 0;
    QList<quint64> folders;
    int version = 1;
    quint64 changed = 0; // the account's revision of its last change
    // Whole seconds since the epoch, for listings asked for with "since" instead of a revision.
    qint64 changedSecs = 0;
    Attributes attributes;
    // Holds neither id, group, files nor version: documentXml() writes those from their own
    // members, and a copy in here would put them into the answer twice.
    QByteArray fields; // the field elements as sent, one after another
    QStringList files; // content hashes, in order of linking
};

// A parent of 0 means the top level. Folder ids come from the counter that documents and groups
// use too, so an id names one folder in whatever group it lies; groupOfFolder() and dropFolders()
// rely on that.
struct StoredFolder
{
    quint64 id = 0;
    QString uuid;
    QString name;
    QString description;
    quint64 parent = 0;
    int version = 1;
    QString type = u"private"_s;
    QString syncFiles = u"NOTSET"_s;
};

// Each account has the personal library under id 0 from the start. The flags readOnly and frozen
// reach the client through groupXml(), as permissions and as a status element.
struct StoredGroup
{
    quint64 id = 0; // 0: the personal library
    QString name;
    QString uuid;
    // Kept as the text the client sent, since it is handed back unchanged and read by nothing
    // here. It is written for the personal library alone.
    QString syncAllFiles = u"true"_s;
    bool readOnly = false; // the account may only read the group
    bool frozen = false;
    QMap<quint64, StoredFolder> folders;
};

// The other attributes, the uuid and document among them, are kept as sent and echoed. The
// revision is held apart because annotationXml() writes the current one itself, and an element
// with the same attribute twice is not well-formed XML.
struct StoredAnnotation
{
    QString tag; // "m:highlight" or "m:stickynote"
    Attributes attributes; // without m:revision
    QByteArray children;
    quint32 revision = 1;
    quint64 document = 0;
};

// The documents and their two indexes have to change together, so go through putDocument(),
// removeDocument(), linkFile() and unlinkFile(). With a hash linked by two documents, fileLinks
// holds 2; removing one leaves 1 and the file can still be fetched, removing the other drops the
// entry and download() answers 404.
struct AccountState
{
    QString passwordHash;
    QMap<quint64, StoredDocument> documents;
    QMap<quint64, StoredGroup> groups;
    QMap<QString, StoredAnnotation> annotations; // by uuid without braces
    // The last revision of each annotation removed: one made again under its uuid goes on from
    // there, so that a client holding an older revision of it fetches it again.
    QHash<QString, quint32> removedAnnotations;
    // Indexes of the documents, so that a large library costs no scans per request.
    QHash<QString, quint64> documentUuids;
    QHash<QString, int> fileLinks; // content hash -> documents linking it
    // Raised by touch() and handed out as the listing's token. Starting at 1, it gives the first
    // document a changed of 2; a client without a token counts as having seen revision 0 and so
    // gets all documents in full.
    quint64 revision = 1;
    QByteArray information = "<m:policy><m:limits><m:sharedCollections>5</m:sharedCollections>"
                             "</m:limits></m:policy>";
};

// A request dropped on purpose. The network library sends a request again at once when its
// connection closes before an answer began; such resends are dropped as well, or the client would
// never see the fault.
struct DroppedRequest
{
    QString email;
    QByteArray method;
    QByteArray target;
    // Part of the comparison, so another call to the same address with other content is not
    // mistaken for a resend.
    QByteArray body;
    int resendsLeft = 0;
    qint64 droppedAt = 0;
};

// One planned fault for the next calls of a route. An empty email matches any account. Entries are
// searched in the order they were added, so with two for the same route and account the earlier is
// used up before the later begins.
struct FaultEntry
{
    QString route;
    QString email;
    int left = 0;
    SyncServiceStandIn::Fault fault;
};

// Brings a UUID to the one form used for keys and comparisons: " {AB-12} " becomes "ab-12". Braces
// go before the trimming, so blanks just inside them go as well. Look up or store a UUID without
// this and the same object sent in another spelling is not found.
QString plainUuid(QString uuid)
{
    return uuid.remove(u'{').remove(u'}').trimmed().toLower();
}

// QUuid writes lower case, so the result already has the form plainUuid() gives.
QString newUuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Forty lower-case hexadecimal digits, the key of contents and fileLinks. A hash that comes from
// outside has to be put in lower case before it is looked up.
QString sha1(const QByteArray &content)
{
    return QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha1).toHex());
}

// An indent of -1 adds no whitespace at all. Any other value would put line breaks into stored
// fields, and these would come back to the client as data.
QByteArray saved(const QDomNode &node)
{
    QString xml;
    QTextStream stream(&xml);
    node.save(stream, -1);
    return xml.toUtf8();
}

// Collects the elements before the caller sees the first, so a caller may remove or move them
// while it loops; walking by nextSiblingElement() would lose its way at the first one removed. The
// elements are handles to the nodes, not copies, so changes made through them reach the document.
// Without a name all child elements are taken.
QList<QDomElement> children(const QDomElement &parent, const QString &name = {})
{
    QList<QDomElement> found;
    for (QDomElement child = parent.firstChildElement(name); !child.isNull();
         child = child.nextSiblingElement(name))
        found.append(child);
    return found;
}

// Element XML without a namespace declaration of its own, read inside a root that has one.
QDomElement fragment(const QByteArray &xml, QDomDocument *document)
{
    // The false switches namespace processing off, so tagName() keeps the prefix, as in "m:title",
    // which is the form compared throughout. The result is the wrapping root, hence callers step
    // down with firstChildElement() or children(). The document belongs to the caller, who keeps
    // it for as long as the element is in use.
    document->setContent("<r xmlns:m=\"" + XmlApiAnswers::ns() + "\">" + xml + "</r>", false);
    return document->documentElement();
}

// The names keep their prefix. QDomNamedNodeMap has no particular order, so the attributes may
// come back in another order than they were sent. Names in leftOut are skipped, as annotations do
// with the revision they count themselves.
Attributes attributesOf(const QDomElement &element, const QStringList &leftOut = {})
{
    Attributes attributes;
    const QDomNamedNodeMap map = element.attributes();
    for (int i = 0; i < map.count(); ++i) {
        const QDomAttr attribute = map.item(i).toAttr();
        if (!leftOut.contains(attribute.name()))
            attributes.append({ attribute.name(), attribute.value() });
    }
    return attributes;
}

// Each attribute brings its own leading blank, so the result goes directly behind a tag name and
// an empty list adds nothing: the pair m:read and true gives ' m:read="true"'.
QByteArray attributesXml(const Attributes &attributes)
{
    QByteArray xml;
    for (const auto &[name, value] : attributes)
        xml += ' ' + name.toUtf8() + "=\"" + escaped(value) + '"';
    return xml;
}

// The first item of that name counts. A missing item and an empty one both give an empty string;
// where the difference matters, as for revision and sha1_hash, hasQueryItem() is asked first.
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

// The ids and UUIDs travel in the error document, so that a client whose batch is refused can tell
// which of its objects were the cause.
StandInReply refusal(int status, const QByteArray &type, const QString &message,
    const QList<QByteArray> &documentIds = {}, const QList<QByteArray> &uuids = {})
{
    XmlApiAnswers::Error error;
    error.type = type;
    error.message = message;
    error.documentIds = documentIds;
    error.uuids = uuids;
    return XmlApiAnswers::failed(status, error);
}

// The error document of a fault: a type and a message only where the fault gives them.
XmlApiAnswers::Error errorOf(const SyncServiceStandIn::Fault &fault)
{
    XmlApiAnswers::Error error;
    if (!fault.errorType.isEmpty())
        error.type = fault.errorType;
    if (!fault.message.isEmpty())
        error.message = fault.message;
    return error;
}

// Elements whose children are a record's values: the order of a document's authors or files,
// the rectangles of a highlight and the markup of a note are data, not the order of a list.
bool holdsValues(const QString &tag)
{
    return tag == u"m:document"_s || tag == u"m:files"_s || tag == u"m:highlight"_s
        || tag == u"m:stickynote"_s;
}

// Lists in the other order and the listing's token before its documents, with an element and
// an attribute the client does not know in every element that holds others (a record's values
// left as they are, but for a document's group and files), the whole indented: what a newer
// service may send for the same state.
void reshape(QDomElement element)
{
    // Taken once at the start: neither the new order nor the element added at the end disturbs the
    // loops below.
    const QList<QDomElement> elements = children(element);
    // A leaf is left as it is, so text never gets a foreign element beside it.
    if (elements.isEmpty())
        return;
    const bool values = holdsValues(element.tagName());
    // True when the children all have the same tag, as the documents of a listing do. An element
    // with a single child counts too, where turning the order round changes nothing.
    const bool list = std::all_of(elements.cbegin(), elements.cend(),
        [&](const QDomElement &child) { return child.tagName() == elements.first().tagName(); });
    // The root is turned round even though its children differ, which is how a listing's token
    // gets before its documents: m:documents, m:revision becomes m:revision, m:documents. Elements
    // that hold a record's values are left out, since there the order is data.
    if (!values && (list || element.parentNode().isDocument())) {
        for (const QDomElement &child : std::as_const(elements))
            element.removeChild(child);
        for (auto it = elements.crbegin(); it != elements.crend(); ++it)
            element.appendChild(*it);
    }
    // Within a record the walk goes on into the group and the files only. Going into, say, the
    // authors would turn their order round and add elements to them, so the record would no longer
    // be the same.
    for (const QDomElement &child : std::as_const(elements)) {
        if (!values || child.tagName() == u"m:group"_s || child.tagName() == u"m:files"_s
            || child.tagName() == u"m:file"_s)
            reshape(child);
    }
    // Added after the children were reversed and visited, so the unknown element stands last and
    // is not itself reshaped.
    element.setAttribute(u"m:servedBy"_s, u"edge-2"_s);
    QDomElement unknown = element.ownerDocument().createElement(u"m:extension"_s);
    unknown.setAttribute(u"m:kind"_s, u"later"_s);
    unknown.appendChild(element.ownerDocument().createTextNode(u"not read by older clients"_s));
    element.appendChild(unknown);
}

// A body that does not start with an XML declaration or cannot be parsed goes back byte for byte,
// so plain-text answers pass through unharmed. Parsing without namespaces keeps the prefixed names
// that reshape() compares.
QByteArray reshaped(const QByteArray &body)
{
    QDomDocument document;
    if (!body.trimmed().startsWith("<?xml") || !document.setContent(body, false))
        return body;
    reshape(document.documentElement());
    return document.toByteArray(2);
}

// Text in the form another service may write it: markup as the predefined entities, quotes as
// "&apos;" and "&quot;", a carriage return and, in a value, a line break or tab as references,
// and every character beyond ASCII as a character reference, decimal and hexadecimal in turn.
void appendEscaped(QString *out, QStringView text, bool inValue)
{
    bool hexadecimal = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t code = text[i].unicode();
        // A character beyond the 16-bit range takes two units but must become one reference,
        // naming the whole code point: the pair D83D DE00 is written as "&#128512;". Two
        // references to the halves would not be XML characters. The extra step skips the second
        // half.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        // An XML parser reads a literal carriage return as a line feed, and a line break or tab in
        // an attribute value as a blank. These go as references to arrive unchanged: a tab in a
        // value becomes "&#9;", while in element text it stays a tab.
        if (code == u'&')
            out->append(u"&amp;"_s);
        else if (code == u'<')
            out->append(u"&lt;"_s);
        else if (code == u'>')
            out->append(u"&gt;"_s);
        else if (code == u'\'')
            out->append(u"&apos;"_s);
        else if (code == u'"')
            out->append(u"&quot;"_s);
        else if (code == u'\r' || (inValue && (code == u'\n' || code == u'\t')))
            out->append(u"&#%1;"_s.arg(uint(code)));
        else if (code < 0x80)
            out->append(QChar(char16_t(code)));
        else {
            // The form changes with each character beyond ASCII within this one text, so "éé" is
            // written "&#233;&#xe9;" and a reader has to understand both.
            out->append(
                hexadecimal ? u"&#x%1;"_s.arg(uint(code), 0, 16) : u"&#%1;"_s.arg(uint(code)));
            hexadecimal = !hexadecimal;
        }
    }
}

// Elements holding only a number that another service may write padded, signed or spread over
// lines, as its values mean the same: ids, and a folder's version.
bool holdsLooseNumber(const QDomElement &element)
{
    // A document's version stays as it is because updateDocuments() compares it as text, so a
    // padded one sent back would count as out of date. A folder's version is compared as a number
    // and bears the padding.
    const QString tag = element.tagName();
    if (tag != u"m:id"_s && tag != u"m:parentId"_s && tag != u"m:ownerId"_s
        && !(tag == u"m:version"_s && element.parentNode().nodeName() == u"m:folder"_s))
        return false;
    // Digits alone qualify. A file's m:id holds a content hash, and its letters keep it from being
    // padded, which would turn it into another hash.
    const QString text = element.text();
    return !text.isEmpty()
        && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// A note's times in another zone, with milliseconds, on a line of their own: empty when the
// element holds no time.
QString timeWrittenOtherwise(const QDomElement &element, int turn)
{
    // The tags alone are not enough: documents may have elements of the same name, and their
    // values are to stay as sent. So the parent has to be a note or a highlight.
    const QString tag = element.tagName();
    const QString parent = element.parentNode().nodeName();
    if ((tag != u"m:added"_s && tag != u"m:modified"_s)
        || (parent != u"m:stickynote"_s && parent != u"m:highlight"_s))
        return {};
    QDateTime time = QDateTime::fromString(element.text().trimmed(), Qt::ISODateWithMs);
    if (!time.isValid())
        return {};
    // A time sent without a zone is parsed as local time. It is taken as UTC with the clock
    // reading kept, so the answer does not depend on the machine's zone.
    if (time.timeSpec() == Qt::LocalTime)
        time.setTimeZone(QTimeZone::utc());
    // Noon UTC is written as 17:30:00.000+05:30 on an even turn and as 09:00:00.000-03:00 on an
    // odd one. The moment is the same, so a client comparing moments sees no change while one
    // comparing text does.
    const int offset = turn % 2 ? -3 * 3600 : 5 * 3600 + 1800;
    return time.toOffsetFromUtc(offset).toString(Qt::ISODateWithMs);
}

// Lists another service leaves out when they are empty.
bool isOmittedWhenEmpty(const QDomElement &element)
{
    // The caller leaves the element out altogether, so a client must read a missing list like an
    // empty one. Any child, text included, keeps it in.
    const QString tag = element.tagName();
    static const QStringList lists { u"m:documents"_s, u"m:groups"_s, u"m:folders"_s, u"m:files"_s,
        u"m:tags"_s, u"m:keywords"_s };
    return lists.contains(tag) && !element.hasChildNodes();
}

// Records that carry an element of another namespace, unknown to the client, first.
bool carriesForeignElement(const QString &tag)
{
    // writeOtherwise() uses this twice: for where the foreign element goes, and for the elements
    // whose children may be written in reverse because they are values and not items of a list.
    return tag == u"m:document"_s || tag == u"m:group"_s || tag == u"m:folder"_s
        || tag == u"m:file"_s || tag == u"m:highlight"_s || tag == u"m:stickynote"_s;
}

// Carried through the whole recursion of one answer. The count of numbers runs across all
// elements, so neighbouring ids differ in form, while turn stays the same from root to leaf.
struct OtherWriting
{
    bool flagsAsDigits = false; // a document's "true" and "false" attributes as "1" and "0"
    bool latin1 = false; // what a CDATA section holds must be in ISO-8859-1
    int turn = 0;
    int numbers = 0; // how the next loose number is written
};

// Writes an element and, by recursion, all below it. The markup is put together by hand since
// QDom's own output leaves no choice of quotes, references or CDATA. Depth 0 marks the root;
// deeper levels use depth for their indentation, two blanks a level.
void writeOtherwise(QString *out, const QDomElement &element, int depth, OtherWriting *writing)
{
    const QString tag = element.tagName();
    out->append(u'<' + tag);
    // The attributes in the reverse order of their names, quoted with apostrophes, now and then
    // on a line of their own.
    const QDomNamedNodeMap map = element.attributes();
    QList<QDomAttr> attributes;
    for (int i = 0; i < map.count(); ++i)
        attributes.append(map.item(i).toAttr());
    // The attribute map has no fixed order, so without sorting the same answer could come out
    // differently from one run to the next.
    std::sort(attributes.begin(), attributes.end(),
        [](const QDomAttr &a, const QDomAttr &b) { return a.name() > b.name(); });
    // Declares the prefix of the foreign elements once for the whole answer; without it the
    // x:trace elements further down would be unbound and a namespace-aware parser would reject the
    // document.
    if (depth == 0)
        out->append(u" xmlns:x='urn:example:trace'"_s);
    for (qsizetype i = 0; i < attributes.size(); ++i) {
        QString value = attributes.at(i).value();
        if (writing->flagsAsDigits && tag == u"m:document"_s)
            value = value == u"true"_s ? u"1"_s : value == u"false"_s ? u"0"_s : value;
        // The first attribute follows on the same line, the second goes on a new one, and so on in
        // turn; XML allows either between attributes.
        out->append(i % 2 ? u"\n    "_s : u" "_s);
        out->append(attributes.at(i).name() + u"='"_s);
        appendEscaped(out, value, true);
        out->append(u'\'');
    }
    out->append(u'>');

    const QDomNodeList nodes = element.childNodes();
    // Stays true for an element without any nodes, which is why the next condition asks for a
    // count above zero as well.
    bool onlyElements = true;
    for (int i = 0; i < nodes.count(); ++i)
        onlyElements = onlyElements && nodes.at(i).isElement();
    // Between elements only, never in text, where blanks would be data.
    const bool indented = onlyElements && tag != u"m:note"_s && nodes.count() > 0;
    const QString inside = u'\n' + QString(2 * (depth + 1), u' ');
    // Comes before the element's own children, so a client that expects, say, the id to be the
    // first child is found out. The number in it is the turn, which also shows in the answer which
    // form was used.
    if (depth == 0 || carriesForeignElement(tag)) {
        out->append(inside
            + u"<x:trace x:hop='edge-%1'><x:via>cache</x:via></x:trace>"_s.arg(writing->turn));
    }
    if (const QString time = timeWrittenOtherwise(element, writing->turn); !time.isEmpty()) {
        out->append(inside + time + u'\n' + QString(2 * depth, u' '));
    } else if (holdsLooseNumber(element)) {
        // All four forms leave the decimal value alone. Four ids in a row, 1001 to 1004, come out
        // as 01001, +1002, 001003 and +01004, and the fifth starts over with a single zero.
        static const QStringList forms { u"0"_s, u"+"_s, u"00"_s, u"+0"_s };
        const QString form = forms.at(writing->numbers++ % forms.size());
        out->append(inside + form + element.text() + u'\n' + QString(2 * depth, u' '));
    } else {
        // A record's values in the reverse order: their order means nothing, unlike that of
        // the items of a list within one (a document's authors).
        const bool reversed = onlyElements && carriesForeignElement(tag);
        for (int n = 0; n < nodes.count(); ++n) {
            const QDomNode node = nodes.at(reversed ? nodes.count() - 1 - n : n);
            if (node.isElement()) {
                // Checked by the parent before the indentation is written, so an omitted list
                // leaves no empty line behind.
                if (isOmittedWhenEmpty(node.toElement()))
                    continue;
                if (indented)
                    out->append(inside);
                writeOtherwise(out, node.toElement(), depth + 1, writing);
            } else if (node.isText() || node.isCDATASection()) {
                const QString text = node.nodeValue();
                // Text holding markup characters goes in CDATA sections.
                const bool fits = !writing->latin1
                    || std::all_of(
                        text.cbegin(), text.cend(), [](QChar c) { return c.unicode() <= 0xff; });
                // A CDATA section can hold neither its own end mark nor a reference. Text with
                // "]]>" in it, with a carriage return that would be read as a line feed, or with a
                // character the encoding lacks is therefore written with references instead. Text
                // without "&" or "<" takes that way too.
                if ((text.contains(u'&') || text.contains(u'<')) && !text.contains(u"]]>"_s)
                    && !text.contains(u'\r') && fits)
                    out->append(u"<![CDATA["_s + text + u"]]>"_s);
                else
                    appendEscaped(out, text, false);
            }
        }
    }
    if (indented)
        out->append(u'\n' + QString(2 * depth, u' '));
    out->append(u"</"_s + tag + u'>');
}

// The answer as a service of another make may write it: declared in UTF-8, ISO-8859-1 or UTF-16
// with its byte order mark, by turns.
QByteArray writtenOtherwise(const QByteArray &body, bool flagsAsDigits, int turn)
{
    // Parsed anew from the finished body, so it works on whatever reshaped() and
    // withUuidsInCapitals() left. A body that is not XML goes back unchanged.
    QDomDocument document;
    if (!body.trimmed().startsWith("<?xml") || !document.setContent(body, false))
        return body;
    static const QList<QByteArray> encodings { "UTF-8", "ISO-8859-1", "UTF-16" };
    // Turn 0 gives UTF-8, turn 1 ISO-8859-1, turn 2 UTF-16, and turn 3 UTF-8 again.
    const QByteArray encoding = encodings.at(turn % encodings.size());
    OtherWriting writing;
    writing.flagsAsDigits = flagsAsDigits;
    writing.turn = turn;
    writing.latin1 = encoding == "ISO-8859-1";
    QString text = u"<?xml version='1.0' encoding='%1'?>\r\n"_s.arg(QString::fromLatin1(encoding));
    writeOtherwise(&text, document.documentElement(), 0, &writing);
    text += u"\r\n"_s;
    // The byte order mark FF FE announces the low byte first, so "A" becomes 41 00. The length is
    // given with the mark, and the loop works unit by unit, which carries surrogate pairs over as
    // they are.
    if (encoding == "UTF-16") {
        QByteArray utf16("\xff\xfe", 2);
        for (const QChar c : std::as_const(text)) {
            utf16.append(char(c.unicode() & 0xff));
            utf16.append(char(c.unicode() >> 8));
        }
        return utf16;
    }
    // Nothing is lost in ISO-8859-1: characters beyond ASCII were written as references, and CDATA
    // sections were allowed only for text that fits the encoding.
    return encoding == "UTF-8" ? text.toUtf8() : text.toLatin1();
}

// The answer framed as a server of another make may frame it, by turns: in chunks, closing the
// connection after it, gzipped where the request offers that, with header names in lower case,
// or without a Content-Type and after a "100 Continue" where the request sent a body. A file's
// content goes in chunks already, or gzipped whole.
void frameOtherwise(StandInReply *reply, const RecordedRequest &request, bool download, int turn)
{
    // The encoding goes by the same turn in steps of three and the framing in steps of five, so
    // with both switched on it takes fifteen answers until a pair of them comes round again.
    switch (turn % 5) {
    case 0:
        // cutAfter was worked out on the body as it stood then, so an answer to be cut short keeps
        // that body. A download is in chunks already, and wrapping it again would make the chunk
        // marks part of the file.
        if (!download && reply->cutAfter < 0) {
            StandInReply chunked = StandInReply::chunked(reply->body, {}, 97);
            reply->headers.append(chunked.headers);
            reply->body = chunked.body;
        }
        break;
    case 1:
        reply->closeConnection = true;
        break;
    case 2:
        // A client that does not offer gzip could not read it, so its answer goes out as it is on
        // this turn.
        if (reply->cutAfter < 0 && request.header("Accept-Encoding").toLower().contains("gzip")) {
            if (download) {
                // The content whole, compressed, with the length of what is sent.
                QByteArray content;
                // Takes the chunks apart: a size in hexadecimal, a line end, the data, a line end.
                // In "5\r\nhello\r\n0\r\n\r\n" the first line ends at 1, so the data starts at 3
                // and the next chunk at 1 + 2 + 5 + 2 = 10, where the size 0 ends the loop. A
                // missing line end or an unreadable size ends it as well.
                for (qsizetype at = 0;;) {
                    const qsizetype lineEnd = reply->body.indexOf("\r\n", at);
                    const qsizetype size = lineEnd < 0
                        ? 0
                        : reply->body.mid(at, lineEnd - at).toLongLong(nullptr, 16);
                    if (size <= 0)
                        break;
                    content += reply->body.mid(lineEnd + 2, size);
                    at = lineEnd + 2 + size + 2;
                }
                // The body is no longer in chunks, and with the header still there the client
                // would look for chunk sizes in compressed data.
                reply->headers.removeIf([](const QPair<QByteArray, QByteArray> &header) {
                    return header.first.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0;
                });
                reply->body = content;
            }
            reply->body = WebServiceStandIn::gzip(reply->body);
            reply->headers.append({ QByteArray("Content-Encoding"), QByteArray("gzip") });
        }
        break;
    case 3:
        // HTTP header names are the same in any case, so a client that compares them exactly fails
        // here.
        for (auto &header : reply->headers)
            header.first = header.first.toLower();
        // A chunked download carries Transfer-Encoding, and HTTP does not allow a length beside
        // it. The length is that of the body as finally written, which is why the framing comes
        // after all rewriting.
        if (!download) {
            reply->headers.append(
                { QByteArray("content-length"), QByteArray::number(reply->body.size()) });
        }
        break;
    default:
        reply->headers.removeIf([](const QPair<QByteArray, QByteArray> &header) {
            return header.first.compare("Content-Type", Qt::CaseInsensitive) == 0;
        });
        // The interim answer belongs to requests that carry a body, so one without a body gets the
        // final answer alone.
        reply->interimContinue = !request.body.isEmpty();
        break;
    }
}

// Every UUID of an answer in capitals, braces kept as they are.
QByteArray withUuidsInCapitals(const QByteArray &body)
{
    // The word boundaries keep a run of digits inside a longer word from matching. A file's hash
    // has no hyphens and so stays in lower case.
    static const QRegularExpression uuid(
        u"\\b[0-9a-fA-F]{8}(?:-[0-9a-fA-F]{4}){3}-[0-9a-fA-F]{12}\\b"_s);
    QString text = QString::fromUtf8(body);
    QRegularExpressionMatchIterator matches = uuid.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        // The matches were found in the text as it was before. Their positions stay right during
        // the loop because the capital form is exactly as long as what it replaces.
        text.replace(match.capturedStart(), match.capturedLength(), match.captured().toUpper());
    }
    return text.toUtf8();
}

StandInReply badRequest(const QString &why)
{
    return refusal(400, "INVALIDCOMMAND", why);
}

// Whether the folders a group element makes and moves, taken one by one in the order sent and
// each parent looked up among the folders there are at that moment, never put a folder below
// itself.
bool movesKeepATree(const StoredGroup &group, const QDomElement &element)
{
    // Works on a sketch of the tree, from key to parent key, so that the group itself stays
    // untouched while the request is still being checked. Folders there already go by their id as
    // text, folders the request makes by "new " and their UUID, as they have no id yet; the blank
    // keeps the two kinds apart.
    QHash<QString, QString> parents; // a folder's key to its parent's; empty for the top
    QHash<QString, QString> byUuid;
    for (const StoredFolder &folder : group.folders) {
        const QString key = QString::number(folder.id);
        parents.insert(key, folder.parent ? QString::number(folder.parent) : QString());
        byUuid.insert(plainUuid(folder.uuid), key);
    }
    // A parent named by UUID goes before one named by id. An id that is 0 or unknown in this group
    // means the top level, as it does when the folders are really changed.
    const auto parentOf = [&](const QDomElement &sent) {
        const QString parentUuid = plainUuid(sent.firstChildElement(u"m:parentUuid"_s).text());
        if (!parentUuid.isEmpty())
            return byUuid.value(parentUuid);
        const QString parent = sent.firstChildElement(u"m:parentId"_s).text().trimmed();
        return parents.contains(parent) ? parent : QString();
    };
    // New folders come first, in the order sent, because one may be the parent of the next and
    // because the moves below may go into them. Cutting four characters off the key leaves the
    // bare UUID for the index.
    for (const QDomElement &sent :
        children(element.firstChildElement(u"m:createFolders"_s), u"m:folder"_s)) {
        const QString key = u"new "_s + plainUuid(sent.firstChildElement(u"m:uuid"_s).text());
        parents.insert(key, parentOf(sent));
        byUuid.insert(key.mid(4), key);
    }
    for (const QDomElement &sent :
        children(element.firstChildElement(u"m:updateFolders"_s), u"m:folder"_s)) {
        const QString key = sent.firstChildElement(u"m:id"_s).text().trimmed();
        // changeGroups() passes over an update for a folder it does not hold, so it has no part in
        // the check either.
        if (!parents.contains(key))
            continue;
        const QString parent = parentOf(sent);
        // Climbs from the new parent to the top; meeting the folder itself on the way means it
        // would end up below itself. With B below A, moving A into B climbs B, A and is refused,
        // but moving B to the top first and then A into B is fine. The climb ends because each
        // move let through so far kept the sketch free of loops.
        for (QString above = parent; !above.isEmpty(); above = parents.value(above)) {
            if (above == key)
                return false;
        }
        parents.insert(key, parent);
    }
    return true;
}

// A document element as a client sends it.
struct SentDocument
{
    quint64 id = 0;
    QString uuid;
    // Tells a document sent without a group from one sent for the personal library, as group is 0
    // in both. An update without a group leaves the stored group and folders alone.
    bool hasGroup = false;
    quint64 group = 0;
    QList<quint64> folders;
    // Kept as text: empty means that none was sent, and then no version check is made.
    QString version;
    Attributes attributes;
    QByteArray fields;
};

// Sorts a document's children into those kept in members of their own and the rest, which is
// stored as sent. The files and the request's metadata are dropped: links to files change through
// the calls for files and never through a document. Requests and addDocumentXml() both come
// through here, so both kinds of document are stored alike.
SentDocument readDocument(const QDomElement &element)
{
    SentDocument sent;
    sent.attributes = attributesOf(element);
    for (const QDomElement &child : children(element)) {
        const QString name = child.tagName();
        if (name == u"m:id"_s) {
            sent.id = child.text().toULongLong();
        } else if (name == u"m:group"_s) {
            sent.hasGroup = true;
            // An id that is missing or no number reads as 0 and so means the personal library as
            // well.
            sent.group = child.attribute(u"m:type"_s) == u"personal"_s
                ? 0
                : child.firstChildElement(u"m:id"_s).text().toULongLong();
            for (const QDomElement &folder :
                children(child.firstChildElement(u"m:folders"_s), u"m:folder"_s))
                sent.folders.append(folder.text().trimmed().toULongLong());
        } else if (name == u"m:version"_s) {
            sent.version = child.text();
        } else if (name == u"m:requestMetadata"_s || name == u"m:files"_s) {
            continue;
        } else {
            if (name == u"m:urns"_s) {
                // The UUID is picked out for the index, yet the URNs also stay in the fields, so
                // the answer carries them without further work.
                for (const QDomElement &urn : children(child, u"m:urn"_s)) {
                    if (urn.firstChildElement(u"m:nid"_s).text() == u"uuid"_s)
                        sent.uuid = plainUuid(urn.firstChildElement(u"m:nss"_s).text());
                }
            }
            sent.fields += saved(child);
        }
    }
    return sent;
}

// The fields with the UUID among their URNs.
QByteArray withUuidUrn(const QByteArray &fields, const QString &uuid)
{
    // To be called only where the fields hold no UUID yet; it adds one without looking for
    // another. An existing m:urns gets the new entry beside its DOI or other ids, and a missing
    // one is made. What comes back are the children of the wrapping root, not the root itself.
    QDomDocument document;
    QDomElement root = fragment(fields, &document);
    QDomElement urns = root.firstChildElement(u"m:urns"_s);
    if (urns.isNull()) {
        urns = document.createElement(u"m:urns"_s);
        root.appendChild(urns);
    }
    QDomElement urn = document.createElement(u"m:urn"_s);
    QDomElement nid = document.createElement(u"m:nid"_s);
    nid.appendChild(document.createTextNode(u"uuid"_s));
    QDomElement nss = document.createElement(u"m:nss"_s);
    nss.appendChild(document.createTextNode(uuid));
    urn.appendChild(nid);
    urn.appendChild(nss);
    urns.appendChild(urn);
    QByteArray xml;
    for (const QDomElement &child : children(root))
        xml += saved(child);
    return xml;
}

// "TitleField" -> "m:title", as XmlApiDocumentsStandIn names fields.
QString tagOfField(const QString &key)
{
    // Several fields share one element here, so they cannot be named by cutting the key as below.
    if (key == u"DoiField"_s || key == u"PmidField"_s || key == u"ArxivIdField"_s)
        return u"m:urns"_s;
    if (key == u"YearField"_s || key == u"MonthField"_s || key == u"DayField"_s)
        return u"m:dateTime"_s;
    // Takes "Field" off the end, so the key has to be at least those five characters long:
    // "TitleField" gives "Title", then "title".
    QString tag = key.chopped(5);
    if (!tag.isEmpty())
        tag[0] = tag[0].toLower();
    return u"m:"_s + tag;
}

QString routeOf(const QString &object, const RecordedRequest &request)
{
    // The last part of the path without its extension, so "/api/documents/get.xml" gives
    // "documents/get". All annotation calls can share one path, so there the methodTag item names
    // the call and "annotations/getIds" results. These strings are also what failNext() and
    // callCount() are asked with.
    QString method = request.path.section(u'/', -1);
    method.chop(4); // ".xml"
    if (object == u"annotations"_s) {
        const QString tag = queryItem(request, u"methodTag"_s);
        return object + u'/' + (tag.isEmpty() ? method : tag);
    }
    return object + u'/' + method;
}

} // namespace

struct SyncServiceStandIn::State
{
    // After a request was dropped on purpose, the next one exactly like it is dropped too if it
    // comes within two seconds. After that one resend, or once the time is over, the same request
    // counts as a new call.
    static constexpr int NetworkResends = 1;
    static constexpr qint64 ResendWindowMs = 2000;

    // Guards everything below. Mutable so that const methods such as callCount() can lock it.
    mutable QMutex mutex;
    WebServiceStandIn *service = nullptr;
    QHash<QString, AccountState> accounts;
    QString plainAccount; // takes the requests without credentials
    // Shared by all accounts. Whether an account may fetch a content is decided by its fileLinks.
    QHash<QString, QPair<QByteArray, QString>> contents; // hash -> content, file name
    QList<FaultEntry> faults;
    QList<DroppedRequest> dropped;
    // By route, over all accounts together.
    QHash<QString, int> calls;
    // One counter for the documents, groups and folders of all accounts, so no two of them share
    // an id. It never reaches 0, which leaves 0 free to mean the personal library, the top level
    // or failure.
    quint64 nextId = 1001;
    bool clashesNameUuids = true;
    bool relativeFileUris = false;
    bool parentsNamedByUuid = false;
    bool changedFoldersOnly = false;
    bool resendsHandled = false;
    bool answersReshaped = false;
    bool uuidsInCapitals = false;
    bool writtenOtherwise = false;
    bool framedOtherwise = false;
    bool requestsChecked = false;
    int otherTurn = 0; // which of the other forms the next answer takes

    // A UUIDCLASH refusal, naming the UUIDs as set.
    StandInReply clash(const QString &message, const QList<QByteArray> &uuids) const;
    // Takes the mutex itself. The other members expect it to be held already and would wait
    // forever if they locked it again.
    StandInReply handle(const QString &route, const RecordedRequest &request);
    QString accountOf(const RecordedRequest &request) const;
    std::optional<Fault> takeFault(const QString &route, const QString &email);
    StandInReply answer(
        const QString &route, AccountState &account, const RecordedRequest &request);

    void touch(AccountState &account, StoredDocument &document);
    QByteArray documentXml(const StoredDocument &document) const;
    QByteArray groupXml(const StoredGroup &group, const QSet<quint64> *only = nullptr) const;
    QByteArray fileXml(const QString &hash) const;
    StoredGroup *groupOfFolder(AccountState &account, quint64 folderId);
    void dropFolders(AccountState &account, const QSet<quint64> &folderIds);
    void putDocument(AccountState &account, const StoredDocument &document);
    void removeDocument(AccountState &account, quint64 id);
    bool linkFile(AccountState &account, StoredDocument &document, const QString &hash);
    bool unlinkFile(AccountState &account, StoredDocument &document, const QString &hash);

    StandInReply getDocuments(AccountState &account, const RecordedRequest &request);
    StandInReply createDocuments(AccountState &account, const QDomElement &list);
    StandInReply updateDocuments(AccountState &account, const QDomElement &list);
    StandInReply unlinkDocuments(AccountState &account, const QDomElement &list);
    StandInReply lookupDocuments(AccountState &account, const QDomElement &list);
    StandInReply changeGroups(
        AccountState &account, const QString &method, const QList<QDomElement> &groups);
    StandInReply createFile(AccountState &account, const RecordedRequest &request);
    StandInReply uploadFile(const RecordedRequest &request);
    StandInReply unlinkFiles(AccountState &account, const RecordedRequest &request);
    StandInReply download(AccountState &account, const RecordedRequest &request);
    StandInReply annotations(
        AccountState &account, const QString &tag, const RecordedRequest &request);
    QByteArray annotationXml(const StoredAnnotation &annotation, bool identityOnly) const;
};

SyncServiceStandIn::SyncServiceStandIn(WebServiceStandIn *service)
    : m_state(std::make_shared<State>())
{
    m_state->service = service;
    // The handlers hold the state through this pointer and not through the object, so a request
    // that arrives after the object is gone still finds it alive.
    const std::shared_ptr<State> state = m_state;
    for (const QString &object :
        { u"documents"_s, u"groups"_s, u"members"_s, u"files"_s, u"annotations"_s }) {
        // handle() judges the verb itself, so that a wrong one gets an error document of the API.
        service->route(
            {}, u"/api/%1/*"_s.arg(object), [state, object](const RecordedRequest &request) {
                return state->handle(routeOf(object, request), request);
            });
    }
    // A file's content lies outside the API's paths and ends in a hash instead of a method, so
    // routeOf() has nothing to read there and the route's name is given outright.
    service->route("GET", u"/files/*"_s, [state](const RecordedRequest &request) {
        return state->handle(u"files/download"_s, request);
    });
}

SyncServiceStandIn::~SyncServiceStandIn() = default;

// Gives the account's key, or an empty string when the request cannot be signed in. That key is
// known to exist, so handle() can index the accounts with it without adding one by accident.
QString SyncServiceStandIn::State::accountOf(const RecordedRequest &request) const
{
    const QByteArray authorization = request.header("Authorization");
    // The account for requests without credentials is used only when the header is missing
    // altogether. A request with wrong credentials is turned away even if such an account is set.
    if (!request.hasHeader("Authorization"))
        return accounts.contains(plainAccount) ? plainAccount : QString();
    if (!authorization.startsWith("Basic "))
        return {};
    const QByteArray decoded = QByteArray::fromBase64(authorization.mid(6).trimmed());
    // Split at the first colon, as Basic authentication defines it: an email cannot contain one,
    // the second part can. That part is compared directly with the stored password hash, so the
    // client has to send the hash and not the password.
    const qsizetype colon = decoded.indexOf(':');
    if (colon < 0)
        return {};
    const QString email = QString::fromUtf8(decoded.left(colon));
    const auto found = accounts.constFind(email);
    if (found == accounts.cend()
        || found->passwordHash != QString::fromUtf8(decoded.mid(colon + 1)))
        return {};
    return email;
}

std::optional<SyncServiceStandIn::Fault> SyncServiceStandIn::State::takeFault(
    const QString &route, const QString &email)
{
    for (qsizetype i = 0; i < faults.size(); ++i) {
        FaultEntry &entry = faults[i];
        if (entry.route != route || (!entry.email.isEmpty() && entry.email != email))
            continue;
        // Copied before the entry may go: removeAt() destroys what the reference points to. With
        // left at 2 the first call lowers it to 1 and keeps the entry, the second lowers it to 0
        // and removes it.
        const Fault fault = entry.fault;
        if (--entry.left <= 0)
            faults.removeAt(i);
        return fault;
    }
    return std::nullopt;
}

StandInReply SyncServiceStandIn::State::handle(const QString &route, const RecordedRequest &request)
{
    // Held until the answer is finished, so calls are carried out one after another and no change
    // from the test's side falls into the middle of one.
    QMutexLocker locker(&mutex);
    const QString email = accountOf(request);
    // Comes before counting and faults, so a call that fails to sign in neither shows in
    // callCount() nor uses up a planned fault.
    if (email.isEmpty()) {
        StandInReply challenge = StandInReply::withStatus(401, "Sign in first.");
        challenge.headers.append(
            { QByteArray("WWW-Authenticate"), QByteArray("Basic realm=\"Quillery Web\"") });
        return challenge;
    }
    // A call goes as GET without a body, and with one as POST (or PUT, where the service asks
    // for the content that way).
    if (request.body.isEmpty() ? request.method != "GET" : request.method == "GET")
        return refusal(405, "INVALIDCOMMAND", u"%1 is not taken here."_s.arg(QString::fromLatin1(request.method)));
    if (requestsChecked) {
        if (const QString why = StrictRequests::fault(route, request); !why.isEmpty()) {
            qWarning().noquote() << "sync service stand-in refuses" << route << "as" << why;
            return badRequest(why);
        }
    }
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Done before the search, so an entry that is used up or too old can no longer swallow a
    // request.
    dropped.removeIf([now](const DroppedRequest &entry) {
        return entry.resendsLeft <= 0 || now - entry.droppedAt > ResendWindowMs;
    });
    // A resend ends here, before it is counted and before takeFault(), so one call of the client
    // stays one call in the tests however often the network library repeats it.
    for (DroppedRequest &entry : dropped) {
        if (entry.email == email && entry.method == request.method && entry.target == request.target
            && entry.body == request.body) {
            --entry.resendsLeft;
            return StandInReply::failing(StandInReply::Fault::Drop);
        }
    }
    // Remembers the request so that its automatic repetition is dropped too. With resendsHandled
    // on nothing is remembered, and the repetition is carried out like any other call.
    const auto drop = [&] {
        if (!resendsHandled)
            dropped.append(
                { email, request.method, request.target, request.body, NetworkResends, now });
        return StandInReply::failing(StandInReply::Fault::Drop);
    };

    // Counted before the faults are looked at, so a call that a fault ends counts as well.
    ++calls[route];
    const std::optional<Fault> fault = takeFault(route, email);
    // The faults down to the redirect answer in place of the call: the account is left as it was,
    // and a client may repeat the request without doing anything twice.
    if (fault && fault->kind == FaultKind::Status) {
        StandInReply failed = XmlApiAnswers::failed(fault->status, errorOf(*fault));
        failed.delayMs = fault->delayMs;
        return failed;
    }
    if (fault && fault->kind == FaultKind::Drop)
        return drop();
    // What a network's sign-in page looks like to a client: status 200 and a body that is not the
    // API's XML. The status alone must not be taken as success.
    if (fault && fault->kind == FaultKind::Page) {
        return StandInReply::ok("<!DOCTYPE html>\n<html><head><title>Sign in</title></head>"
                                "<body><p>Sign in to use this network.</p></body></html>\n",
            "text/html");
    }
    // A status without an error document, as a proxy in between may send it. For 429 and 503 the
    // header asks for a wait of one second.
    if (fault && fault->kind == FaultKind::BareStatus) {
        StandInReply bare = StandInReply::withStatus(fault->status);
        if (fault->status == 429 || fault->status == 503)
            bare.headers.append({ QByteArray("Retry-After"), QByteArray("1") });
        bare.delayMs = fault->delayMs;
        return bare;
    }
    if (fault && fault->kind == FaultKind::Redirect) {
        // Puts "v2/" before the last part of the path and keeps the query, so
        // "/api/documents/get.xml?revision=r5" moves to "/api/documents/v2/get.xml?revision=r5".
        // The route is read from the last part alone, so the request that follows means the same
        // call.
        const qsizetype last = request.path.lastIndexOf(u'/') + 1;
        QString moved
            = request.path.left(last) + u"v2/"_s + QString::fromLatin1(request.target.mid(last));
        if (framedOtherwise)
            moved += moved.contains(u'?') ? u"&via=edge"_s : u"?via=edge"_s;
        return StandInReply::redirect(fault->status, service->url(moved).toEncoded());
    }
    // From here on the account may have changed, whatever the client gets to see of the answer.
    StandInReply reply = answer(route, accounts[email], request);
    // The order of these steps matters. The first two read the body as UTF-8 and must come before
    // the rewriting that may leave it in UTF-16, and chunks or compression go round the finished
    // bytes. A file's content is never rewritten, as it would no longer match its hash.
    if (answersReshaped && route != u"files/download"_s)
        reply.body = reshaped(reply.body);
    if (uuidsInCapitals && route != u"files/download"_s)
        reply.body = withUuidsInCapitals(reply.body);
    // Moves on with each call that gets this far, even with both rewritings off. Encoding and
    // framing of one answer share the value.
    const int turn = otherTurn++;
    // The leading colons are needed: inside State the plain name is the flag, which hides the
    // function.
    if (writtenOtherwise && route != u"files/download"_s)
        reply.body = ::writtenOtherwise(reply.body, route.startsWith(u"documents/"_s), turn);
    // The change is made but the client never learns of it, so its next attempt meets the new
    // state, for example its own documents as a UUID clash.
    if (fault && fault->kind == FaultKind::ApplyThenDrop)
        return drop();
    if (fault && fault->kind == FaultKind::ApplyThenStatus) {
        StandInReply failed = XmlApiAnswers::failed(fault->status, errorOf(*fault));
        failed.delayMs = fault->delayMs;
        return failed;
    }
    // Half of the body as rewritten, so the cut falls inside the document and not at its end.
    if (fault && fault->kind == FaultKind::CutBody)
        reply.cutAfter = reply.body.size() / 2;
    if (fault && fault->kind == FaultKind::Slow) {
        reply.delayMs = fault->delayMs;
        reply.trickleBytes = fault->trickleBytes;
        reply.trickleIntervalMs = 50;
    }
    if (framedOtherwise)
        frameOtherwise(&reply, request, route == u"files/download"_s, turn);
    return reply;
}

StandInReply SyncServiceStandIn::State::answer(
    const QString &route, AccountState &account, const RecordedRequest &request)
{
    const QString object = route.section(u'/', 0, 0);
    const QString method = route.section(u'/', 1);
    // Needs no body and so comes before the parsing below, as do the account's information, files
    // and annotations.
    if (route == u"documents/get"_s)
        return getDocuments(account, request);
    if (route == u"members/information"_s) {
        return XmlApiAnswers::ok(
            XmlApiAnswers::result("information", "members", account.information));
    }
    // A file's body may be raw content rather than XML, so these calls read the body for
    // themselves.
    if (object == u"files"_s) {
        if (method == u"create"_s)
            return createFile(account, request);
        if (method == u"upload"_s)
            return uploadFile(request);
        if (method == u"unlink"_s)
            return unlinkFiles(account, request);
        if (method == u"download"_s)
            return download(account, request);
        return StandInReply::withStatus(404);
    }
    if (object == u"annotations"_s)
        return annotations(account, method, request);

    QDomDocument body;
    // Only the call that lists the groups comes here without a body, which would fail to parse.
    // The root is then a null element, from which nothing is read.
    if (method != u"get"_s && !body.setContent(request.body, false))
        return badRequest(u"The request is not XML."_s);
    const QDomElement root = body.documentElement();
    if (object == u"documents"_s) {
        const QDomElement list = root.firstChildElement(u"m:documents"_s);
        if (method == u"create"_s)
            return createDocuments(account, list);
        if (method == u"update"_s)
            return updateDocuments(account, list);
        if (method == u"unlink"_s)
            return unlinkDocuments(account, list);
        if (method == u"lookup"_s)
            return lookupDocuments(account, list);
    } else if (object == u"groups"_s) {
        if (method == u"get"_s) {
            QByteArray inner = "<m:groups>";
            for (const StoredGroup &group : std::as_const(account.groups))
                inner += groupXml(group);
            return XmlApiAnswers::ok(XmlApiAnswers::result("get", "groups", inner + "</m:groups>"));
        }
        if (method == u"create"_s || method == u"update"_s || method == u"unlink"_s
            || method == u"clear"_s) {
            return changeGroups(
                account, method, children(root.firstChildElement(u"m:groups"_s), u"m:group"_s));
        }
    }
    return StandInReply::withStatus(404);
}

// The account's revision is raised first and then copied, so no document is ever ahead of the
// token handed out. A client holding r7 gets a document in full once it was touched and stands at
// 8. The version is left to the caller, as not all changes raise it.
void SyncServiceStandIn::State::touch(AccountState &account, StoredDocument &document)
{
    document.changed = ++account.revision;
    document.changedSecs = QDateTime::currentSecsSinceEpoch();
}

// The id is the content's hash. The address is either complete or just the path, which the client
// then has to resolve against the service's own address.
QByteArray SyncServiceStandIn::State::fileXml(const QString &hash) const
{
    const QString path = u"/files/"_s + hash;
    return "<m:file m:canDownload=\"true\"><m:id>" + hash.toLatin1() + "</m:id><m:uri>"
        + (relativeFileUris ? path.toLatin1() : service->url(path).toEncoded())
        + "</m:uri></m:file>";
}

// With the naming switched off the refusal carries the message alone, and the client has to find
// out by itself which objects are there already.
StandInReply SyncServiceStandIn::State::clash(
    const QString &message, const QList<QByteArray> &uuids) const
{
    return refusal(409, "UUIDCLASH", message, {}, clashesNameUuids ? uuids : QList<QByteArray>());
}

QByteArray SyncServiceStandIn::State::documentXml(const StoredDocument &document) const
{
    QByteArray xml = "<m:document" + attributesXml(document.attributes) + "><m:id>"
        + QByteArray::number(document.id) + "</m:id>";
    // Both branches open m:group and leave it open; it is closed after the folders. The personal
    // library is named by its type alone, without an id.
    if (document.group == 0)
        xml += "<m:group m:type=\"personal\">";
    else
        xml += "<m:group m:type=\"shared\"><m:id>" + QByteArray::number(document.group) + "</m:id>";
    xml += "<m:folders>";
    for (const quint64 folder : document.folders)
        xml += "<m:folder><m:id>" + QByteArray::number(folder) + "</m:id></m:folder>";
    xml += "</m:folders></m:group>" + document.fields + "<m:files>";
    for (const QString &hash : document.files)
        xml += fileXml(hash);
    return xml + "</m:files><m:version>" + QByteArray::number(document.version)
        + "</m:version></m:document>";
}

QByteArray SyncServiceStandIn::State::groupXml(
    const StoredGroup &group, const QSet<quint64> *only) const
{
    QByteArray xml;
    // The personal library has an owner but neither id, name nor UUID, so a client has to know it
    // by its type.
    if (group.id == 0) {
        xml = "<m:group m:type=\"personal\" m:syncAllDocumentsFiles=\""
            + escaped(group.syncAllFiles) + "\"><m:ownerId>1</m:ownerId>";
    } else {
        xml = "<m:group m:type=\"shared\" m:isOwner=\""
            + QByteArray(group.readOnly ? "false" : "true") + "\" m:permissions=\""
            + QByteArray(group.readOnly ? "READONLY" : "READWRITE") + "\"><m:id>"
            + QByteArray::number(group.id) + "</m:id><m:name>" + escaped(group.name)
            + "</m:name><m:urns><m:urn><m:nid>uuid</m:nid><m:nss>" + escaped(group.uuid)
            + "</m:nss></m:urn></m:urns>";
    }
    if (group.frozen)
        xml += "<m:statuses><m:status m:id=\"FROZEN\"/></m:statuses>";
    xml += "<m:folders>";
    for (const StoredFolder &folder : group.folders) {
        // With no set given all folders are written. A set that is given but empty leaves an empty
        // list, which is not the same.
        if (only && !only->contains(folder.id))
            continue;
        xml += "<m:folder m:type=\"" + escaped(folder.type) + "\" m:syncFiles=\""
            + escaped(folder.syncFiles) + "\"><m:id>" + QByteArray::number(folder.id)
            + "</m:id><m:name>" + escaped(folder.name) + "</m:name><m:description>"
            + escaped(folder.description) + "</m:description><m:uuid>" + escaped(folder.uuid)
            + "</m:uuid><m:version>" + QByteArray::number(folder.version)
            + "</m:version>";
        // A folder at the top has no parent to look up, so it is written with a parentId of 0 even
        // when parents are named by UUID.
        const auto parent = group.folders.constFind(folder.parent);
        if (parentsNamedByUuid && parent != group.folders.cend())
            xml += "<m:parentUuid>" + escaped(parent->uuid) + "</m:parentUuid>";
        else
            xml += "<m:parentId>" + QByteArray::number(folder.parent) + "</m:parentId>";
        xml += "</m:folder>";
    }
    return xml + "</m:folders></m:group>";
}

// Points into the account's map, so the result is good until a group is added or removed. Null
// when no group holds the folder.
StoredGroup *SyncServiceStandIn::State::groupOfFolder(AccountState &account, quint64 folderId)
{
    for (StoredGroup &group : account.groups) {
        if (group.folders.contains(folderId))
            return &group;
    }
    return nullptr;
}

// Removes the folders and their subfolders, and their links to documents.
void SyncServiceStandIn::State::dropFolders(AccountState &account, const QSet<quint64> &folderIds)
{
    QSet<quint64> gone = folderIds;
    for (StoredGroup &group : account.groups) {
        // Repeated until a pass finds nothing more, because a folder that was moved can have a
        // lower id than its parent. With 5 to go, 7 below 5 and 3 below 7, the first pass sees 3
        // before 7 is marked and takes only 7; the second takes 3.
        bool grew = true;
        while (grew) {
            grew = false;
            for (const StoredFolder &folder : std::as_const(group.folders)) {
                if (!gone.contains(folder.id) && gone.contains(folder.parent)) {
                    gone.insert(folder.id);
                    grew = true;
                }
            }
        }
        group.folders.removeIf(
            [&gone](QMap<quint64, StoredFolder>::iterator it) { return gone.contains(it.key()); });
    }
    // A document that loses a folder is touched, so that the next listing gives it in full, but it
    // keeps its version. The others are left alone.
    for (StoredDocument &document : account.documents) {
        if (document.folders.removeIf([&gone](quint64 id) { return gone.contains(id); }) > 0)
            touch(account, document);
    }
}

// For documents not stored yet. Called again for the same id it would count the links to its files
// a second time, and the count would never come back to 0.
void SyncServiceStandIn::State::putDocument(AccountState &account, const StoredDocument &document)
{
    account.documents.insert(document.id, document);
    account.documentUuids.insert(document.uuid, document.id);
    for (const QString &hash : document.files)
        ++account.fileLinks[hash];
}

// Does not look whether the content is known; the callers do. A link that exists already changes
// nothing, not even the revision, and gives false.
bool SyncServiceStandIn::State::linkFile(
    AccountState &account, StoredDocument &document, const QString &hash)
{
    if (document.files.contains(hash))
        return false;
    document.files.append(hash);
    ++account.fileLinks[hash];
    touch(account, document);
    return true;
}

bool SyncServiceStandIn::State::unlinkFile(
    AccountState &account, StoredDocument &document, const QString &hash)
{
    if (document.files.removeAll(hash) == 0)
        return false;
    // The entry goes with the last link, because download() asks whether the hash is there and not
    // how high the count is.
    if (--account.fileLinks[hash] <= 0)
        account.fileLinks.remove(hash);
    touch(account, document);
    return true;
}

// Does nothing for an unknown id. The account's revision stays as it is: a client learns of the
// removal by the document missing from the next listing, not by a change in it.
void SyncServiceStandIn::State::removeDocument(AccountState &account, quint64 id)
{
    const auto found = account.documents.constFind(id);
    if (found == account.documents.cend())
        return;
    // The index may name another document by now, one added later under the same UUID. Only an
    // entry that still points to this document is removed.
    if (account.documentUuids.value(found->uuid) == id)
        account.documentUuids.remove(found->uuid);
    for (const QString &hash : found->files) {
        if (--account.fileLinks[hash] <= 0)
            account.fileLinks.remove(hash);
    }
    // Comes after the UUID and the files were read through the iterator, which this call
    // invalidates.
    account.documents.remove(id);
    // A document's annotations go with it. Their last revisions are kept, so that one made again
    // under the same UUID goes on counting from there.
    account.annotations.removeIf([id, &account](QMap<QString, StoredAnnotation>::iterator it) {
        if (it.value().document != id)
            return false;
        account.removedAnnotations.insert(it.key(), it.value().revision);
        return true;
    });
}

// ---- documents

StandInReply SyncServiceStandIn::State::getDocuments(
    AccountState &account, const RecordedRequest &request)
{
    quint64 sinceRevision = 0;
    // Minus one means that no time was given, and then the revision decides.
    qint64 sinceSecs = -1;
    if (hasQueryItem(request, u"revision"_s)) {
        // The token is what this listing gave out, "r12" for revision 12. One that cannot be read
        // counts as 0, so the client gets everything instead of an error.
        static const QRegularExpression token(u"^r(\\d+)$"_s);
        const QRegularExpressionMatch match = token.match(queryItem(request, u"revision"_s));
        sinceRevision = match.hasMatch() ? match.captured(1).toULongLong() : 0;
    } else if (hasQueryItem(request, u"since"_s)) {
        sinceSecs = queryItem(request, u"since"_s).toLongLong();
    }
    QByteArray inner = "<m:documents>";
    // All documents are named, the unchanged ones by their id alone. A client can therefore take a
    // document missing here as removed, which a list of the changed ones would not tell it.
    for (const StoredDocument &document : std::as_const(account.documents)) {
        // The time has to be later, not equal: a document changed at second 100 is not given in
        // full to a client asking since 100.
        const bool changed
            = sinceSecs >= 0 ? document.changedSecs > sinceSecs : document.changed > sinceRevision;
        if (changed)
            inner += documentXml(document);
        else
            inner
                += "<m:document><m:id>" + QByteArray::number(document.id) + "</m:id></m:document>";
    }
    inner += "</m:documents><m:revision>r" + QByteArray::number(account.revision) + "</m:revision>";
    return XmlApiAnswers::ok(XmlApiAnswers::result("get", "documents", inner));
}

StandInReply SyncServiceStandIn::State::createDocuments(
    AccountState &account, const QDomElement &list)
{
    // The whole request is read and checked before anything is stored, so one bad document keeps
    // all of them out and the client can send the request again after mending it.
    QList<SentDocument> sent;
    QList<QByteArray> clashes;
    QSet<QString> uuids;
    for (const QDomElement &element : children(list, u"m:document"_s)) {
        SentDocument document = readDocument(element);
        if (document.group != 0 && !account.groups.contains(document.group)) {
            return refusal(404, "COMMANDFAILED", u"There is no group %1."_s.arg(document.group));
        }
        // Looks among the stored documents and among those before it in this request, so two new
        // ones with the same UUID clash with each other. Documents without a UUID are not
        // compared.
        if (!document.uuid.isEmpty()
            && (uuids.contains(document.uuid) || account.documentUuids.contains(document.uuid)))
            clashes.append(document.uuid.toLatin1());
        uuids.insert(document.uuid);
        sent.append(document);
    }
    if (!clashes.isEmpty())
        return clash(u"These documents exist already."_s, clashes);

    QByteArray inner = "<m:documents>";
    for (const SentDocument &document : std::as_const(sent)) {
        StoredDocument stored;
        stored.id = nextId++;
        stored.uuid = document.uuid.isEmpty() ? newUuid() : document.uuid;
        stored.group = document.group;
        const StoredGroup &group = account.groups[document.group];
        // A folder the group does not have is passed over in silence, and one named twice is
        // entered once.
        for (const quint64 folder : document.folders) {
            if (group.folders.contains(folder) && !stored.folders.contains(folder))
                stored.folders.append(folder);
        }
        stored.attributes = document.attributes;
        // A document sent without a UUID gets one, in its fields too, so the client reads it from
        // the answer like any other value.
        stored.fields
            = document.uuid.isEmpty() ? withUuidUrn(document.fields, stored.uuid) : document.fields;
        // Before putDocument(), which stores a copy: touched afterwards, the stored document would
        // lack its revision.
        touch(account, stored);
        putDocument(account, stored);
        inner += documentXml(stored);
    }
    return XmlApiAnswers::ok(
        XmlApiAnswers::result("create", "documents", inner + "</m:documents>"));
}

StandInReply SyncServiceStandIn::State::updateDocuments(
    AccountState &account, const QDomElement &list)
{
    QList<SentDocument> sent;
    QList<QByteArray> outOfDate;
    for (const QDomElement &element : children(list, u"m:document"_s)) {
        SentDocument document = readDocument(element);
        const auto found = account.documents.constFind(document.id);
        // An unknown id is no error. The document is simply missing from the answer, which tells
        // the client that it is gone.
        if (found == account.documents.cend())
            continue;
        if (document.hasGroup && document.group != 0 && !account.groups.contains(document.group))
            return refusal(404, "COMMANDFAILED", u"There is no group %1."_s.arg(document.group));
        // Compared as text with the plain decimal form, so "3" matches version 3 and "03" does
        // not. A document sent without a version is written over whatever its state.
        if (!document.version.isEmpty() && document.version != QString::number(found->version))
            outOfDate.append(QByteArray::number(document.id));
        sent.append(document);
    }
    // One stale document refuses the whole request, before any of the others was changed.
    if (!outOfDate.isEmpty()) {
        return refusal(409, "OUTOFDATE", u"These documents were changed meanwhile."_s,
            clashesNameUuids ? outOfDate : QList<QByteArray>());
    }

    QByteArray inner = "<m:documents>";
    for (const SentDocument &document : std::as_const(sent)) {
        StoredDocument &stored = account.documents[document.id];
        // The folders are replaced as a whole and not added to: a group sent with an empty list
        // takes the document out of all its folders.
        if (document.hasGroup) {
            stored.group = document.group;
            stored.folders.clear();
            const StoredGroup &group = account.groups[document.group];
            for (const quint64 folder : document.folders) {
                if (group.folders.contains(folder) && !stored.folders.contains(folder))
                    stored.folders.append(folder);
            }
        }
        stored.attributes = document.attributes;
        // An update that leaves the UUID out keeps the stored one, which is put back among the
        // URNs, as the fields are replaced completely.
        if (document.uuid.isEmpty()) {
            stored.fields = withUuidUrn(document.fields, stored.uuid);
        } else {
            // The old entry goes before the new one is made. The UUID is usually the same, and the
            // other way round the entry just made would be removed.
            if (account.documentUuids.value(stored.uuid) == stored.id)
                account.documentUuids.remove(stored.uuid);
            stored.uuid = document.uuid;
            account.documentUuids.insert(stored.uuid, stored.id);
            stored.fields = document.fields;
        }
        // Raised once for each time the document is sent, even when nothing in it differs, so the
        // version the client held is stale afterwards. The new one is in the answer.
        ++stored.version;
        touch(account, stored);
        inner += documentXml(stored);
    }
    return XmlApiAnswers::ok(
        XmlApiAnswers::result("update", "documents", inner + "</m:documents>"));
}

StandInReply SyncServiceStandIn::State::unlinkDocuments(
    AccountState &account, const QDomElement &list)
{
    QByteArray inner = "<m:documents>";
    for (const QDomElement &element : children(list, u"m:document"_s)) {
        const quint64 id = element.firstChildElement(u"m:id"_s).text().toULongLong();
        // Only a document it held is reported removed.
        if (id == 0 || !account.documents.contains(id))
            continue;
        // Once removed, the document is unknown, so an id sent twice is confirmed once.
        removeDocument(account, id);
        inner += "<m:document><m:id>" + QByteArray::number(id) + "</m:id></m:document>";
    }
    return XmlApiAnswers::ok(
        XmlApiAnswers::result("unlink", "documents", inner + "</m:documents>"));
}

StandInReply SyncServiceStandIn::State::lookupDocuments(
    AccountState &account, const QDomElement &list)
{
    QByteArray inner = "<m:documents>";
    for (const QDomElement &element : children(list, u"m:document"_s)) {
        // Looks at URNs of one kind only, whose value is the service's own document id. A document
        // with several such URNs is answered for each that is found; ids not found leave no trace
        // in the answer.
        for (const QDomElement &urn :
            children(element.firstChildElement(u"m:urns"_s), u"m:urn"_s)) {
            if (urn.firstChildElement(u"m:nid"_s).text() != u"quillery-id"_s)
                continue;
            const quint64 id = urn.firstChildElement(u"m:nss"_s).text().toULongLong();
            const auto found = account.documents.constFind(id);
            if (found != account.documents.cend())
                inner += documentXml(*found);
        }
    }
    return XmlApiAnswers::ok(
        XmlApiAnswers::result("lookup", "documents", inner + "</m:documents>"));
}

// ---- groups

StandInReply SyncServiceStandIn::State::changeGroups(
    AccountState &account, const QString &method, const QList<QDomElement> &groups)
{
    const auto idOf = [](const QDomElement &element) {
        return element.firstChildElement(u"m:id"_s).text().toULongLong();
    };
    // The first URN that holds a UUID counts; empty when there is none.
    const auto uuidOf = [](const QDomElement &element) {
        for (const QDomElement &urn :
            children(element.firstChildElement(u"m:urns"_s), u"m:urn"_s)) {
            if (urn.firstChildElement(u"m:nid"_s).text() == u"uuid"_s)
                return plainUuid(urn.firstChildElement(u"m:nss"_s).text());
        }
        return QString();
    };

    if (method == u"unlink"_s) {
        // A removal whose answer was lost is sent again: an unknown group is confirmed too.
        QByteArray inner = "<m:groups>";
        for (const QDomElement &element : groups) {
            const quint64 id = idOf(element);
            if (id == 0)
                return badRequest(u"The personal library cannot be removed."_s);
            // A copy of the keys, because removeDocument() takes entries out of the map while this
            // loop runs.
            const QList<quint64> documents = account.documents.keys();
            for (const quint64 documentId : documents) {
                if (account.documents.value(documentId).group == id)
                    removeDocument(account, documentId);
            }
            account.groups.remove(id);
            inner += "<m:group m:type=\"shared\"><m:id>" + QByteArray::number(id)
                + "</m:id></m:group>";
        }
        return XmlApiAnswers::ok(XmlApiAnswers::result("unlink", "groups", inner + "</m:groups>"));
    }
    if (method == u"clear"_s) {
        const QList<quint64> documents = account.documents.keys();
        for (const quint64 documentId : documents) {
            if (account.documents.value(documentId).group == 0)
                removeDocument(account, documentId);
        }
        // The personal library itself stays, since requests expect it under key 0. Shared groups
        // and their documents are not touched by this call.
        account.groups[0].folders.clear();
        return XmlApiAnswers::ok(XmlApiAnswers::result(
            "clear", "groups", "<m:groups>" + groupXml(account.groups[0]) + "</m:groups>"));
    }

    // Checked whole before anything changes: a refused request changes nothing.
    QSet<QString> folderUuids;
    QSet<QString> groupUuids;
    for (const StoredGroup &group : std::as_const(account.groups)) {
        groupUuids.insert(plainUuid(group.uuid));
        for (const StoredFolder &folder : group.folders)
            folderUuids.insert(plainUuid(folder.uuid));
    }
    QList<QByteArray> clashes;
    bool outOfDate = false;
    for (const QDomElement &element : groups) {
        const bool shared = element.attribute(u"m:type"_s) == u"shared"_s;
        // Stays null for a group that is yet to be made, which has no folders that could be
        // changed or moved.
        StoredGroup *group = nullptr;
        if (shared && method == u"create"_s) {
            const QString uuid = uuidOf(element);
            if (!uuid.isEmpty() && groupUuids.contains(uuid))
                clashes.append(uuid.toLatin1());
            // Entered at once, so the same UUID used twice within one request clashes too. The
            // folders below are handled alike.
            groupUuids.insert(uuid);
        } else {
            const quint64 id = shared ? idOf(element) : 0;
            // A shared group sent without a usable id reads as 0 and would otherwise find the
            // personal library.
            if ((shared && id == 0) || !account.groups.contains(id))
                return refusal(404, "COMMANDFAILED", u"There is no group %1."_s.arg(id));
            group = &account.groups[id];
        }
        for (const QDomElement &folder :
            children(element.firstChildElement(u"m:createFolders"_s), u"m:folder"_s)) {
            const QString uuid = plainUuid(folder.firstChildElement(u"m:uuid"_s).text());
            if (!uuid.isEmpty() && folderUuids.contains(uuid))
                clashes.append(uuid.toLatin1());
            folderUuids.insert(uuid);
        }
        for (const QDomElement &folder :
            children(element.firstChildElement(u"m:updateFolders"_s), u"m:folder"_s)) {
            const auto found = group ? group->folders.constFind(idOf(folder))
                                     : QMap<quint64, StoredFolder>::const_iterator();
            // A folder not held here is passed over, as it is again when the changes are made.
            if (!group || found == group->folders.cend())
                continue;
            const QString version = folder.firstChildElement(u"m:version"_s).text();
            // Compared as a number, so a version with leading zeros still matches. A folder sent
            // without one is not checked.
            if (!version.isEmpty() && version.toInt() != found->version)
                outOfDate = true;
        }
        // The folders are moved one by one, in the order sent: a move that would put a folder
        // below itself at that moment is refused, as the folder tree has no room for it.
        if (group && !movesKeepATree(*group, element))
            return refusal(400, "INVALIDCOMMAND", u"A folder cannot go below itself."_s);
    }
    // Clashes are reported before stale folders: a request with both is answered with the clash
    // alone.
    if (!clashes.isEmpty())
        return clash(u"These objects exist already."_s, clashes);
    if (outOfDate)
        return refusal(409, "OUTOFDATE", u"These folders were changed meanwhile."_s);

    QByteArray inner = "<m:groups>";
    for (const QDomElement &element : groups) {
        const bool shared = element.attribute(u"m:type"_s) == u"shared"_s;
        quint64 id = shared ? idOf(element) : 0;
        if (shared && method == u"create"_s) {
            StoredGroup created;
            created.id = id = nextId++;
            created.uuid = uuidOf(element);
            if (created.uuid.isEmpty())
                created.uuid = newUuid();
            account.groups.insert(id, created);
        }
        // The group was either found by the check above or inserted just now, so the index never
        // adds one.
        StoredGroup &group = account.groups[id];
        // A name that is not sent leaves the old one, whereas an empty one that is sent clears it.
        if (shared && element.firstChildElement(u"m:name"_s).isElement())
            group.name = element.firstChildElement(u"m:name"_s).text();
        if (!shared && element.hasAttribute(u"m:syncAllDocumentsFiles"_s))
            group.syncAllFiles = element.attribute(u"m:syncAllDocumentsFiles"_s);

        QSet<quint64> answered; // the folders made or changed
        // Name and description are taken over as sent, so leaving one out empties it; type and
        // syncFiles change only where the attribute is there. A parent named by UUID is searched
        // in the group as it now stands, including the folders this request has made so far.
        const auto applyFolder = [&group](StoredFolder &folder, const QDomElement &sent) {
            folder.name = sent.firstChildElement(u"m:name"_s).text();
            folder.description = sent.firstChildElement(u"m:description"_s).text();
            if (sent.hasAttribute(u"m:type"_s))
                folder.type = sent.attribute(u"m:type"_s);
            if (sent.hasAttribute(u"m:syncFiles"_s))
                folder.syncFiles = sent.attribute(u"m:syncFiles"_s);
            const QString parentUuid = plainUuid(sent.firstChildElement(u"m:parentUuid"_s).text());
            if (!parentUuid.isEmpty()) {
                for (const StoredFolder &parent : std::as_const(group.folders)) {
                    if (plainUuid(parent.uuid) == parentUuid)
                        folder.parent = parent.id;
                }
            } else {
                const quint64 parent = sent.firstChildElement(u"m:parentId"_s).text().toULongLong();
                // An id the group does not know puts the folder at the top, so no folder hangs
                // below one of another group.
                folder.parent = group.folders.contains(parent) ? parent : 0;
            }
        };
        for (const QDomElement &sent :
            children(element.firstChildElement(u"m:createFolders"_s), u"m:folder"_s)) {
            StoredFolder folder;
            folder.id = nextId++;
            folder.uuid = plainUuid(sent.firstChildElement(u"m:uuid"_s).text());
            if (folder.uuid.isEmpty())
                folder.uuid = newUuid();
            // Filled in before the folder joins the group, so it cannot find itself as its own
            // parent, while the folders made before it can be its parent.
            applyFolder(folder, sent);
            group.folders.insert(folder.id, folder);
            answered.insert(folder.id);
        }
        for (const QDomElement &sent :
            children(element.firstChildElement(u"m:updateFolders"_s), u"m:folder"_s)) {
            const auto found = group.folders.find(idOf(sent));
            if (found == group.folders.end())
                continue;
            applyFolder(*found, sent);
            // Raised by each update, even one that changes nothing, and checked against the
            // version that the next update brings.
            ++found->version;
            answered.insert(found->id);
        }
        // Removal comes last and all at once. A subfolder that the same request moves elsewhere
        // has left its old parent by now and survives; removed first, it would have gone with it.
        QSet<quint64> deleted;
        for (const QDomElement &sent :
            children(element.firstChildElement(u"m:deleteFolders"_s), u"m:folder"_s))
            deleted.insert(idOf(sent));
        if (!deleted.isEmpty())
            dropFolders(account, deleted);
        // The answer gives the folders with their new ids and versions, either all of the group or
        // those made and changed here. A folder that was changed and then removed is in neither.
        inner += groupXml(account.groups[id], changedFoldersOnly ? &answered : nullptr);
    }
    return XmlApiAnswers::ok(
        XmlApiAnswers::result(method.toLatin1(), "groups", inner + "</m:groups>"));
}

// ---- files

StandInReply SyncServiceStandIn::State::createFile(
    AccountState &account, const RecordedRequest &request)
{
    const quint64 documentId = queryItem(request, u"document_id"_s).toULongLong();
    const auto document = account.documents.find(documentId);
    if (document == account.documents.end())
        return refusal(404, "COMMANDFAILED", u"There is no document %1."_s.arg(documentId));
    QString hash;
    // Two ways lead to a link: by hash alone when the content is known already, or with the
    // content itself as the body.
    if (hasQueryItem(request, u"sha1_hash"_s)) {
        hash = queryItem(request, u"sha1_hash"_s).toLower();
        // Tells the client to send the content by the method named in the error. After
        // uploadFile() has stored it, the same call by hash succeeds.
        if (!contents.contains(hash)) {
            XmlApiAnswers::Error error;
            error.type = "FILENOTFOUND";
            error.message = u"File not found"_s;
            error.requestUploadMethod = "PUT";
            return XmlApiAnswers::failed(404, error);
        }
    } else {
        if (request.body.isEmpty())
            return badRequest(u"Neither a hash nor content was sent."_s);
        hash = sha1(request.body);
        // The name between the quotes of the header, as in filename="a.pdf" giving a.pdf. Without
        // a match it is empty, and download() then sends no name.
        static const QRegularExpression quotedName(u"filename=\"([^\"]*)\""_s);
        const QString name
            = quotedName.match(QString::fromUtf8(request.header("Content-Disposition")))
                  .captured(1);
        contents.insert(hash, { request.body, name });
    }
    // Linking a file the document has already changes nothing, so a call sent again gets the same
    // answer.
    linkFile(account, *document, hash);
    return XmlApiAnswers::ok(XmlApiAnswers::result("create", "files", fileXml(hash)));
}

// Stores content without linking it to a document. Until a link is made, download() goes on
// answering 404 for it.
StandInReply SyncServiceStandIn::State::uploadFile(const RecordedRequest &request)
{
    const QString hash = sha1(request.body);
    // The body has to hash to the value the client gave, in whichever case; a body damaged or cut
    // on the way is refused here and never stored.
    if (request.body.isEmpty()
        || hash.compare(queryItem(request, u"sha1_hash"_s), Qt::CaseInsensitive) != 0)
        return badRequest(u"The content does not match sha1_hash."_s);
    // Content that is there already stays, as writing it again would lose the file name it came
    // with.
    if (!contents.contains(hash))
        contents.insert(hash, { request.body, QString() });
    return XmlApiAnswers::ok(XmlApiAnswers::result("upload", "files", fileXml(hash)));
}

StandInReply SyncServiceStandIn::State::unlinkFiles(
    AccountState &account, const RecordedRequest &request)
{
    QDomDocument body;
    if (!body.setContent(request.body, false))
        return badRequest(u"The request is not XML."_s);
    QByteArray inner = "<m:documents>";
    const QDomElement documents = body.documentElement().firstChildElement(u"m:documents"_s);
    for (const QDomElement &element : children(documents, u"m:document"_s)) {
        const quint64 id = element.firstChildElement(u"m:id"_s).text().toULongLong();
        // Each document sent gets an entry, even one that is unknown or has none of the files; its
        // list is then empty.
        inner += "<m:document><m:id>" + QByteArray::number(id) + "</m:id><m:files>";
        const auto document = account.documents.find(id);
        for (const QDomElement &file :
            children(element.firstChildElement(u"m:files"_s), u"m:file"_s)) {
            const QString hash = file.firstChildElement(u"m:id"_s).text().toLower();
            // Only a link the document had is reported removed.
            if (document != account.documents.end() && unlinkFile(account, *document, hash))
                inner += "<m:file><m:id>" + hash.toLatin1() + "</m:id></m:file>";
        }
        inner += "</m:files></m:document>";
    }
    return XmlApiAnswers::ok(XmlApiAnswers::result("unlink", "files", inner + "</m:documents>"));
}

StandInReply SyncServiceStandIn::State::download(
    AccountState &account, const RecordedRequest &request)
{
    const QString hash = request.path.section(u'/', -1).toLower();
    const auto found = contents.constFind(hash);
    // Both have to hold: a document of this very account links the file, and its content is there.
    // Content that another account uploaded is not found.
    if (!account.fileLinks.contains(hash) || found == contents.cend())
        return StandInReply::withStatus(404);
    StandInReply reply = StandInReply::chunked(found->first, "application/octet-stream");
    if (!found->second.isEmpty()) {
        reply.headers.append(
            { "Content-Disposition", "attachment; filename=\"" + found->second.toUtf8() + '"' });
    }
    return reply;
}

// ---- annotations

QByteArray SyncServiceStandIn::State::annotationXml(
    const StoredAnnotation &annotation, bool identityOnly) const
{
    const QByteArray tag = annotation.tag.toLatin1();
    const QByteArray head = '<' + tag + attributesXml(annotation.attributes) + " m:revision=\""
        + QByteArray::number(annotation.revision) + '"';
    // The short form has the attributes and revision without any children, which is enough for a
    // client to see what it has to fetch.
    if (identityOnly)
        return head + "/>";
    return head + '>' + annotation.children + "</" + tag + '>';
}

StandInReply SyncServiceStandIn::State::annotations(
    AccountState &account, const QString &tag, const RecordedRequest &request)
{
    // Comes before the parsing, as this call sends no body. A client compares the revisions here
    // with its own and fetches the annotations that differ.
    if (tag == u"getIds"_s) {
        QByteArray inner;
        for (auto it = account.annotations.cbegin(); it != account.annotations.cend(); ++it)
            inner += annotationXml(it.value(), true);
        return XmlApiAnswers::ok(XmlApiAnswers::result("get", "annotations", inner));
    }
    QDomDocument body;
    if (!body.setContent(request.body, false))
        return badRequest(u"The request is not XML."_s);
    const QDomElement root = body.documentElement();
    if (tag == u"get"_s) {
        QByteArray inner;
        for (const QDomElement &wanted : children(root)) {
            const QString uuid = plainUuid(wanted.attribute(u"m:uuid"_s));
            const auto found = account.annotations.constFind(uuid);
            // A wanted annotation that is not there is left out, with no error for the others.
            if (found != account.annotations.cend())
                inner += annotationXml(*found, false);
        }
        return XmlApiAnswers::ok(XmlApiAnswers::result("get", "annotations", inner));
    }
    // The call's name gives the name of the list: "create" reads m:createAnnotations. A body whose
    // list belongs to another call is refused.
    const QString listName = u"m:"_s + tag + u"Annotations"_s;
    const QDomElement list = root.firstChildElement(listName);
    if (list.isNull())
        return badRequest(u"There is no %1."_s.arg(listName));
    const QList<QDomElement> sent = children(list);

    // A first pass that only looks, so a refusal leaves all annotations as they were.
    QList<QByteArray> clashes;
    QList<QByteArray> outOfDate;
    QSet<QString> seen;
    for (const QDomElement &element : sent) {
        const QString uuid = plainUuid(element.attribute(u"m:uuid"_s));
        const auto found = account.annotations.constFind(uuid);
        if (tag == u"create"_s && (found != account.annotations.cend() || seen.contains(uuid)))
            clashes.append(uuid.toLatin1());
        // Sticky notes alone are checked for their revision; a highlight is written over.
        // Revisions start at 1, and a missing one reads as 0, so a note sent without it is out of
        // date.
        if (tag == u"update"_s && found != account.annotations.cend()
            && element.tagName() == u"m:stickynote"_s
            && element.attribute(u"m:revision"_s).toUInt() != found->revision)
            outOfDate.append(uuid.toLatin1());
        seen.insert(uuid);
    }
    if (!clashes.isEmpty())
        return clash(u"These annotations exist already."_s, clashes);
    if (!outOfDate.isEmpty()) {
        return refusal(
            409, "OUTOFDATE", u"These annotations were changed meanwhile."_s, {}, outOfDate);
    }

    QByteArray inner;
    for (const QDomElement &element : sent) {
        const QString uuid = plainUuid(element.attribute(u"m:uuid"_s));
        if (tag == u"delete"_s) {
            // The confirmation is built from the element as the client sent it, with the stored
            // revision. That has to be read before the annotation is removed.
            StoredAnnotation gone;
            gone.tag = element.tagName();
            gone.attributes = attributesOf(element, { u"m:revision"_s });
            gone.revision = account.annotations.value(uuid).revision;
            // Only what it removed is confirmed: one it does not hold is left out.
            if (account.annotations.remove(uuid) > 0) {
                account.removedAnnotations.insert(uuid, gone.revision);
                inner += annotationXml(gone, true);
            }
            continue;
        }
        // An update for an annotation that is gone does not bring it back; it is missing from the
        // answer instead.
        if (tag == u"update"_s && !account.annotations.contains(uuid))
            continue;
        StoredAnnotation &stored = account.annotations[uuid];
        stored.tag = element.tagName();
        stored.attributes = attributesOf(element, { u"m:revision"_s });
        stored.document = element.attribute(u"m:document"_s).toULongLong();
        stored.children.clear();
        for (const QDomElement &child : children(element))
            stored.children += saved(child);
        // take() gives 0 for a UUID never removed, so a new annotation starts at 1. One removed at
        // revision 4 starts again at 5, and its note of the old revision is forgotten. An update
        // adds one.
        stored.revision
            = tag == u"create"_s ? account.removedAnnotations.take(uuid) + 1 : stored.revision + 1;
        inner += annotationXml(stored, false);
    }
    const QByteArray name = listName.toLatin1();
    return XmlApiAnswers::ok(XmlApiAnswers::result(
        "change", "annotations", '<' + name + '>' + inner + "</" + name + '>'));
}

// ---- the admin side

void SyncServiceStandIn::addAccount(const QString &email, const QString &passwordHash)
{
    QMutexLocker locker(&m_state->mutex);
    AccountState &account = m_state->accounts[email];
    account.passwordHash = passwordHash;
    // The personal library has to be there from the start: documents are looked up under key 0 as
    // under any group's id, and the list of groups is written from this map.
    account.groups[0] = StoredGroup();
}

void SyncServiceStandIn::acceptWithoutCredentials(const QString &email)
{
    QMutexLocker locker(&m_state->mutex);
    // Only the name is kept and it is looked up with each request, so the account may be added
    // afterwards.
    m_state->plainAccount = email;
}

void SyncServiceStandIn::failNext(
    const QString &route, int calls, const Fault &fault, const QString &email)
{
    QMutexLocker locker(&m_state->mutex);
    // Takes its place behind faults planned earlier. The route has the form routeOf() makes, such
    // as "documents/update", or is "files/download".
    m_state->faults.append({ route, email, calls, fault });
}

void SyncServiceStandIn::clearFaults()
{
    QMutexLocker locker(&m_state->mutex);
    // Forgets the planned faults but not the requests dropped already: a resend of one of those is
    // still dropped while its time runs.
    m_state->faults.clear();
}

int SyncServiceStandIn::callCount(const QString &route) const
{
    QMutexLocker locker(&m_state->mutex);
    // Counts for all accounts together and includes calls that a fault ended. Requests turned away
    // for their credentials, verb or form are not in it, nor are dropped resends. A route never
    // called gives 0.
    return m_state->calls.value(route);
}

void SyncServiceStandIn::setClashesNameUuids(bool named)
{
    QMutexLocker locker(&m_state->mutex);
    // Also decides whether the refusal of a stale document update names the documents.
    m_state->clashesNameUuids = named;
}

void SyncServiceStandIn::setRelativeFileUris(bool relative)
{
    QMutexLocker locker(&m_state->mutex);
    m_state->relativeFileUris = relative;
}

void SyncServiceStandIn::setAnswersNameChangedFoldersOnly(bool changedOnly)
{
    QMutexLocker locker(&m_state->mutex);
    // Concerns the answers to making and changing groups; the list of all groups stays complete.
    m_state->changedFoldersOnly = changedOnly;
}

void SyncServiceStandIn::setResendsHandled(bool handled)
{
    QMutexLocker locker(&m_state->mutex);
    // For a client or network library that deals with the repetition itself: each repeated request
    // then counts and may meet the next planned fault.
    m_state->resendsHandled = handled;
}

void SyncServiceStandIn::setRequestsChecked(bool strict)
{
    QMutexLocker locker(&m_state->mutex);
    // The check comes before counting, so a request refused by it does not appear in callCount()
    // and leaves planned faults in place.
    m_state->requestsChecked = strict;
}

void SyncServiceStandIn::setAnswersReshaped(bool reshapedAnswers)
{
    QMutexLocker locker(&m_state->mutex);
    // May be combined with the capitals, the other writing and the other framing; handle() applies
    // them in a fixed order, whichever was switched on first.
    m_state->answersReshaped = reshapedAnswers;
}

void SyncServiceStandIn::setUuidsInCapitals(bool capitals)
{
    QMutexLocker locker(&m_state->mutex);
    m_state->uuidsInCapitals = capitals;
}

void SyncServiceStandIn::setAnswersWrittenOtherwise(bool otherwise)
{
    QMutexLocker locker(&m_state->mutex);
    m_state->writtenOtherwise = otherwise;
}

void SyncServiceStandIn::setAnswersFramedOtherwise(bool otherwise)
{
    QMutexLocker locker(&m_state->mutex);
    // Besides the framing this adds a query item to the address of a redirect, so a client has to
    // follow that address as given and not build its own.
    m_state->framedOtherwise = otherwise;
}

void SyncServiceStandIn::setParentsNamedByUuid(bool byUuid)
{
    QMutexLocker locker(&m_state->mutex);
    m_state->parentsNamedByUuid = byUuid;
}

quint64 SyncServiceStandIn::addDocument(const QString &email, const QJsonObject &entry,
    quint64 groupId, const QList<quint64> &folderIds)
{
    QJsonObject fields = entry.value(u"fields"_s).toObject();
    // Taken out of the fields and added as a URN further down, so that it is in the same place as
    // one a client sends.
    const QString uuid = plainUuid(fields.take(u"UuidField"_s).toString());
    QJsonObject withoutUuid = entry;
    withoutUuid.insert(u"fields"_s, fields);
    QByteArray xml = XmlApiDocumentsStandIn::documentXml(withoutUuid);
    // The group and folders go in as a client would send them.
    QByteArray group = groupId == 0
        ? "<m:group m:type=\"personal\">"
        : "<m:group m:type=\"shared\"><m:id>" + QByteArray::number(groupId) + "</m:id>";
    group += "<m:folders>";
    for (const quint64 folder : folderIds)
        group += "<m:folder><m:id>" + QByteArray::number(folder) + "</m:id></m:folder>";
    group += "</m:folders></m:group>";
    // Goes right behind the opening tag, so the document element has to be the first thing in the
    // XML and have no ">" in its attribute values.
    xml.insert(xml.indexOf('>') + 1, group);
    if (!uuid.isEmpty()) {
        QDomDocument document;
        QDomElement element = fragment(xml, &document).firstChildElement();
        QByteArray inner;
        for (const QDomElement &child : children(element))
            inner += saved(child);
        xml = "<m:document>" + withUuidUrn(inner, uuid) + "</m:document>";
    }
    // The lock is taken there and must not be held here. Going through XML means that the document
    // is read exactly as one from a request.
    return addDocumentXml(email, xml);
}

// Gives the new id, or 0 when the account or the group is unknown. The parsing needs no shared
// state and is done before the lock. Unlike a request, a UUID in use already is not refused: the
// index then names the newer document, and the older is still found by its id.
quint64 SyncServiceStandIn::addDocumentXml(const QString &email, const QByteArray &documentElement)
{
    QDomDocument parsed;
    const SentDocument sent
        = readDocument(fragment(documentElement, &parsed).firstChildElement(u"m:document"_s));
    QMutexLocker locker(&m_state->mutex);
    const auto account = m_state->accounts.find(email);
    if (account == m_state->accounts.end() || !account->groups.contains(sent.group))
        return 0;
    StoredDocument stored;
    stored.id = m_state->nextId++;
    stored.uuid = sent.uuid.isEmpty() ? newUuid() : sent.uuid;
    stored.group = sent.group;
    const StoredGroup &group = account->groups[sent.group];
    for (const quint64 folder : sent.folders) {
        if (group.folders.contains(folder))
            stored.folders.append(folder);
    }
    stored.attributes = sent.attributes;
    stored.fields = sent.uuid.isEmpty() ? withUuidUrn(sent.fields, stored.uuid) : sent.fields;
    m_state->touch(*account, stored);
    m_state->putDocument(*account, stored);
    return stored.id;
}

bool SyncServiceStandIn::editDocument(const QString &email, quint64 id, const QJsonObject &fields)
{
    // A null value means that the field is to go, any other that it is set. The set ones are
    // rendered to XML by the same code as a new document, so both end up with the same elements.
    QJsonObject set;
    QSet<QString> removed;
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        if (it.value().isNull())
            removed.insert(tagOfField(it.key()));
        else
            set.insert(it.key(), it.value());
    }
    QDomDocument changes;
    const QDomElement changed
        = fragment(XmlApiDocumentsStandIn::documentXml({ { u"fields"_s, set } }), &changes)
              .firstChildElement();

    QMutexLocker locker(&m_state->mutex);
    const auto account = m_state->accounts.find(email);
    if (account == m_state->accounts.end() || !account->documents.contains(id))
        return false;
    StoredDocument &document = account->documents[id];
    QDomDocument parsed;
    QDomElement root = fragment(document.fields, &parsed);
    // What is set also goes on the list of elements to remove, so the new element replaces the old
    // one instead of standing beside it.
    for (const QDomElement &child : children(changed)) {
        // An empty m:type says that the edit named no type, and the stored one stays.
        if (child.tagName() == u"m:type"_s && child.text().isEmpty())
            continue;
        removed.insert(child.tagName());
    }
    for (QDomElement child : children(root)) {
        // The URNs are not removed as a whole, because the document's UUID is among them and the
        // index still holds it.
        if (removed.contains(child.tagName()) && child.tagName() != u"m:urns"_s)
            root.removeChild(child);
    }
    for (const QDomElement &child : children(changed)) {
        if (child.tagName() == u"m:type"_s && child.text().isEmpty())
            continue;
        if (child.tagName() == u"m:urns"_s) {
            QDomElement urns = root.firstChildElement(u"m:urns"_s);
            // Takes out all but the UUID, then the new ones are added, so an edit with a DOI
            // replaces the DOI and leaves the document's identity alone.
            for (QDomElement urn : children(urns, u"m:urn"_s)) {
                if (urn.firstChildElement(u"m:nid"_s).text() != u"uuid"_s)
                    urns.removeChild(urn);
            }
            if (urns.isNull()) {
                urns = parsed.createElement(u"m:urns"_s);
                root.appendChild(urns);
            }
            // The new nodes belong to another QDomDocument, and importNode() makes a deep copy
            // that this one can own.
            for (const QDomElement &urn : children(child, u"m:urn"_s))
                urns.appendChild(parsed.importNode(urn, true));
            continue;
        }
        root.appendChild(parsed.importNode(child, true));
    }
    document.fields.clear();
    for (const QDomElement &child : children(root))
        document.fields += saved(child);
    // Version and revision both move, as after an edit by another client: the next listing gives
    // the document in full, and an update with the old version is refused.
    ++document.version;
    m_state->touch(*account, document);
    return true;
}

bool SyncServiceStandIn::setDocumentFolders(
    const QString &email, quint64 id, const QList<quint64> &folderIds)
{
    QMutexLocker locker(&m_state->mutex);
    const auto account = m_state->accounts.find(email);
    if (account == m_state->accounts.end() || !account->documents.contains(id))
        return false;
    StoredDocument &document = account->documents[id];
    // Replaces all folders with the ids as given, without looking them up in the group, so the
    // caller passes folders of the document's own group. An empty list takes the document out of
    // all folders.
    document.folders = folderIds;
    ++document.version;
    m_state->touch(*account, document);
    return true;
}

bool SyncServiceStandIn::removeDocument(const QString &email, quint64 id)
{
    QMutexLocker locker(&m_state->mutex);
    const auto account = m_state->accounts.find(email);
    if (account == m_state->accounts.end() || !account->documents.contains(id))
        return false;
    m_state->removeDocument(*account, id);
    return true;
}

bool SyncServiceStandIn::bumpDocumentVersion(const QString &email, quint64 id)
{
    QMutexLocker locker(&m_state->mutex);
    const auto account = m_state->accounts.find(email);
    if (account == m_state->accounts.end() || !account->documents.contains(id))
        return false;
    StoredDocument &document = account->documents[id];
    // Changes nothing but the counters, which is enough to have a client's next update with the
    // version it holds refused as out of date.
    ++document.version;
    m_state->touch(*account, document);
    return true;
}

quint64 SyncServiceStandIn::addGroup(const QString &email, const QString &name, const QString &uuid)
{
    QMutexLocker locker(&m_state->mutex);
    const auto account = m_state->accounts.find(email);
    if (account == m_state->accounts.end())
        return 0;
    // The id is given back, or 0 for an unknown account. No document is touched, so the token of
    // the listing stays the same; clients see the group when they list the groups.
    StoredGroup group;
    group.id = m_state->nextId++;
    group.name = name;
    group.uuid = uuid.isEmpty() ? newUuid() : plainUuid(uuid);
    account->groups.insert(group.id, group);
    return group.id;
}

bool SyncServiceStandIn::renameGroup(const QString &email, quint64 groupId, const QString &name)
{
    QMutexLocker locker(&m_state->mutex);
    const auto account = m_state->accounts.find(email);
    // The personal library is refused, as groupXml() writes no name for it.
    if (account == m_state->accounts.end() || groupId == 0 || !account->groups.contains(groupId))
        return false;
    account->groups[groupId].name = name;
    return true;
}

bool SyncServiceStandIn::setGroupReadOnly(const QString &email, quint64 groupId, bool readOnly)
{
    QMutexLocker locker(&m_state->mutex);
    const auto account = m_state->accounts.find(email);
    if (account == m_state->accounts.end() || groupId == 0 || !account->groups.contains(groupId))
        return false;
    account->groups[groupId].readOnly = readOnly;
    return true;
}

bool SyncServiceStandIn::setGroupFrozen(const QString &email, quint64 groupId, bool frozen)
{
    QMutexLocker locker(&m_state->mutex);
    const auto account = m_state->accounts.find(email);
    // Unlike the name and the permissions, the status is written for the personal library too, so
    // 0 is allowed here.
    if (account == m_state->accounts.end() || !account->groups.contains(groupId))
        return false;
    account->groups[groupId].frozen = frozen;
    return true;
}

bool SyncServiceStandIn::removeGroup(const QString &email, quint64 groupId)
{
    QMutexLocker locker(&m_state->mutex);
    const auto account = m_state->accounts.find(email);
    if (account == m_state->accounts.end() || groupId == 0 || !account->groups.contains(groupId))
        return false;
    // The documents go first and through the helper, so that the indexes and annotations follow;
    // the keys are copied because the map shrinks during the loop.
    const QList<quint64> documents = account->documents.keys();
    for (const quint64 id : documents) {
        if (account->documents.value(id).group == groupId)
            m_state->removeDocument(*account, id);
    }
    account->groups.remove(groupId);
    return true;
}

quint64 SyncServiceStandIn::addFolder(const QString &email, quint64 groupId, const QString &name,
    quint64 parentId, const QString &uuid)
{
    QMutexLocker locker(&m_state->mutex);
    const auto account = m_state->accounts.find(email);
    if (account == m_state->accounts.end() || !account->groups.contains(groupId))
        return 0;
    StoredGroup &group = account->groups[groupId];
    // A parent has to be in the same group, or nothing is added and the result is 0. A parent of 0
    // puts the folder at the top.
    if (parentId != 0 && !group.folders.contains(parentId))
        return 0;
    StoredFolder folder;
    folder.id = m_state->nextId++;
    folder.uuid = uuid.isEmpty() ? newUuid() : plainUuid(uuid);
    folder.name = name;
    folder.parent = parentId;
    group.folders.insert(folder.id, folder);
    return folder.id;
}

bool SyncServiceStandIn::renameFolder(const QString &email, quint64 folderId, const QString &name)
{
    QMutexLocker locker(&m_state->mutex);
    const auto account = m_state->accounts.find(email);
    if (account == m_state->accounts.end())
        return false;
    StoredGroup *group = m_state->groupOfFolder(*account, folderId);
    if (!group)
        return false;
    StoredFolder &folder = group->folders[folderId];
    folder.name = name;
    // Makes a client's pending change of this folder out of date, as a rename by somebody else
    // would.
    ++folder.version;
    return true;
}

bool SyncServiceStandIn::removeFolder(const QString &email, quint64 folderId)
{
    QMutexLocker locker(&m_state->mutex);
    const auto account = m_state->accounts.find(email);
    if (account == m_state->accounts.end() || !m_state->groupOfFolder(*account, folderId))
        return false;
    // Takes all subfolders along and removes the folders from the documents, which themselves
    // stay.
    m_state->dropFolders(*account, { folderId });
    return true;
}

QString SyncServiceStandIn::addFileContent(const QByteArray &content, const QString &fileName)
{
    const QString hash = sha1(content);
    QMutexLocker locker(&m_state->mutex);
    // Known to the service but linked to no document yet. Content added again takes the new file
    // name, which uploadFile() would not do.
    m_state->contents.insert(hash, { content, fileName });
    return hash;
}

QByteArray SyncServiceStandIn::fileContent(const QString &hash) const
{
    QMutexLocker locker(&m_state->mutex);
    // Empty for an unknown hash, which looks the same as a file without content.
    return m_state->contents.value(hash.toLower()).first;
}

bool SyncServiceStandIn::linkFile(const QString &email, quint64 documentId, const QString &hash)
{
    QMutexLocker locker(&m_state->mutex);
    const auto account = m_state->accounts.find(email);
    if (account == m_state->accounts.end() || !account->documents.contains(documentId)
        || !m_state->contents.contains(hash.toLower()))
        return false;
    // The result is true even when the link was there before; false means that the account, the
    // document or the content is missing.
    m_state->linkFile(*account, account->documents[documentId], hash.toLower());
    return true;
}

bool SyncServiceStandIn::unlinkFile(const QString &email, quint64 documentId, const QString &hash)
{
    QMutexLocker locker(&m_state->mutex);
    const auto account = m_state->accounts.find(email);
    if (account == m_state->accounts.end() || !account->documents.contains(documentId))
        return false;
    // False also when the document had no such link, and then nothing is touched.
    return m_state->unlinkFile(*account, account->documents[documentId], hash.toLower());
}

bool SyncServiceStandIn::addAnnotation(const QString &email, const QByteArray &element)
{
    QDomDocument parsed;
    const QDomElement sent = fragment(element, &parsed).firstChildElement();
    const QString uuid = plainUuid(sent.attribute(u"m:uuid"_s));
    // The UUID is the key, so it cannot be missing, and other kinds of element are not
    // annotations.
    if (uuid.isEmpty()
        || (sent.tagName() != u"m:highlight"_s && sent.tagName() != u"m:stickynote"_s))
        return false;
    QMutexLocker locker(&m_state->mutex);
    const auto account = m_state->accounts.find(email);
    if (account == m_state->accounts.end() || account->annotations.contains(uuid))
        return false;
    StoredAnnotation stored;
    stored.tag = sent.tagName();
    // A revision in the element is ignored; the annotation starts with 1. The document's id is
    // taken as given, without a look whether it exists.
    stored.attributes = attributesOf(sent, { u"m:revision"_s });
    stored.document = sent.attribute(u"m:document"_s).toULongLong();
    for (const QDomElement &child : children(sent))
        stored.children += saved(child);
    account->annotations.insert(uuid, stored);
    return true;
}

bool SyncServiceStandIn::editStickyNote(
    const QString &email, const QString &uuid, const QString &note)
{
    QMutexLocker locker(&m_state->mutex);
    const auto account = m_state->accounts.find(email);
    if (account == m_state->accounts.end())
        return false;
    const auto found = account->annotations.find(plainUuid(uuid));
    if (found == account->annotations.end() || found->tag != u"m:stickynote"_s)
        return false;
    QDomDocument parsed;
    QDomElement root = fragment(found->children, &parsed);
    QDomElement text = root.firstChildElement(u"m:note"_s);
    if (text.isNull()) {
        text = parsed.createElement(u"m:note"_s);
        root.appendChild(text);
    }
    // The old text may be spread over several nodes, so all are removed; replacing the first alone
    // could leave a rest behind the new text.
    while (!text.firstChild().isNull())
        text.removeChild(text.firstChild());
    text.appendChild(parsed.createTextNode(note));
    QDomElement modified = root.firstChildElement(u"m:modified"_s);
    // The time is renewed where the note has one and not added where it has none.
    if (!modified.isNull()) {
        while (!modified.firstChild().isNull())
            modified.removeChild(modified.firstChild());
        modified.appendChild(
            parsed.createTextNode(QDateTime::currentDateTimeUtc().toString(Qt::ISODate)));
    }
    found->children.clear();
    for (const QDomElement &child : children(root))
        found->children += saved(child);
    // A client's update with the old revision is now refused, and the list of ids shows it that
    // the note has to be fetched again.
    ++found->revision;
    return true;
}

bool SyncServiceStandIn::removeAnnotation(const QString &email, const QString &uuid)
{
    QMutexLocker locker(&m_state->mutex);
    const auto account = m_state->accounts.find(email);
    if (account == m_state->accounts.end())
        return false;
    const auto found = account->annotations.find(plainUuid(uuid));
    if (found == account->annotations.end())
        return false;
    // Noted before the erasing, which ends the life of the iterator the key and revision are read
    // from.
    account->removedAnnotations.insert(found.key(), found->revision);
    account->annotations.erase(found);
    return true;
}

void SyncServiceStandIn::setInformation(const QString &email, const QByteArray &inner)
{
    QMutexLocker locker(&m_state->mutex);
    const auto account = m_state->accounts.find(email);
    // The XML goes into the answer as it is, so it has to be well-formed and use the prefix m. An
    // unknown account is passed over.
    if (account != m_state->accounts.end())
        account->information = inner;
}

// A copy of the account's state for a test to compare, empty for an unknown account. Ids are
// written as text, since a JSON number read as a double keeps only 53 bits of a 64-bit id.
QJsonObject SyncServiceStandIn::state(const QString &email) const
{
    QMutexLocker locker(&m_state->mutex);
    const auto account = m_state->accounts.constFind(email);
    if (account == m_state->accounts.cend())
        return {};
    const auto ids = [](const QList<quint64> &values) {
        QJsonArray array;
        for (const quint64 value : values)
            array.append(QString::number(value));
        return array;
    };

    QJsonArray documents;
    for (const StoredDocument &document : account->documents) {
        QJsonObject attributes;
        // Cuts off the prefix, so "m:read" becomes "read"; the fields and the annotations' types
        // below are treated alike.
        for (const auto &[name, value] : document.attributes)
            attributes.insert(name.mid(2), value);
        QJsonObject fields;
        QDomDocument parsed;
        for (const QDomElement &child : children(fragment(document.fields, &parsed))) {
            // A field that holds elements, such as the authors, is given as its XML, a plain one
            // as its text. Of two fields with the same tag the later one is kept, as the object
            // has one value per name.
            const bool nested = !child.firstChildElement().isNull();
            fields.insert(
                child.tagName().mid(2), nested ? QString::fromUtf8(saved(child)) : child.text());
        }
        documents.append(QJsonObject { { u"id"_s, QString::number(document.id) },
            { u"uuid"_s, document.uuid }, { u"group"_s, QString::number(document.group) },
            { u"folders"_s, ids(document.folders) },
            { u"version"_s, QString::number(document.version) },
            { u"files"_s, QJsonArray::fromStringList(document.files) },
            { u"attributes"_s, attributes }, { u"fields"_s, fields } });
    }
    QJsonArray groups;
    for (const StoredGroup &group : account->groups) {
        QJsonArray folders;
        for (const StoredFolder &folder : group.folders) {
            folders.append(
                QJsonObject { { u"id"_s, QString::number(folder.id) }, { u"uuid"_s, folder.uuid },
                    { u"name"_s, folder.name }, { u"parent"_s, QString::number(folder.parent) },
                    { u"version"_s, folder.version }, { u"description"_s, folder.description } });
        }
        groups.append(QJsonObject { { u"id"_s, QString::number(group.id) },
            { u"name"_s, group.name }, { u"uuid"_s, group.uuid }, { u"folders"_s, folders } });
    }
    // The group of an annotation is just one of the attributes kept as sent, so it has to be
    // searched for; empty when there is none.
    const auto groupOf = [](const Attributes &attributes) {
        for (const auto &[name, value] : attributes) {
            if (name == u"m:group"_s)
                return value;
        }
        return QString();
    };
    QJsonArray annotations;
    for (auto it = account->annotations.cbegin(); it != account->annotations.cend(); ++it) {
        QDomDocument parsed;
        // A highlight without an m:note gives an empty text here.
        const QString note = fragment(it->children, &parsed).firstChildElement(u"m:note"_s).text();
        annotations.append(QJsonObject { { u"uuid"_s, it.key() }, { u"type"_s, it->tag.mid(2) },
            { u"document"_s, QString::number(it->document) },
            { u"group"_s, groupOf(it->attributes) }, { u"revision"_s, qint64(it->revision) },
            { u"note"_s, note } });
    }
    return QJsonObject { { u"revision"_s, QString::number(account->revision) },
        { u"documents"_s, documents }, { u"groups"_s, groups }, { u"annotations"_s, annotations } };
}
