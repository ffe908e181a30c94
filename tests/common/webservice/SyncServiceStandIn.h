#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>

class WebServiceStandIn;

// A stateful XML API service on a web-service stand-in, for synchronising real clients against
// it: documents with revision tokens and versions, groups with folders, files by content hash,
// annotations with revisions, and the member information, kept apart per account. Requests are
// told apart by their Basic credentials (e-mail and password hash); wrong ones are answered with
// a 401 challenge, and so are requests without any unless an account takes them (a client sends
// its credentials over https only). Faults can be set per route for the next calls, and the admin
// operations below change the server as another client would: every change shows in the next
// listing from an older token. Routes run on the stand-in's thread and the admin operations on
// any thread; the state is locked. The routes keep the state alive, so this object may go first.
//
// Routes ("<object>/<method>", as faults name them):
//   documents/get      ?revision=<token>, ?since=<seconds> or neither: every document of the
//                      account, those changed after the token (or time) in full, the others by id
//                      only, and "m:revision", the token of now. An unreadable token lists all.
//   documents/create   new ids and version 1, echoing each document in full; a UUID that the
//                      account already holds (or that the request repeats) refuses the request
//                      with UUIDCLASH naming the UUIDs, and nothing is created. Folder ids the
//                      group lacks are dropped; an unknown group refuses with COMMANDFAILED.
//   documents/update   a document sent with another version than the server's refuses the request
//                      with OUTOFDATE naming the ids (one sent without a version is not checked);
//                      otherwise each is replaced, its version raised and echoed. Ids the server
//                      does not hold are left out of the answer. A document's files are the
//                      links that files/create made: the m:files a client sends are not read.
//   documents/unlink   removes the documents and their annotations, answering with those it
//                      removed: ids it does not hold are left out
//   documents/lookup   "quillery-id" URNs: the account's documents of those ids, in full
//   groups/get|create|update|unlink|clear, members/information
//                      groups with their folders; a folder or group UUID the account holds
//                      already gives UUIDCLASH, a folder update of another version OUTOFDATE;
//                      unlinking unknown groups is confirmed; clear empties the personal library
//   files/create       links content to one of the account's documents by sha1_hash
//                      (FILENOTFOUND with m:requestUpload "PUT" when the content is missing) or
//                      stores the body sent and links it; linking shows in the next listing
//   files/upload       stores the body when it matches sha1_hash, else INVALIDCOMMAND
//   files/unlink       unlinks files from documents, answering with the links it removed: one
//                      the document does not have (or a document it does not hold) is left out
//   files/download     GET /files/<hash>: content linked to one of the account's documents,
//                      sent in chunks without a Content-Length, as a server streams a file
//   annotations/getIds|get|create|update|delete
//                      by uuid, each with a revision that an update raises; a sticky note sent
//                      with another revision is refused with OUTOFDATE, a known uuid on create
//                      with UUIDCLASH naming it; a delete answers with those it removed, and an
//                      update with those it holds
class SyncServiceStandIn final
{
public:
    enum class FaultKind {
        // The status and an error document (of errorType with message, when given) after
        // delayMs; nothing is changed.
        Status,
        Drop, // the connection closes before the request is handled; nothing is changed
        CutBody, // the request is handled, then half of the answer's body is sent
        ApplyThenDrop, // the request is handled, then the connection closes without an answer
        // The request is handled, and its answer starts after delayMs and goes out trickleBytes
        // at a time, 50 ms apart: a client can be stopped while it waits or reads.
        Slow,
        // The request is handled, then answered with the status and an error document as Status
        // sends it, as a server failing after its change was stored.
        ApplyThenStatus,
        // Nothing is changed; a 200 answer holds an HTML page, as a network's login page or a
        // proxy gives.
        Page,
        // Nothing is changed; the answer redirects with the status (301, 302, 303, 307) to the
        // same call one folder further down ("/api/documents/v2/get.xml"), which the service
        // handles as a call of its own.
        Redirect,
        // The status with an empty body, as a proxy or a server's front gives it; a 429 or 503
        // with "Retry-After: 1". Nothing is changed.
        BareStatus,
    };
    struct Fault
    {
        FaultKind kind = FaultKind::Status;
        int status = 503;
        int delayMs = 0;
        int trickleBytes = 0; // 0: the whole answer at once
        QByteArray errorType {}; // the error document's m:type ("OVERQUOTA"); none when empty
        QString message {}; // its m:message; none when empty
    };

    // Routes the service on service.
    explicit SyncServiceStandIn(WebServiceStandIn *service);
    ~SyncServiceStandIn();

    void addAccount(const QString &email, const QString &passwordHash);
    // Requests without credentials are this account's; an empty email refuses them again.
    void acceptWithoutCredentials(const QString &email);

    // The next calls of route ("documents/create") answer with fault; email limits it to one
    // account's calls. Faults of one route are used up in the order set. The network library
    // sends a request again at once when its connection closes before any answer: that resend
    // of a dropped request is dropped too and not counted as a call, unless resends are handled.
    void failNext(const QString &route, int calls, const Fault &fault, const QString &email = {});
    void clearFaults();
    // Calls of the route handled or failed so far, after their credentials were accepted.
    int callCount(const QString &route) const;

