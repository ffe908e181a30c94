/* The synchronisation state of an account's library. A status field holds the name of the
   sync status: 0 Unchanged, 1 Created, 2 Modified, 3 Removed. Statements are separated by one
   empty line and hold none themselves. */
CREATE TABLE RemoteDocuments (
    documentId INTEGER,
    remoteId INTEGER, /* NULL or 0 for a document never sent */
    groupId INTEGER NOT NULL,
    status VARCHAR NOT NULL,
    PRIMARY KEY (documentId, remoteId)
)

CREATE INDEX RemoteDocuments_DocumentIdIndex ON RemoteDocuments (documentId)

CREATE INDEX RemoteDocuments_RemoteIdIndex ON RemoteDocuments (remoteId)

/* groupType: 0 Personal, 1 Shared */
CREATE TABLE Groups (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    remoteId INTEGER,
    name VARCHAR,
    groupType VARCHAR NOT NULL,
    status VARCHAR NOT NULL,
    access VARCHAR NOT NULL,
    syncPolicy VARCHAR NOT NULL,
    downloadFilesPolicy INTEGER NOT NULL,
    uploadFilesPolicy INTEGER NOT NULL, /* replaced by syncPolicy */
    publicUrl VARCHAR,
    isOwner BOOL NOT NULL,
    isReadOnly BOOLEAN NOT NULL,
    isPrivate BOOLEAN NOT NULL,
    iconName VARCHAR NULL
)

CREATE TABLE RemoteFolders (
    folderId INTEGER PRIMARY KEY,
    remoteId INTEGER,
    parentRemoteId INTEGER, /* no longer used */
    groupId INTEGER,
    status VARCHAR NOT NULL,
    version INTEGER NOT NULL
)

CREATE TABLE DocumentDetailsBase (
    documentId INTEGER NOT NULL,
    fieldId INTEGER NOT NULL,
    originalValue VARCHAR,
    conflictValue VARCHAR,
    PRIMARY KEY (documentId, fieldId)
)

CREATE INDEX DocumentDetailsBase_DocumentIdIndex ON DocumentDetailsBase (documentId)

CREATE TABLE DocumentFields (
    fieldId INTEGER PRIMARY KEY AUTOINCREMENT,
    name VARCHAR NOT NULL
)

CREATE TABLE DocumentVersion (
    documentId INTEGER PRIMARY KEY,
    version VARCHAR
)

CREATE TABLE RemoteFileHighlights (
    uuid CHAR[38] PRIMARY KEY,
    status VARCHAR NOT NULL,
    revision INTEGER NOT NULL
)

CREATE TABLE RemoteFileNotes (
    uuid CHAR[38] PRIMARY KEY,
    status VARCHAR NOT NULL,
    revision INTEGER NOT NULL
)

CREATE TABLE DocumentFoldersBase (
    documentId INTEGER NOT NULL,
    folderId INTEGER NOT NULL,
    PRIMARY KEY (documentId, folderId)
)

CREATE INDEX DocumentFoldersBase_DocumentIdIndex ON DocumentFoldersBase (documentId)

CREATE TABLE Resources (
    id VARCHAR PRIMARY KEY,
    type VARCHAR NOT NULL,
    iconData BLOB
)

CREATE TABLE CanonicalDocuments (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    uuid VARCHAR NOT NULL UNIQUE,
    catalogUrl VARCHAR,
    downloadUrl VARCHAR,
    lastModified INTEGER NOT NULL
)

CREATE TABLE DocumentCanonicalIds (
    documentId INTEGER PRIMARY KEY,
    canonicalId INTEGER NOT NULL,
    timestamp INTEGER NOT NULL
)

CREATE INDEX DocumentCanonicalIds_CanonicalIdIndex ON DocumentCanonicalIds (canonicalId)

/* Uploads sent whose answer never came: the server may hold the file (documentId: the server's
   id of the document) */
CREATE TABLE UnansweredUploads (
    documentId INTEGER NOT NULL,
    hash CHAR[40] NOT NULL,
    PRIMARY KEY (documentId, hash)
)

/* The UUIDs of groups made here that the server has given no id yet: a creation whose answer
   was lost is known by it in the next listing, also after a restart */
CREATE TABLE CreatedGroupUuids (
    groupId INTEGER PRIMARY KEY,
    uuid VARCHAR NOT NULL
)

/* Shared groups changed here in other ways than their name, the name not changed since: a
   listing gives them the server's name */
CREATE TABLE GroupsNamedByServer (
    groupId INTEGER PRIMARY KEY
)

/* Groups the server froze: nothing of them is sent, also by a run after a restart that sends
   before it lists the groups, until a listing says they are no longer frozen */
CREATE TABLE FrozenGroups (
    groupId INTEGER PRIMARY KEY
)

/* Folders made here whose creation was sent and not answered: the server may hold one the user
   has removed since, found by its UUID in the next listing (also after a restart) and removed
   there too */
CREATE TABLE UnansweredFolderCreations (
    uuid VARCHAR PRIMARY KEY,
    folderId INTEGER NOT NULL,
    groupId INTEGER NOT NULL
)

/* Annotations whose create was sent and not answered: the server may hold one the user has
   removed since, whose removal is then sent too, also after a restart */
CREATE TABLE UnansweredAnnotationCreations (
    uuid VARCHAR PRIMARY KEY
)

/* Documents made here whose creation was sent and not answered (groupId: the local id of their
   group): the server may hold one the user has removed since, which the next listing shows and
   which is then removed there too, also after a restart */
CREATE TABLE UnansweredDocumentCreations (
    uuid VARCHAR PRIMARY KEY,
    groupId INTEGER NOT NULL
)
