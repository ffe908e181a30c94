/*
 * Checks a recorded request against the rules of the XML API and returns the first fault as a
 * sentence, or an empty string when none is found. StrictRequests::fault() first checks the query
 * items common to the calls, then those of the route, and then hands over to the checks for files,
 * documents, groups or annotations. Request documents are parsed once by requestDocumentFault(),
 * and the element checks below it walk the resulting tree from the root down. The helpers hold no
 * state between requests beyond constant tables and patterns, and each passes a non-empty reason
 * straight up to its caller.
 */
#include "StrictRequests.h"

#include "XmlApiAnswers.h"

#include <QDomDocument>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// A refusal's reason, or empty; the first one found wins.
using Why = QString;

// When the name occurs more than once the last value is returned, so a caller that needs it to be
// unique has to look at count as well. With no such item the result is a null string, which
// callers test with isNull() to learn whether the item was sent.
QString queryValue(const RecordedRequest &request, const QString &name, int *count = nullptr)
{
    QString value;
    int found = 0;
    for (const auto &item : request.queryItems) {
        if (item.first == name) {
            value = item.second;
            ++found;
        }
    }
    if (count)
        *count = found;
    return value;
}

// Digits without sign, blanks or leading zeros: "0" and "10" pass, "007", "+7" and the empty
// string do not. There is no upper limit, so a caller that needs the number to fit a type has to
// convert it too.
bool isDecimal(const QString &text)
{
    static const QRegularExpression decimal(u"^(0|[1-9][0-9]*)$"_s);
    return decimal.match(text).hasMatch();
}

bool isFlag(const QString &text)
{
    return text == u"true"_s || text == u"false"_s;
}

// Lower case is part of the rule: the same hash written with A to F is refused.
bool isSha1(const QString &text)
{
    static const QRegularExpression hash(u"^[0-9a-f]{40}$"_s);
    return hash.match(text).hasMatch();
}

// The bare form of 8-4-4-4-12 hex digits in either case. QUuid::toString() puts braces around it
// by default, and that form fails here.
bool isPlainUuid(const QString &text)
{
    static const QRegularExpression uuid(
        u"^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$"_s);
    return uuid.match(text).hasMatch();
}

using XmlApiAnswers::childElements;

// The body is read without namespace processing, so the root's declaration of the prefix shows up
// as an ordinary attribute. It is left out here, so that callers can compare the names with what
// the API allows.
QStringList attributeNames(const QDomElement &element)
{
    QStringList names;
    const QDomNamedNodeMap map = element.attributes();
    for (int i = 0; i < map.count(); ++i) {
        const QString name = map.item(i).toAttr().name();
        if (name != u"xmlns:m"_s)
            names.append(name);
    }
    return names;
}

// Every element of the body in the API's namespace, the root declaring it.
Why namespaceFault(const QByteArray &body, QDomDocument *plain)
{
    // The body is parsed twice. The tree with namespaces is needed for prefix() and namespaceURI()
    // and is dropped at the end; the one without them goes to the caller, whose checks compare
    // qualified names such as "m:id" as plain text.
    QDomDocument spaced;
    if (!spaced.setContent(body, true) || !plain->setContent(body, false))
        return u"The request is not well-formed XML."_s;
    const QDomElement root = spaced.documentElement();
    if (root.prefix() != u"m"_s || root.namespaceURI() != QString::fromLatin1(XmlApiAnswers::ns()))
        return u"The request's root is not in the API's namespace."_s;
    // A walk with an explicit list instead of recursion. Elements are taken from the end, so they
    // are not visited in document order; that affects just which foreign element is named when
    // there are several.
    QList<QDomElement> open { root };
    while (!open.isEmpty()) {
        const QDomElement element = open.takeLast();
        if (element.namespaceURI() != root.namespaceURI())
            return u"The element %1 is not in the API's namespace."_s.arg(element.tagName());
        open.append(childElements(element));
    }
    return {};
}

// Children named in the order given, each at most once; those marked required must be there.
Why orderFault(
    const QDomElement &element, const QStringList &order, const QStringList &required = {})
{
    // The place in order of the last child accepted; -1 lets the first child be at place 0.
    qsizetype at = -1;
    QSet<QString> seen;
    for (const QDomElement &child : childElements(element)) {
        const qsizetype position = order.indexOf(child.tagName());
        if (position < 0)
            return u"%1 holds no %2."_s.arg(element.tagName(), child.tagName());
        // One comparison catches both a wrong order and a repetition. With the order id, name, the
        // children name, id give 0 after 1, and the children id, id give 0 after 0; both are
        // refused. Gaps are fine, since optional children may be left out.
        if (position <= at)
            return u"%1 holds %2 out of its order."_s.arg(element.tagName(), child.tagName());
        at = position;
        seen.insert(child.tagName());
    }
    for (const QString &name : required) {
        if (!seen.contains(name))
            return u"%1 lacks %2."_s.arg(element.tagName(), name);
    }
    return {};
}

// For elements that hold plain text. Empty text passes, and so do attributes, which are not looked
// at here.
Why textFault(const QDomElement &element)
{
    if (!childElements(element).isEmpty())
        return u"%1 holds elements."_s.arg(element.tagName());
    return {};
}

// An empty element is refused as well, because isDecimal() wants at least one digit. Callers that
// allow an empty part have to skip it before they come here.
Why decimalFault(const QDomElement &element)
{
    if (!isDecimal(element.text()))
        return u"%1 holds no decimal number: %2"_s.arg(element.tagName(), element.text());
    return {};
}

// The id of something the service holds: 0 names nothing.
Why idFault(const QDomElement &id)
{
    if (Why why = decimalFault(id); !why.isEmpty())
        return why;
    // Comparing with "0" is enough, since forms such as "00" were already refused as not decimal.
    if (id.text() == u"0"_s)
        return u"Nothing the service holds has the id 0."_s;
    return {};
}