    // Forms of answer that the service's API leaves open. A UUIDCLASH names the clashing UUIDs
    // in "m:uuids" unless this is off: the API's error documents have no element for them, so
    // a service may name none; off, an OUTOFDATE of documents names no documents either. On by
    // default.
    void setClashesNameUuids(bool named);
    // Files are named by a path on the service ("/files/<hash>") instead of a full address.
    // Off by default.
    void setRelativeFileUris(bool relative);
    // Listed folders name their parent by its UUID ("m:parentUuid") instead of its id. Off by
    // default.
    void setParentsNamedByUuid(bool byUuid);
    // The answer to a group creation or update holds only the folders it made or changed, not
    // all of the group's. Off by default.
    void setAnswersNameChangedFoldersOnly(bool changedOnly);
    // Answers hold their lists of records in the other order (the token of a listing before
    // its documents), an element and an attribute the client does not know in every element
    // that holds others (a record's values, such as a document's authors, stay as they are),
    // and are indented. Error documents too. Off by default.
    void setAnswersReshaped(bool reshaped);
    // Answers write every UUID in capitals (the client's braces kept as they are), as a
    // service may: a UUID's case means nothing. Error documents too. Off by default.
    void setUuidsInCapitals(bool capitals);
    // Answers written as a service of another make may write them, the records the same:
    // declared in UTF-8, ISO-8859-1 or UTF-16 with its byte order mark by turns, every character
    // beyond ASCII as a reference, text holding markup in CDATA sections, attributes in the
    // reverse order of their names and quoted with apostrophes, empty elements open and closed,
    // indented between elements, a record's values in the reverse order, an element of another
    // namespace in the root and every record, ids and folder versions padded with zeros or signed
    // and a note's times in another zone with milliseconds, on lines of their own, empty lists
    // (of documents, groups, folders, files, tags, keywords) left out, and a document's flags as
    // "1" and "0". Error documents too. Off by default.
    void setAnswersWrittenOtherwise(bool otherwise);
    // Answers framed as a server of another make may frame them, by turns: in chunks, closing the
    // connection, gzipped where the request offers it, with header names in lower case, without
    // a Content-Type after a "100 Continue"; a redirect's address has a query. Off by default.
    void setAnswersFramedOtherwise(bool otherwise);
    // The network library's resend of a dropped request is handled as a call of its own, as by
    // a server that knows nothing of the connection before: a change made before its answer was
    // lost is then made a second time, and the resend answered. Off by default.
    void setResendsHandled(bool handled);
    // Requests are taken only as the API describes them (StrictRequests): a standard query item,
    // a body header, a verb, an element, an attribute or a value in another name, order or form
    // is refused with 400 and an INVALIDCOMMAND naming it, as a service of another make may.
    // Off by default.
    void setRequestsChecked(bool strict);

    // Documents. entry: {"type": ..., "fields": {"TitleField": ..., ...}} as
    // XmlApiDocumentsStandIn::documentXml reads it; a UUID is made when the fields name none.
    // Returns the new id, 0 when the account or the group is unknown.
    quint64 addDocument(const QString &email, const QJsonObject &entry, quint64 groupId = 0,
        const QList<quint64> &folderIds = {});
    // A document element as the client sends it (its m:id, m:version and m:files are ignored).
    quint64 addDocumentXml(const QString &email, const QByteArray &documentElement);
    // Sets the fields given, removing those given as null; the version rises.
    bool editDocument(const QString &email, quint64 id, const QJsonObject &fields);
    bool setDocumentFolders(const QString &email, quint64 id, const QList<quint64> &folderIds);
    bool removeDocument(const QString &email, quint64 id);
    // A new version without another change, as if some other client had saved it unchanged.
    bool bumpDocumentVersion(const QString &email, quint64 id);

    // Groups and folders. A UUID is made when none is given; 0 for unknown accounts or groups.
    quint64 addGroup(const QString &email, const QString &name, const QString &uuid = {});
    bool renameGroup(const QString &email, quint64 groupId, const QString &name);
    bool removeGroup(const QString &email, quint64 groupId);
    // A group the account may only read is listed to it as a member's, not as the owner's.
    bool setGroupReadOnly(const QString &email, quint64 groupId, bool readOnly);
    // A frozen group (0: the personal library) is listed with the status FROZEN.
    bool setGroupFrozen(const QString &email, quint64 groupId, bool frozen);
    quint64 addFolder(const QString &email, quint64 groupId, const QString &name,
        quint64 parentId = 0, const QString &uuid = {});
    // Renames the folder and raises its version.
    bool renameFolder(const QString &email, quint64 folderId, const QString &name);
    // Removes the folder with its subfolders and their links to documents.
    bool removeFolder(const QString &email, quint64 folderId);

    // Files: content is kept by its SHA-1 for every account.
    QString addFileContent(const QByteArray &content, const QString &fileName);
    QByteArray fileContent(const QString &hash) const;
    bool linkFile(const QString &email, quint64 documentId, const QString &hash);
    bool unlinkFile(const QString &email, quint64 documentId, const QString &hash);

    // Annotations. element: an "m:highlight" or "m:stickynote" as the client writes it, with
    // m:uuid, m:document and m:group; it gets revision 1.
    bool addAnnotation(const QString &email, const QByteArray &element);
    // Replaces a sticky note's text and raises its revision.
    bool editStickyNote(const QString &email, const QString &uuid, const QString &note);
    bool removeAnnotation(const QString &email, const QString &uuid);

    // What members/information holds inside its root; by default a shared-collection limit.
    void setInformation(const QString &email, const QByteArray &inner);

    // The account's state for comparisons: {"revision", "documents": [{"id", "uuid", "group",
    // "folders", "version", "files", "attributes", "fields": {tag without "m:": text, or the
    // element's XML when it has elements}}], "groups": [{"id", "name", "uuid", "folders": [{"id",
    // "uuid", "name", "parent", "version", "description"}]}], "annotations": [{"uuid", "type",
    // "document", "group", "revision", "note"}]}, each list in id (uuid) order. Empty for unknown
    // accounts.
    QJsonObject state(const QString &email) const;

    struct State;

private:
    std::shared_ptr<State> m_state;
};
