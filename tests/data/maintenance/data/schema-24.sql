-- A library database of schema version 24, stamped in the marks of its time.
-- Written for the upgrade tests: one statement per paragraph.
CREATE TABLE Documents (id INTEGER PRIMARY KEY AUTOINCREMENT, uuid VARCHAR NOT NULL UNIQUE, confirmed INT, read INT, title VARCHAR, abstract VARCHAR, note VARCHAR, added DATETIME, modified DATETIME);

CREATE TABLE DocumentContributors (id INTEGER PRIMARY KEY, documentId INTEGER NOT NULL, contribution VARCHAR NOT NULL, firstNames VARCHAR, lastName VARCHAR NOT NULL);

CREATE INDEX DocumentContributors_DocumentIdIndex ON DocumentContributors (documentId);

CREATE TABLE DocumentFolders (documentId INTEGER NOT NULL, folderId INTEGER NOT NULL, PRIMARY KEY(documentId, folderId));

CREATE TABLE DocumentKeywords (documentId INTEGER NOT NULL, keyword VARCHAR NOT NULL, PRIMARY KEY(documentId, keyword));

CREATE TABLE DocumentTags (documentId INTEGER NOT NULL, tag VARCHAR NOT NULL, PRIMARY KEY(documentId, tag));

CREATE TABLE DocumentReferences (documentId INTEGER NOT NULL, referencedDocumentId INTEGER NOT NULL, PRIMARY KEY(documentId, referencedDocumentId));

CREATE INDEX DocumentReferences_DocumentIdIndex ON DocumentReferences (documentId);

CREATE INDEX DocumentReferences_ReferencedDocumentIdIndex ON DocumentReferences (referencedDocumentId);

CREATE TABLE DocumentUrls (documentId INTEGER NOT NULL, url VARCHAR NOT NULL);

CREATE TABLE Files (hash CHAR[40] PRIMARY KEY, localUrl VARCHAR NOT NULL);

CREATE TABLE DocumentFiles (documentId INTEGER NOT NULL, hash CHAR[40] NOT NULL, remoteUrl VARCHAR NOT NULL, unlinked BOOLEAN NOT NULL);

CREATE VIEW FileReferenceCountsView AS SELECT hash, COUNT(hash) AS referenceCount FROM DocumentFiles GROUP BY hash;

CREATE TABLE Folders (id INTEGER PRIMARY KEY AUTOINCREMENT, name VARCHAR NOT NULL, parentId INTEGER NULL, access VARCHAR NOT NULL, syncPolicy VARCHAR NOT NULL, downloadFilesPolicy INTEGER NOT NULL, uploadFilesPolicy INTEGER NOT NULL, publicUrl VARCHAR, description VARCHAR, creatorName VARCHAR, creatorProfileUrl VARCHAR);

CREATE TABLE Groups (id INTEGER PRIMARY KEY AUTOINCREMENT, remoteId INTEGER, name VARCHAR, groupType VARCHAR NOT NULL, status VARCHAR NOT NULL, access VARCHAR NOT NULL, syncPolicy VARCHAR NOT NULL, downloadFilesPolicy INTEGER NOT NULL, uploadFilesPolicy INTEGER NOT NULL, publicUrl VARCHAR);

CREATE TABLE RemoteDocuments (documentId INTEGER, remoteId INTEGER, groupId INTEGER NOT NULL, status VARCHAR NOT NULL, PRIMARY KEY(documentId,remoteId));

CREATE INDEX RemoteDocuments_DocumentIdIndex ON RemoteDocuments(documentId);

CREATE INDEX RemoteDocuments_RemoteIdIndex ON RemoteDocuments(remoteId);

CREATE TABLE RemoteFolders (folderId INTEGER PRIMARY KEY, remoteId INTEGER, groupId INTEGER, status VARCHAR NOT NULL);