// A document's elements in the order of its fields, then its date, version and identifiers.
const QStringList &documentChildOrder()
{
    // Built once, at the first call, and shared afterwards. The sequence itself is the rule that
    // orderFault() enforces, so a new tag has to be put at the place where it is written in a
    // request; a tag missing here is refused as unknown. The names stand without the prefix, which
    // the loop below adds.
    static const QStringList order = [] {
        QStringList tags { u"id"_s, u"group"_s, u"requestMetadata"_s, u"type"_s, u"abstract"_s,
            u"added"_s, u"authors"_s, u"files"_s, u"importer"_s, u"keywords"_s, u"note"_s,
            u"tags"_s, u"title"_s, u"advisor"_s, u"articleColumn"_s, u"applicationNumber"_s,
            u"cast"_s, u"chapter"_s, u"citationKey"_s, u"city"_s, u"code"_s, u"codeNumber"_s,
            u"codeSection"_s, u"codeVolume"_s, u"committee"_s, u"counsel"_s, u"country"_s,
            u"dateAccessed"_s, u"department"_s, u"edition"_s, u"editors"_s, u"genre"_s,
            u"institution"_s, u"internationalAuthor"_s, u"internationalNumber"_s,
            u"internationalTitle"_s, u"internationalUserType"_s, u"issue"_s, u"language"_s,
            u"lastUpdate"_s, u"legalStatus"_s, u"length"_s, u"medium"_s, u"originalPublication"_s,
            u"owner"_s, u"pages"_s, u"producers"_s, u"publication"_s, u"publicLawNumber"_s,
            u"publisher"_s, u"reprintEdition"_s, u"reviewedArticle"_s, u"revisionNumber"_s,
            u"sections"_s, u"seriesEditor"_s, u"series"_s, u"seriesNumber"_s, u"session"_s,
            u"shortTitle"_s, u"sourceType"_s, u"translators"_s, u"uris"_s, u"userType"_s,
            u"volume"_s, u"dateTime"_s, u"version"_s, u"urns"_s };
        for (QString &tag : tags)
            tag.prepend(u"m:"_s);
        return tags;
    }();
    return order;
}

// Checks a list of identifiers, each a pair of kind (m:nid) and value (m:nss). The caller says
// which kinds are allowed, as they differ between a document, a lookup and a group. An empty list
// passes.
Why urnsFault(const QDomElement &urns, const QStringList &kinds)
{
    QString previous;
    for (const QDomElement &urn : childElements(urns)) {
        if (urn.tagName() != u"m:urn"_s)
            return u"m:urns holds %1."_s.arg(urn.tagName());
        if (Why why = orderFault(urn, { u"m:nid"_s, u"m:nss"_s }, { u"m:nid"_s, u"m:nss"_s });
            !why.isEmpty())
            return why;
        const QString kind = urn.firstChildElement(u"m:nid"_s).text();
        const QString value = urn.firstChildElement(u"m:nss"_s).text();
        if (!kinds.contains(kind))
            return u"No identifier is of the kind %1."_s.arg(kind);
        // The kinds have to ascend as strings, whatever the order of the list passed in: arxiv,
        // doi, isbn, issn, pmid, uuid. So issn followed by isbn is refused, and as equal kinds are
        // refused too, a kind occurs at most once.
        if (kind <= previous)
            return u"The identifiers are not in the order of their kinds."_s;
        previous = kind;
        if (value.isEmpty())
            return u"The identifier %1 is empty."_s.arg(kind);
        if (kind == u"uuid"_s && !isPlainUuid(value))
            return u"A uuid goes without braces: %1"_s.arg(value);
        // This kind is accepted just for lookups, where it carries the document's own id, so the
        // rule for ids applies: decimal and not 0.
        if (kind == u"quillery-id"_s && (!isDecimal(value) || value == u"0"_s))
            return u"A document is looked up by its id: %1"_s.arg(value);
    }
    return {};
}

// The number of parts chooses between two forms. Six parts are a full time, and every one must be
// there with a number. Three parts are a document's date, where a part may be missing, so that a
// year alone passes, but those present still keep their order.
Why dateTimeFault(const QDomElement &dateTime, const QStringList &parts)
{
    if (Why why = orderFault(dateTime, parts, parts.size() == 6 ? parts : QStringList());
        !why.isEmpty())
        return why;
    for (const QDomElement &part : childElements(dateTime)) {
        // an update writes a date it does not hold as empty parts
        if (parts.size() == 3 && part.text().isEmpty() && childElements(part).isEmpty())
            continue;
        if (Why why = decimalFault(part); !why.isEmpty())
            return why;
    }
    return {};
}

// A list of people is one m:names with m:name entries, each holding both a given name and a
// surname in this order. The two have to be present but may be empty, and a list without entries
// passes.
Why peopleFault(const QDomElement &people)
{
    if (Why why = orderFault(people, { u"m:names"_s }, { u"m:names"_s }); !why.isEmpty())
        return why;
    for (const QDomElement &name : childElements(people.firstChildElement(u"m:names"_s))) {
        if (name.tagName() != u"m:name"_s)
            return u"m:names holds %1."_s.arg(name.tagName());
        const QStringList parts { u"m:givenName"_s, u"m:surname"_s };
        if (Why why = orderFault(name, parts, parts); !why.isEmpty())
            return why;
    }
    return {};
}

// For flat lists such as keywords, tags and addresses: each child has the given tag and holds text
// alone. An empty list passes, and equal entries are not refused.
Why listFault(const QDomElement &list, const QString &item)
{
    for (const QDomElement &child : childElements(list)) {
        if (child.tagName() != item)
            return u"%1 holds %2."_s.arg(list.tagName(), child.tagName());
        if (Why why = textFault(child); !why.isEmpty())
            return why;
    }
    return {};
}

