-- A library database of schema version 4, stamped in the marks of its time.
-- Written for the upgrade tests: one statement per paragraph.
CREATE TABLE Documents (id INTEGER PRIMARY KEY AUTOINCREMENT, uuid VARCHAR NOT NULL UNIQUE, confirmed INT, read INT, title VARCHAR, abstract VARCHAR, note VARCHAR, added DATETIME, modified DATETIME);

CREATE TABLE DocumentContributors (id INTEGER PRIMARY KEY, documentId INTEGER NOT NULL, contribution VARCHAR NOT NULL, firstNames VARCHAR, lastName VARCHAR NOT NULL);

CREATE INDEX DocumentContributors_DocumentIdIndex ON DocumentContributors (documentId);

CREATE TABLE DocumentFolders (documentId INTEGER NOT NULL, folderId INTEGER NOT NULL, PRIMARY KEY(documentId, folderId));

CREATE TABLE DocumentKeywords (documentId INTEGER NOT NULL, keyword VARCHAR NOT NULL, PRIMARY KEY(documentId, keyword));

CREATE TABLE DocumentTags (documentId INTEGER NOT NULL, tag VARCHAR NOT NULL, PRIMARY KEY(documentId, tag));

CREATE TABLE DocumentReferences (documentId INTEGER NOT NULL, referencedDocumentId INTEGER NOT NULL, PRIMARY KEY(documentId, referencedDocumentId));

CREATE TABLE DocumentUrls (documentId INTEGER NOT NULL, url VARCHAR NOT NULL);

CREATE TABLE DocumentFiles (documentId INTEGER, hash CHAR[40], url VARCHAR);

CREATE TABLE Folders (id INTEGER PRIMARY KEY, name VARCHAR, parentId INTEGER);

CREATE TABLE Groups (id INTEGER PRIMARY KEY AUTOINCREMENT, remoteId INTEGER, name VARCHAR, groupType VARCHAR NOT NULL, status VARCHAR NOT NULL);

CREATE TABLE RemoteDocuments (documentId INTEGER, remoteId INTEGER, groupId INTEGER NOT NULL, status VARCHAR NOT NULL);

CREATE TABLE RemoteFolders (folderId INTEGER PRIMARY KEY, remoteId INTEGER, groupId INTEGER, status VARCHAR NOT NULL);

CREATE TABLE GroupMembers (groupId INTEGER NOT NULL, memberId INTEGER NOT NULL, memberType CHAR[30] NOT NULL);

CREATE TABLE Members (id INTEGER PRIMARY KEY, name VARCHAR);

INSERT INTO Documents (id, uuid, confirmed, read, title, abstract, note, added, modified) VALUES (1, '{11111111-1111-1111-1111-111111111111}', 'true', NULL, 'First	paper', 'Bellhere', 'a&nbsp;b', '2010-05-04 12:00:00', '2010-05-04 12:00:00');

INSERT INTO Documents (id, uuid, confirmed, read, title, abstract, note, added, modified) VALUES (2, '{22222222-2222-2222-2222-222222222222}', 'false', 'false', 'Second paper', NULL, '', '2010-05-04 12:00:00', '2010-05-04 12:00:00');

INSERT INTO DocumentContributors VALUES (1, 1, '0', 'Ada', 'Lovelace'), (2, 1, '2', 'Charles', 'Babbage'), (3, 2, '1', 'Mary', 'Shelley');

INSERT INTO DocumentTags VALUES (1, 'engines'), (99, 'orphan');

INSERT INTO DocumentKeywords VALUES (2, 'novel');

INSERT INTO Folders (id, name, parentId) VALUES (1, 'Zotero', 0), (2, 'Reading', 1);

INSERT INTO DocumentFolders VALUES (1, 1), (2, 2);

INSERT INTO Groups (id, remoteId, name, groupType, status) VALUES (1, 0, 'Library', 'PersonalGroupType', 'ObjectUnchanged');

INSERT INTO RemoteDocuments (documentId, remoteId, groupId, status) VALUES (1, 501, 0, 'ObjectUnchanged'), (2, 0, 0, 'ObjectModified');

INSERT INTO RemoteFolders (folderId, remoteId, groupId, status) VALUES (1, 7, 0, 'ObjectUnchanged');

INSERT INTO DocumentUrls VALUES (1, 'http://example.com/a'), (1, 'http://example.com/b'), (2, 'http://example.com/c'), (1, 'http://example.com/d');

INSERT INTO DocumentFiles VALUES (1, 'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa', 'file:///home/ada/paper%231.pdf'), (1, 'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa', 'http://files.example.com/aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa'), (2, 'bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb', 'file:///home/ada/novel.pdf');

CREATE TABLE SchemaVersion (key VARCHAR PRIMARY KEY, value INTEGER NOT NULL);

CREATE TABLE RunsSinceLastCleanup (time DATETIME NOT NULL);

CREATE TABLE DataCleaner (version INT NOT NULL);

INSERT INTO DataCleaner VALUES (4);

INSERT INTO RunsSinceLastCleanup VALUES ('2012-01-01T10:00:00');