CREATE TABLE GroupMembers (groupId INTEGER NOT NULL,memberId INTEGER NOT NULL,memberType CHAR[30] NOT NULL,message VARCHAR NOT NULL);

CREATE TABLE Members (id INTEGER PRIMARY KEY, name VARCHAR);

CREATE TABLE ZoteroLastSync (time DATETIME NOT NULL);

CREATE TABLE DocumentZotero (documentId INTEGER PRIMARY KEY,zoteroID INTEGER NOT NULL,lastSync DATETIME NOT NULL);

INSERT INTO Documents (id, uuid, confirmed, read, title, abstract, note, added, modified) VALUES (1, '{11111111-1111-1111-1111-111111111111}', 'true', NULL, 'First	paper', 'Bellhere', 'a&nbsp;b', '2010-05-04 12:00:00', '2010-05-04 12:00:00');

INSERT INTO Documents (id, uuid, confirmed, read, title, abstract, note, added, modified) VALUES (2, '{22222222-2222-2222-2222-222222222222}', 'false', 'false', 'Second paper', NULL, '', '2010-05-04 12:00:00', '2010-05-04 12:00:00');

INSERT INTO DocumentContributors VALUES (1, 1, 'DocumentAuthor', 'Ada', 'Lovelace'), (2, 1, 'DocumentEditor', 'Charles', 'Babbage'), (3, 2, 'DocumentTranslator', 'Mary', 'Shelley');

INSERT INTO DocumentTags VALUES (1, 'engines'), (99, 'orphan');

INSERT INTO DocumentKeywords VALUES (2, 'novel');

INSERT INTO Folders (id, name, parentId, access, syncPolicy, downloadFilesPolicy, uploadFilesPolicy) VALUES (1, 'Zotero', 0, 'PrivateAccess', 'SyncAllFiles', 'true', 'true'), (2, 'Reading', 1, 'PrivateAccess', 'SyncFilesInSelectedCollections', 'false', 'false');

INSERT INTO DocumentFolders VALUES (1, 1), (2, 2);

INSERT INTO Groups (id, remoteId, name, groupType, status, access, syncPolicy, downloadFilesPolicy, uploadFilesPolicy) VALUES (1, 0, 'Library', 'PersonalGroupType', 'ObjectUnchanged', 'PrivateAccess', 'SyncAllFiles', 'true', 'true');

INSERT INTO RemoteDocuments (documentId, remoteId, groupId, status) VALUES (1, 501, 0, 'ObjectUnchanged'), (2, 0, 0, 'ObjectModified');

INSERT INTO RemoteFolders (folderId, remoteId, groupId, status) VALUES (1, 7, 0, 'ObjectUnchanged');

INSERT INTO DocumentUrls VALUES (1, 'http://example.com/a'), (1, 'http://example.com/b'), (2, 'http://example.com/c'), (1, 'http://example.com/d');

INSERT INTO Files VALUES ('aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa', 'file:///home/ada/paper#1.pdf'), ('bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb', 'file:///home/ada/novel.pdf'), ('cccccccccccccccccccccccccccccccccccccccc', 'file:///home/ada/orphan.pdf');

INSERT INTO DocumentFiles (documentId, hash, remoteUrl, unlinked) VALUES (1, 'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa', 'http://files.example.com/aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa', 'false'), (2, 'bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb', '', 'false');

INSERT INTO ZoteroLastSync VALUES ('2011-01-02 03:04:05');

INSERT INTO DocumentZotero VALUES (2, 42, '2011-01-02 03:04:05');

CREATE TABLE SchemaVersion (key VARCHAR PRIMARY KEY, value INTEGER NOT NULL);

CREATE TABLE RunsSinceLastCleanup (time DATETIME NOT NULL);

CREATE TABLE DataCleaner (version INT NOT NULL);

INSERT INTO DataCleaner VALUES (24);

INSERT INTO RunsSinceLastCleanup VALUES ('2012-01-01T10:00:00');