// A folder as a group element lists it: its id alone, or in full.
Why folderFault(const QDomElement &folder, bool idOnly, bool needsId)
{
    // The two switches give the callers' three cases. The group of a document passes idOnly and
    // needsId, the lists of an unlink idOnly alone, and the lists of a create or update leave
    // idOnly off and ask for the id in the update and delete lists.
    if (folder.tagName() != u"m:folder"_s)
        return u"A folder list holds %1."_s.arg(folder.tagName());
    const QDomElement id = folder.firstChildElement(u"m:id"_s);
    if (needsId && id.isNull())
        return u"A folder the service holds goes with its m:id."_s;
    if (!id.isNull()) {
        if (Why why = idFault(id); !why.isEmpty())
            return why;
    }
    // The count allowed includes the id itself: one child when there is an id, none otherwise. Two
    // m:id elements are therefore refused here as well, although orderFault() is not run on this
    // form.
    if (idOnly) {
        if (!attributeNames(folder).isEmpty()
            || childElements(folder).size() > (id.isNull() ? 0 : 1))
            return u"A folder named by its id holds nothing else."_s;
        return {};
    }
    // a folder no longer here (one being removed) is named by its id alone
    if (needsId && attributeNames(folder).isEmpty() && childElements(folder).size() == 1)
        return {};
    const QStringList order { u"m:id"_s, u"m:name"_s, u"m:description"_s, u"m:uuid"_s,
        u"m:version"_s, u"m:parentId"_s, u"m:parentUuid"_s };
    if (Why why = orderFault(
            folder, order, { u"m:name"_s, u"m:description"_s, u"m:uuid"_s, u"m:version"_s });
        !why.isEmpty())
        return why;
    const bool byId = !folder.firstChildElement(u"m:parentId"_s).isNull();
    const bool byUuid = !folder.firstChildElement(u"m:parentUuid"_s).isNull();
    // Equal flags mean that both parents are given or neither is; exactly one has to be there.
    if (byId == byUuid)
        return u"A folder names its parent by m:parentId or by m:parentUuid."_s;
    if (Why why = decimalFault(folder.firstChildElement(u"m:version"_s)); !why.isEmpty())
        return why;
    if (byId) {
        // decimalFault() and not idFault(): a parent id of 0 is accepted, while the folder's own
        // m:id may not be 0.
        if (Why why = decimalFault(folder.firstChildElement(u"m:parentId"_s)); !why.isEmpty())
            return why;
    } else if (!isPlainUuid(folder.firstChildElement(u"m:parentUuid"_s).text())) {
        return u"A parent's uuid goes without braces."_s;
    }
    if (!isPlainUuid(folder.firstChildElement(u"m:uuid"_s).text()))
        return u"A folder's uuid goes without braces: %1"_s.arg(
            folder.firstChildElement(u"m:uuid"_s).text());
    // A missing attribute reads as a null string, which is in the list, so the access may be left
    // out.
    const QString access = folder.attribute(u"m:type"_s);
    if (!QStringList { u"private"_s, u"public"_s, u"subscribed"_s, QString() }.contains(access))
        return u"No folder is of the access %1."_s.arg(access);
    // The default "?" is not among the accepted values, so a missing m:syncFiles is refused by the
    // same test as a wrong one.
    const QString policy = folder.attribute(u"m:syncFiles"_s, u"?"_s);
    if (!QStringList { u"true"_s, u"false"_s, u"NOTSET"_s }.contains(policy))
        return u"A folder's m:syncFiles is true, false or NOTSET."_s;
    return {};
}

// The group of a document: its type, id and folders by id.
Why documentGroupFault(const QDomElement &group)
{
    const QString type = group.attribute(u"m:type"_s);
    if (type != u"personal"_s && type != u"shared"_s)
        return u"A group is personal or shared."_s;
    // m:folders has to be there even when it lists nothing. m:recentlyAddedDuration is optional,
    // and its content is not checked.
    if (Why why = orderFault(
            group, { u"m:recentlyAddedDuration"_s, u"m:id"_s, u"m:folders"_s }, { u"m:folders"_s });
        !why.isEmpty())
        return why;
    const QDomElement id = group.firstChildElement(u"m:id"_s);
    // Both sides equal is the fault: a shared group without an id (true, true) or a personal one
    // with an id (false, false).
    if ((type == u"shared"_s) == id.isNull())
        return u"A shared group, and only one, goes with its m:id."_s;
    if (!id.isNull()) {
        if (Why why = idFault(id); !why.isEmpty())
            return why;
    }
    // A document's folders are references, so each must have its id and nothing more.
    for (const QDomElement &folder : childElements(group.firstChildElement(u"m:folders"_s))) {
        if (Why why = folderFault(folder, true, true); !why.isEmpty())
            return why;
    }
    return {};
}

// What a list of documents is sent for, which decides the parts a document must or may not have.
// Create and Update carry the fields, Unlink and FilesUnlink just name documents the service
// holds, and Lookup asks about documents that may be described without an id.
enum class DocumentUse { Create, Update, Unlink, FilesUnlink, Lookup };

