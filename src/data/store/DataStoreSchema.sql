-- Library database of one account: the tables of this library. The libraries below it keep
-- the tables they write in schema files of their own, which run first. Statements are
-- separated by one empty line; the loader runs all files in order inside one transaction on a
-- file without tables. The per-field columns of Documents are added at every opening.
CREATE TABLE Documents (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    uuid VARCHAR NOT NULL UNIQUE
)

-- People of a document, one row per person and role; ascending ids keep the list order.
CREATE TABLE DocumentContributors (
    id INTEGER PRIMARY KEY,
    documentId INTEGER NOT NULL,
    contribution VARCHAR NOT NULL,
    firstNames VARCHAR,
    lastName VARCHAR NOT NULL
)

CREATE INDEX IF NOT EXISTS DocumentContributors_DocumentIdIndex ON DocumentContributors (documentId)

CREATE TABLE DocumentFiles (
    documentId INTEGER NOT NULL,
    hash CHAR[40] NOT NULL,
    remoteUrl VARCHAR NOT NULL,
    unlinked BOOLEAN NOT NULL,
    downloadRestricted BOOLEAN NOT NULL DEFAULT 0
)

CREATE INDEX DocumentFiles_DocumentIdIndex ON DocumentFiles (documentId)

CREATE INDEX DocumentFiles_HashIndex ON DocumentFiles (hash)

CREATE TABLE Files (
    hash CHAR[40] PRIMARY KEY,
    localUrl VARCHAR NOT NULL
)

CREATE TABLE DocumentFolders (
    documentId INTEGER NOT NULL,
    folderId INTEGER NOT NULL,
    PRIMARY KEY(documentId, folderId)
)

CREATE TABLE DocumentKeywords (
    documentId INTEGER NOT NULL,
    keyword VARCHAR NOT NULL,
    PRIMARY KEY(documentId, keyword)
)

CREATE TABLE DocumentReferences (
    documentId INTEGER NOT NULL,
    referencedDocumentId INTEGER NOT NULL,
    PRIMARY KEY(documentId, referencedDocumentId)
)

CREATE INDEX DocumentReferences_DocumentIdIndex ON DocumentReferences (documentId)

CREATE INDEX DocumentReferences_ReferencedDocumentIdIndex
    ON DocumentReferences (referencedDocumentId)

CREATE TABLE DocumentTags (
    documentId INTEGER NOT NULL,
    tag VARCHAR NOT NULL,
    PRIMARY KEY(documentId, tag)
)

CREATE TABLE DocumentUrls (
    documentId INTEGER NOT NULL,
    position INTEGER NOT NULL,
    url VARCHAR NOT NULL,
    PRIMARY KEY(documentId, position)
)

-- uuid is null only for folders synchronised without one.
CREATE TABLE Folders (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    uuid VARCHAR UNIQUE NULL,
    name VARCHAR NOT NULL,
    parentId INTEGER NULL,
    access VARCHAR NOT NULL,
    syncPolicy VARCHAR NOT NULL,
    downloadFilesPolicy INTEGER NOT NULL,
    uploadFilesPolicy INTEGER NOT NULL,
    publicUrl VARCHAR,
    description VARCHAR,
    creatorName VARCHAR,
    creatorProfileUrl VARCHAR
)

CREATE VIEW FileReferenceCountsView AS SELECT hash, COUNT(hash) AS referenceCount FROM DocumentFiles GROUP BY hash

CREATE TABLE ZoteroLastSync (
    time INTEGER NOT NULL
)

CREATE TABLE DocumentZotero (
    documentId INTEGER PRIMARY KEY,
    zoteroID INTEGER NOT NULL,
    lastSyncTime INTEGER NOT NULL
)

CREATE TABLE Stats (
    Action CHAR(50) NOT NULL PRIMARY KEY,
    Counter INTEGER NOT NULL
)

CREATE TABLE NotDuplicates (
    uuid1 CHAR[64] NOT NULL,
    uuid2 CHAR[64] NOT NULL,
    PRIMARY KEY (uuid1, uuid2)
)

CREATE TABLE HtmlLocalStorage (
    origin VARCHAR NOT NULL,
    key VARCHAR NOT NULL,
    value VARCHAR NULL,
    PRIMARY KEY (origin, key)
)

CREATE TABLE ImportHistory (
    path VARCHAR NOT NULL PRIMARY KEY,
    importCount INTEGER NOT NULL,
    ignore BOOLEAN NOT NULL
)

-- Stays empty: tokens live in Settings.
CREATE TABLE OAuth1AccessTokens (
    token VARCHAR NOT NULL,
    tokenSecret VARCHAR NOT NULL
)