// Runs from the outside in: the order of the children, then the parts that depend on the use, then
// the attributes, and last the content of each child. Later steps rely on earlier ones, since
// firstChildElement() sees one element of a name and orderFault() has ruled out a second.
Why documentFault(const QDomElement &document, DocumentUse use)
{
    if (document.tagName() != u"m:document"_s)
        return u"m:documents holds %1."_s.arg(document.tagName());
    if (Why why = orderFault(document, documentChildOrder()); !why.isEmpty())
        return why;
    const QDomElement id = document.firstChildElement(u"m:id"_s);
    const bool idExpected = use == DocumentUse::Update || use == DocumentUse::Unlink
        || use == DocumentUse::FilesUnlink;
    // Create must not have an id, the three uses in idExpected must have one, and a lookup may go
    // either way. An id that is there is checked by idFault() whatever the use.
    if (use == DocumentUse::Create ? !id.isNull() : (idExpected && id.isNull()))
        return use == DocumentUse::Create ? u"A new document goes without m:id."_s
                                          : u"A document the service holds goes with its m:id."_s;
    if (!id.isNull()) {
        if (Why why = idFault(id); !why.isEmpty())
            return why;
    }
    const QDomElement group = document.firstChildElement(u"m:group"_s);
    const bool groupExpected
        = use == DocumentUse::Create || use == DocumentUse::Update || use == DocumentUse::Unlink;
    if (groupExpected && group.isNull())
        return u"A document goes with its m:group."_s;
    if (use == DocumentUse::FilesUnlink && !group.isNull())
        return u"A document whose files are unlinked is named by its id alone."_s;
    // A lookup may carry a group, but its content is left unchecked; for FilesUnlink the group was
    // refused just above.
    if (!group.isNull() && use != DocumentUse::Lookup) {
        if (Why why = documentGroupFault(group); !why.isEmpty())
            return why;
    }
    // Every use but a lookup has to say whether it wants metadata back, so a missing element is as
    // wrong as a value other than true or false.
    if (use != DocumentUse::Lookup) {
        const QDomElement metadata = document.firstChildElement(u"m:requestMetadata"_s);
        if (metadata.isNull() || !isFlag(metadata.text()))
            return u"m:requestMetadata is true or false."_s;
    }
    const bool fields = use == DocumentUse::Create || use == DocumentUse::Update;
    if (fields && document.firstChildElement(u"m:version"_s).isNull())
        return u"A document's fields go with its m:version."_s;
    // orderFault() above accepted the whole set of field tags, so this loop narrows it for the two
    // unlinking uses. Just FilesUnlink may also hold m:files, the list of what to detach.
    if (use == DocumentUse::Unlink || use == DocumentUse::FilesUnlink) {
        for (const QDomElement &child : childElements(document)) {
            const QString tag = child.tagName();
            if (tag != u"m:id"_s && tag != u"m:group"_s && tag != u"m:requestMetadata"_s
                && !(use == DocumentUse::FilesUnlink && tag == u"m:files"_s))
                return u"A document being unlinked holds no %1."_s.arg(tag);
        }
    }

    static const QStringList flagAttributes { u"m:isConfirmed"_s, u"m:deduplicated"_s,
        u"m:deletionPending"_s, u"m:isStarred"_s, u"m:isRead"_s, u"m:isPublic"_s,
        u"m:hideFromQuilleryWebIndex"_s };
    for (const QString &name : attributeNames(document)) {
        // The flags belong to the fields: m:isRead passes on a create or update and is refused on
        // an unlink or lookup. The attributes are optional, but one that is sent must be true or
        // false.
        if (!flagAttributes.contains(name) || !fields)
            return u"A document has no attribute %1."_s.arg(name);
        if (!isFlag(document.attribute(name)))
            return u"%1 is true or false: %2"_s.arg(name, document.attribute(name));
    }

    static const QStringList people { u"m:authors"_s, u"m:cast"_s, u"m:editors"_s, u"m:producers"_s,
        u"m:translators"_s };
    for (const QDomElement &child : childElements(document)) {
        const QString tag = child.tagName();
        // Each branch sets the reason for one child, and the test at the end of the loop returns
        // it, so the first faulty child in document order is the one reported.
        Why why;
        if (people.contains(tag)) {
            why = peopleFault(child);
        } else if (tag == u"m:added"_s) {
            // An empty m:added passes, for a document without a time. Otherwise it holds a single
            // m:dateTime, whose six parts make dateTimeFault() ask for each of them.
            const QList<QDomElement> inner = childElements(child);
            if (inner.size() > 1
                || (inner.size() == 1 && inner.first().tagName() != u"m:dateTime"_s))
                why = u"m:added holds one m:dateTime."_s;
            else if (inner.size() == 1)
                why = dateTimeFault(inner.first(),
                    { u"m:year"_s, u"m:month"_s, u"m:day"_s, u"m:hour"_s, u"m:minute"_s,
                        u"m:second"_s });
        } else if (tag == u"m:dateTime"_s) {
            // The order here is day, month, year, the reverse of the parts in m:added. As there
            // are three of them, parts may be missing or empty.
            why = dateTimeFault(child, { u"m:day"_s, u"m:month"_s, u"m:year"_s });
        } else if (tag == u"m:files"_s) {
            // An empty m:files passes at this point; documentsFault() refuses it where files are
            // being unlinked.
            for (const QDomElement &file : childElements(child)) {
                if (file.tagName() != u"m:file"_s)
                    why = u"m:files holds %1."_s.arg(file.tagName());
                else if (Why order = orderFault(file, { u"m:id"_s }, { u"m:id"_s });
                         !order.isEmpty())
                    why = order;
                else if (!isSha1(file.firstChildElement(u"m:id"_s).text()))
                    why = u"A file is named by the SHA-1 of its content in lower case."_s;
                // Without the break, a correct entry after a faulty one would leave the reason in
                // place, but another faulty one would replace it, and the first is to be reported.
                if (!why.isEmpty())
                    break;
            }
        } else if (tag == u"m:keywords"_s) {
            why = listFault(child, u"m:keyword"_s);
        } else if (tag == u"m:tags"_s) {
            why = listFault(child, u"m:tag"_s);
        } else if (tag == u"m:uris"_s) {
            why = listFault(child, u"m:uri"_s);
        } else if (tag == u"m:urns"_s) {
            // A lookup takes quillery-id and no uuid, the other uses the reverse. The order within
            // these lists has no effect, since urnsFault() uses them for membership and sorts by
            // the kinds' names.
            why = urnsFault(child,
                use == DocumentUse::Lookup ? QStringList { u"isbn"_s, u"issn"_s, u"doi"_s,
                    u"arxiv"_s, u"pmid"_s, u"quillery-id"_s }
                                           : QStringList { u"doi"_s, u"issn"_s, u"isbn"_s,
                                               u"arxiv"_s, u"pmid"_s, u"uuid"_s });
        } else if (tag == u"m:note"_s || tag == u"m:group"_s) {
            // a note's own markup; the group was read above
        } else {
            // A tag without a rule of its own must be plain text, so a new tag with nested
            // elements needs its own branch above.
            why = textFault(child);
        }
        if (!why.isEmpty())
            return why;
    }
    return {};
}

// The envelope shared by the requests for documents: a root named after the call, one m:documents
// in it, and then each document by the rules of its use. An empty m:documents passes.
Why documentsFault(const QDomElement &root, const QString &rootName, DocumentUse use)
{
    if (root.tagName() != rootName)
        return u"The request's root is %1, not %2."_s.arg(root.tagName(), rootName);
    if (Why why = orderFault(root, { u"m:documents"_s }, { u"m:documents"_s }); !why.isEmpty())
        return why;
    const QList<QDomElement> documents = childElements(root.firstChildElement(u"m:documents"_s));
    // the most documents one request of the document steps carries
    constexpr qsizetype BatchSize = 50;
    // and of a lookup
    constexpr qsizetype LookupSize = 500;
    // A request that unlinks files has no limit on its documents; 51 documents are refused for a
    // create, update or unlink, and 501 for a lookup.
    if (use != DocumentUse::FilesUnlink
        && documents.size() > (use == DocumentUse::Lookup ? LookupSize : BatchSize))
        return u"A request carries at most %1 documents, not %2."_s
            .arg(use == DocumentUse::Lookup ? LookupSize : BatchSize)
            .arg(documents.size());
    for (const QDomElement &document : documents) {
        if (Why why = documentFault(document, use); !why.isEmpty())
            return why;
        // documentFault() checks the entries of m:files but lets the element be missing or empty,
        // which would leave nothing to unlink.
        if (use == DocumentUse::FilesUnlink) {
            const QDomElement files = document.firstChildElement(u"m:files"_s);
            if (files.isNull() || childElements(files).isEmpty())
                return u"A document whose files are unlinked names them."_s;
        }
    }
    return {};
}

// The method is the second part of the route and also names the root: "create" asks for
// m:createGroups. A clear has a form of its own and is finished early; the other methods share the
// loop over groups, with differences for unlink and create.
Why groupsFault(const QDomElement &root, const QString &method)
{
    const QString rootName = u"m:"_s + method + u"Groups"_s;
    if (root.tagName() != rootName)
        return u"The request's root is %1, not %2."_s.arg(root.tagName(), rootName);
    if (Why why = orderFault(root, { u"m:groups"_s }, { u"m:groups"_s }); !why.isEmpty())
        return why;
    const QList<QDomElement> groups = childElements(root.firstChildElement(u"m:groups"_s));
    if (method == u"clear"_s) {
        // The type is compared and the number of attributes has to be 1, so m:type is the only one
        // there.
        if (groups.size() != 1 || groups.first().tagName() != u"m:group"_s
            || groups.first().attribute(u"m:type"_s) != u"personal"_s
            || attributeNames(groups.first()).size() != 1
            || !childElements(groups.first()).isEmpty())
            return u"A clear names the personal library by its type alone."_s;
        return {};
    }
    // An unlink names its folders by id alone, and its groups carry no sync settings.
    const bool idOnly = method == u"unlink"_s;
    static const QStringList policies { u"true"_s, u"false"_s, u"NOTSET"_s };
    for (const QDomElement &group : groups) {
        if (group.tagName() != u"m:group"_s)
            return u"m:groups holds %1."_s.arg(group.tagName());
        const QString type = group.attribute(u"m:type"_s);
        if (type != u"personal"_s && type != u"shared"_s)
            return u"A group is personal or shared."_s;
        const bool shared = type == u"shared"_s;
        const QStringList order { u"m:recentlyAddedDuration"_s, u"m:id"_s, u"m:name"_s, u"m:urns"_s,
            u"m:createFolders"_s, u"m:updateFolders"_s, u"m:deleteFolders"_s };
        // The three folder lists must be there even when they are empty, also in an unlink.
        if (Why why = orderFault(
                group, order, { u"m:createFolders"_s, u"m:updateFolders"_s, u"m:deleteFolders"_s });
            !why.isEmpty())
            return why;
        const QDomElement id = group.firstChildElement(u"m:id"_s);
        if (!shared && !id.isNull())
            return u"The personal library goes without m:id."_s;
        if (shared && method != u"create"_s && id.isNull())
            return u"A shared group the service holds goes with its m:id."_s;
        if (!id.isNull()) {
            if (Why why = idFault(id); !why.isEmpty())
                return why;
        }
        // A new shared group has no id yet as a rule and is then known by its uuid. If it does
        // have an m:id, the uuid may be left out.
        if (shared && method == u"create"_s && id.isNull()
            && group.firstChildElement(u"m:urns"_s).isNull())
            return u"A new shared group goes with its uuid."_s;
        // uuid is the one kind allowed, and since kinds may not repeat, a group has at most one
        // identifier. Outside the case above, m:urns may be missing.
        if (Why why = urnsFault(group.firstChildElement(u"m:urns"_s), { u"uuid"_s });
            !why.isEmpty())
            return why;
        for (const QString &name : attributeNames(group)) {
            // The two sync settings are for the personal library, and not in an unlink. On a
            // shared group they are refused like an unknown attribute.
            const bool policy = !shared && !idOnly
                && (name == u"m:syncAllDocumentsFiles"_s || name == u"m:syncMyPublicationsFiles"_s);
            if (name != u"m:type"_s && !policy)
                return u"A group sent so has no attribute %1."_s.arg(name);
            if (policy && !policies.contains(group.attribute(name)))
                return u"%1 is true, false or NOTSET."_s.arg(name);
        }
        // Of the two settings just this one is required; m:syncMyPublicationsFiles may be left
        // out.
        if (!shared && !idOnly && !group.hasAttribute(u"m:syncAllDocumentsFiles"_s))
            return u"The personal library goes with m:syncAllDocumentsFiles."_s;
        for (const QString &list :
            { u"m:createFolders"_s, u"m:updateFolders"_s, u"m:deleteFolders"_s }) {
            for (const QDomElement &folder : childElements(group.firstChildElement(list))) {
                // Folders to update or delete are known to the service and must have their id. In
                // an unlink needsId stays false, but an m:id that is sent is still checked.
                const bool needsId = list != u"m:createFolders"_s && !idOnly;
                if (Why why = folderFault(folder, idOnly, needsId); !why.isEmpty())
                    return why;
                // folderFault() lets a full folder have an m:id, as updates need it, so the rule
                // for new folders has to be added here. Folders of an unlink are exempt, as they
                // are named by id in this list too.
                if (!idOnly && list == u"m:createFolders"_s
                    && !folder.firstChildElement(u"m:id"_s).isNull())
                    return u"A new folder goes without m:id."_s;
            }
        }
    }
    return {};
}

// Checks a sticky note or a highlight. With full false, as for fetches and deletions, the
// attributes alone identify it and children are refused; with full true its times, text and place
// have to be there as well.
Why annotationFault(const QDomElement &element, bool full)
{
    const bool note = element.tagName() == u"m:stickynote"_s;
    if (!note && element.tagName() != u"m:highlight"_s)
        return u"No annotation is a %1."_s.arg(element.tagName());
    QStringList attributes { u"m:document"_s, u"m:group"_s, u"m:filehash"_s, u"m:uuid"_s };
    if (note)
        attributes.append(u"m:revision"_s);
    // An attribute map has no order to rely on, so both lists are sorted before they are compared.
    // The comparison is exact: a missing attribute is refused just like one too many, for example
    // m:revision on a highlight.
    QStringList names = attributeNames(element);
    std::sort(names.begin(), names.end());
    QStringList expected = attributes;
    std::sort(expected.begin(), expected.end());
    if (names != expected)
        return u"An annotation has the attributes %1."_s.arg(expected.join(u", "_s));
    for (const QString &number : { u"m:document"_s, u"m:group"_s, u"m:revision"_s }) {
        // hasAttribute() skips m:revision on a highlight; the other two are known to be present
        // from the comparison above.
        if (element.hasAttribute(number) && !isDecimal(element.attribute(number)))
            return u"%1 is a decimal number."_s.arg(number);
    }
    if (!isPlainUuid(element.attribute(u"m:uuid"_s)))
        return u"An annotation's uuid goes without braces."_s;
    // The largest value of an unsigned 64-bit integer passes isDecimal(), which has no upper
    // limit, so it has to be refused by name. An annotation named by its ids alone may carry it.
    if (full && element.attribute(u"m:document"_s) == u"18446744073709551615"_s)
        return u"An annotation goes with the document it is on."_s;
    if (!full)
        return childElements(element).isEmpty()
            ? Why()
            : u"An annotation named by its ids holds nothing."_s;
    // Each of these children is required, since the same list is passed as the order and as what
    // must be there.
    const QStringList order = note
        ? QStringList { u"m:added"_s, u"m:modified"_s, u"m:note"_s, u"m:pagePoint"_s }
        : QStringList { u"m:added"_s, u"m:regions"_s };
    if (Why why = orderFault(element, order, order); !why.isEmpty())
        return why;
    for (const QString &time : { u"m:added"_s, u"m:modified"_s }) {
        const QDomElement child = element.firstChildElement(time);
        // A highlight has no m:modified, so a missing element is passed over; for a note
        // orderFault() has already asked for it. An empty time is not valid and is refused.
        if (!child.isNull() && !QDateTime::fromString(child.text(), Qt::ISODateWithMs).isValid())
            return u"%1 is a time in ISO 8601."_s.arg(time);
    }
    const auto numbers = [](const QDomElement &place, const QStringList &names) -> Why {
        bool ok = false;
        place.attribute(u"m:page"_s).toUInt(&ok);
        // Both tests are needed. toUInt() fails for 4294967296, which isDecimal() accepts, while
        // isDecimal() refuses "007", which toUInt() would read as 7.
        if (!ok || !isDecimal(place.attribute(u"m:page"_s)))
            return u"m:page is a page's number."_s;
        for (const QString &name : names) {
            place.attribute(name).toDouble(&ok);
            if (!ok)
                return u"%1 is a number."_s.arg(name);
        }
        return {};
    };
    if (note)
        return numbers(element.firstChildElement(u"m:pagePoint"_s), { u"m:x"_s, u"m:y"_s });
    // A highlight may have several rectangles, each with its own page; an empty m:regions passes.
    for (const QDomElement &rect : childElements(element.firstChildElement(u"m:regions"_s))) {
        if (rect.tagName() != u"m:pageRect"_s)
            return u"m:regions holds %1."_s.arg(rect.tagName());
        if (Why why = numbers(rect, { u"m:top"_s, u"m:left"_s, u"m:bottom"_s, u"m:right"_s });
            !why.isEmpty())
            return why;
    }
    return {};
}

// Here method is the name of the file called, "get" or "change", and tag is the operation.
// Creating, updating and deleting share one file and root, and differ in the tag and in the list
// named after it.
Why annotationsFault(const QString &method, const QString &tag, const QDomElement &root)
{
    if (method == u"get"_s) {
        if (tag != u"get"_s)
            return u"A body goes only with the methodTag get."_s;
        if (root.tagName() != u"m:getAnnotations"_s)
            return u"The request's root is %1, not m:getAnnotations."_s.arg(root.tagName());
        // the most annotations one fetch asks for
        constexpr qsizetype FetchSize = 200;
        if (childElements(root).size() > FetchSize)
            return u"A fetch asks for at most %1 annotations."_s.arg(FetchSize);
        for (const QDomElement &element : childElements(root)) {
            if (Why why = annotationFault(element, false); !why.isEmpty())
                return why;
        }
        return {};
    }
    if (root.tagName() != u"m:changeAnnotations"_s)
        return u"The request's root is %1, not m:changeAnnotations."_s.arg(root.tagName());
    // The tag create leads to m:createAnnotations, which must be the root's one child, so a
    // request cannot mix operations.
    const QString list = u"m:"_s + tag + u"Annotations"_s;
    if (Why why = orderFault(root, { list }, { list }); !why.isEmpty())
        return why;
    for (const QDomElement &element : childElements(root.firstChildElement(list))) {
        // An annotation to be deleted is named by its attributes alone; the other changes send it
        // in full.
        if (Why why = annotationFault(element, tag != u"delete"_s); !why.isEmpty())
            return why;
    }
    return {};
}

// The caller's query items of each route; the standard ones come on top of them.
Why callerItemsFault(const QString &route, const RecordedRequest &request)
{
    // "via" the stand-in puts into the addresses it redirects to
    static const QSet<QString> standard { u"av"_s, u"id"_s, u"cv"_s, u"l"_s, u"ins"_s, u"osv"_s,
        u"via"_s };
    // Stays empty for a route not named below, which then takes the standard items and nothing
    // else. A new caller's item has to be added here, or the call is refused before its body is
    // read.
    QStringList allowed;
    if (route == u"documents/get"_s)
        allowed = { u"revision"_s, u"since"_s, u"excludeReferences"_s };
    else if (route.startsWith(u"annotations/"_s))
        allowed = { u"methodTag"_s };
    else if (route == u"members/information"_s)
        allowed = { u"lastRunVersion"_s };
    else if (route == u"files/create"_s)
        allowed = { u"document_id"_s, u"group_id"_s, u"sha1_hash"_s, u"file_length"_s };
    else if (route == u"files/upload"_s)
        allowed = { u"sha1_hash"_s, u"file_length"_s };
    else if (route == u"files/download"_s)
        return {}; // the address the service gave, with whatever query it has
    for (const auto &item : request.queryItems) {
        if (!standard.contains(item.first) && !allowed.contains(item.first))
            return u"The call takes no query item %1."_s.arg(item.first);
    }
    return {};
}

// Applies to each route, file downloads included, since fault() calls it before it looks at the
// route.
Why standardItemsFault(const RecordedRequest &request)
{
    const QList<QPair<QString, QString>> fixed { { u"av"_s, u"1.0"_s },
        { u"id"_s, u"QuilleryDesktop"_s } };
    for (const auto &[name, value] : fixed) {
        int count = 0;
        // The count matters as well as the value: queryValue() returns the last one, so a repeated
        // item with a right last value would otherwise pass.
        if (queryValue(request, name, &count) != value || count != 1)
            return u"The query item %1 is %2, once."_s.arg(name, value);
    }
    // Their values vary between machines and builds, so it is just their presence, once each, that
    // is checked here.
    for (const QString &name : { u"cv"_s, u"l"_s, u"ins"_s, u"osv"_s }) {
        int count = 0;
        queryValue(request, name, &count);
        if (count != 1)
            return u"The query item %1 comes once."_s.arg(name);
    }
    // "en-US" passes and "en_US", the form QLocale::name() gives, does not.
    if (queryValue(request, u"l"_s).contains(u'_'))
        return u"The locale is named with a hyphen: %1"_s.arg(queryValue(request, u"l"_s));
    const QByteArray agent = request.header("User-Agent");
    if (agent.isEmpty() || !agent.contains('/'))
        return u"The User-Agent names the program and its version."_s;
    return {};
}

// The headers that go with a body: either a request document, sent as XML, or the content of a
// file, whose type has to agree with the name in its Content-Disposition.
Why bodyHeadersFault(const RecordedRequest &request, bool fileBody)
{
    const QByteArray length = request.header("Content-Length");
    // A chunked body has no Content-Length, and its size is not compared. Otherwise the header is
    // required even for an empty body, since a missing one reads as empty and not as "0".
    if (!request.hasHeader("Transfer-Encoding")
        && length != QByteArray::number(request.body.size()))
        return u"Content-Length is the body's length."_s;
    const QByteArray type = request.header("Content-Type");
    const QByteArray disposition = request.header("Content-Disposition");
    if (!fileBody) {
        // The whole value is compared, so a charset parameter after application/xml is refused.
        if (type != "application/xml")
            return u"A body of the API goes as application/xml, not %1."_s.arg(
                QString::fromLatin1(type));
        if (!disposition.isEmpty())
            return u"Only a file's content goes with a Content-Disposition."_s;
        return {};
    }
    // The name must be in quotes, must not be empty and may hold neither a quote nor a line break.
    static const QRegularExpression attachment(u"^attachment; filename=\"([^\"\r\n]+)\"$"_s);
    const QRegularExpressionMatch match = attachment.match(QString::fromUtf8(disposition));
    if (!match.hasMatch())
        return u"A file's content goes with Content-Disposition: attachment; filename=\"...\"."_s;
    const QString name = match.captured(1);
    // The type follows from the suffix in either letter case: "a.PDF" goes as application/pdf,
    // while "a.docx" does not end in ".doc" and goes as application/octet-stream.
    const QByteArray expected = name.endsWith(u".pdf"_s, Qt::CaseInsensitive) ? "application/pdf"
        : name.endsWith(u".doc"_s, Qt::CaseInsensitive)                       ? "application/msword"
                                                        : "application/octet-stream";
    if (type != expected)
        return u"A file named %1 goes as %2, not %3."_s.arg(
            name, QString::fromLatin1(expected), QString::fromLatin1(type));
    return {};
}

// A request document: sent as POST with its body's headers, in the API's namespace; read into
// body without its namespaces.
Why requestDocumentFault(const RecordedRequest &request, QDomDocument *body)
{
    if (request.method != "POST")
        return u"A request document goes as POST."_s;
    // The headers are checked before the XML is parsed, so body stays empty after a refusal here
    // and is to be used just when the result is empty.
    if (Why why = bodyHeadersFault(request, false); !why.isEmpty())
        return why;
    return namespaceFault(request.body, body);
}

// A create comes in two forms: with a hash and length in the query it links content by its hash,
// without them it brings the content itself. An upload has both the hash and the content, and an
// unlink is an ordinary request document.
Why filesFault(const QString &method, const RecordedRequest &request)
{
    const QString hash = queryValue(request, u"sha1_hash"_s);
    // One of the two items is enough to take the call as one by hash. The checks further down then
    // refuse it for the missing other, instead of treating it as a call that carries content.
    const bool byHash = !queryValue(request, u"sha1_hash"_s).isNull()
        || !queryValue(request, u"file_length"_s).isNull();
    if (method == u"create"_s) {
        for (const QString &name : { u"document_id"_s, u"group_id"_s }) {
            int count = 0;
            if (!isDecimal(queryValue(request, name, &count)) || count != 1)
                return u"%1 is a decimal number, once."_s.arg(name);
        }
        // Just document_id may not be 0; a group_id of 0 passes.
        if (queryValue(request, u"document_id"_s) == u"0"_s)
            return u"Nothing the service holds has the id 0."_s;
        if (!byHash) {
            // the content the service asked for, in the verb its FILENOTFOUND named
            if (request.method != "PUT")
                return u"Content goes as the service asked for it: PUT."_s;
            return bodyHeadersFault(request, true);
        }
    }
    if (method == u"create"_s || method == u"upload"_s) {
        if (!isSha1(hash))
            return u"sha1_hash is the content's SHA-1 in lower case: %1"_s.arg(hash);
        if (!isDecimal(queryValue(request, u"file_length"_s))
            || queryValue(request, u"file_length"_s) == u"0"_s)
            return u"file_length is the content's length."_s;
        if (request.method != "POST")
            return u"A file named by its hash goes as POST."_s;
        if (method == u"create"_s) {
            // The body is the literal text POST, four bytes, yet it goes with the headers of a
            // request document: application/xml and a Content-Length of 4. It is not parsed as
            // XML.
            if (request.body != "POST")
                return u"A link by hash carries the body POST."_s;
            return bodyHeadersFault(request, false);
        }
        // In an upload the content is in the body, so the length announced can be compared with
        // what arrived. A link by hash has no content to compare with.
        if (queryValue(request, u"file_length"_s) != QString::number(request.body.size()))
            return u"file_length is the content's length."_s;
        return bodyHeadersFault(request, true);
    }
    if (method == u"unlink"_s) {
        QDomDocument body;
        if (Why why = requestDocumentFault(request, &body); !why.isEmpty())
            return why;
        return documentsFault(body.documentElement(), u"m:unlinkFiles"_s, DocumentUse::FilesUnlink);
    }
    return {};
}

} // namespace

// The route has the form "object/operation", such as "documents/get". The query is checked first,
// for every route, and the branches below may rely on it; the branches for downloads, files and
// calls without a body return before a body is parsed.
QString StrictRequests::fault(const QString &route, const RecordedRequest &request)
{
    if (Why why = standardItemsFault(request); !why.isEmpty())
        return why;
    if (Why why = callerItemsFault(route, request); !why.isEmpty())
        return why;
    const QString object = route.section(u'/', 0, 0);
    const QString method = route.section(u'/', 1);
    // Has to come before the branch for files, whose rules for hashes and request documents do not
    // fit a download.
    if (route == u"files/download"_s)
        return request.body.isEmpty() ? Why() : u"A download carries no body."_s;
    if (object == u"files"_s)
        return filesFault(method, request);

    // The last part of the path without its suffix: a path ending in "/change.xml" gives "change".
    // The annotation checks need it because several operations share one file.
    QString path = request.path.section(u'/', -1);
    path.chop(4); // ".xml"
    if (object == u"annotations"_s) {
        static const QHash<QString, QString> paths { { u"getIds"_s, u"get"_s },
            { u"get"_s, u"get"_s }, { u"create"_s, u"change"_s }, { u"update"_s, u"change"_s },
            { u"delete"_s, u"change"_s } };
        if (queryValue(request, u"methodTag"_s).isEmpty())
            return u"An annotations call names its operation in methodTag."_s;
        // The operation comes from the route and the file from the path, so both have to agree:
        // update belongs to change.xml, getIds to get.xml. An operation not in the table has an
        // empty file name and is refused.
        if (paths.value(method) != path)
            return u"The methodTag %1 goes to %2.xml."_s.arg(method, paths.value(method));
    }
    // annotations/getIds is here although it goes to the same file as annotations/get, which does
    // send a body.
    const bool bodiless = route == u"documents/get"_s || route == u"groups/get"_s
        || route == u"members/information"_s || route == u"annotations/getIds"_s;
    if (bodiless) {
        if (request.method != "GET" || !request.body.isEmpty())
            return u"The call goes as GET without a body."_s;
        if (route == u"documents/get"_s) {
            if (queryValue(request, u"excludeReferences"_s) != u"1"_s)
                return u"A listing goes with excludeReferences=1."_s;
            // Both are optional: a listing with neither is accepted, and one with both is refused.
            const bool revision = !queryValue(request, u"revision"_s).isNull();
            const bool since = !queryValue(request, u"since"_s).isNull();
            if (revision && since)
                return u"A listing goes from a revision or from a time, not both."_s;
            if (since && !isDecimal(queryValue(request, u"since"_s)))
                return u"since is a decimal number."_s;
        }
        return {};
    }
    QDomDocument body;
    if (Why why = requestDocumentFault(request, &body); !why.isEmpty())
        return why;
    const QDomElement root = body.documentElement();
    if (object == u"documents"_s) {
        if (method == u"create"_s)
            return documentsFault(root, u"m:createDocuments"_s, DocumentUse::Create);
        if (method == u"update"_s)
            return documentsFault(root, u"m:updateDocuments"_s, DocumentUse::Update);
        if (method == u"unlink"_s)
            return documentsFault(root, u"m:unlinkDocuments"_s, DocumentUse::Unlink);
        if (method == u"lookup"_s)
            return documentsFault(root, u"m:lookupDocuments"_s, DocumentUse::Lookup);
        // An operation on documents without rules of its own passes once its headers, well-formed
        // XML and namespace have been checked.
        return {};
    }
    if (object == u"groups"_s)
        return groupsFault(root, method);
    // The arguments are the file's name and then the operation, in the order annotationsFault()
    // takes them; swapped, a create would look for the list m:changeAnnotations.
    if (object == u"annotations"_s)
        return annotationsFault(path, method, root);
    return {};
}
