-- A library database of schema version 62, stamped in the marks of its time.
-- Written for the upgrade tests: one statement per paragraph.
CREATE TABLE Documents (id INTEGER PRIMARY KEY AUTOINCREMENT, uuid VARCHAR NOT NULL UNIQUE, confirmed INT, read INT, title VARCHAR, abstract VARCHAR, note VARCHAR, added INT, modified INT);

CREATE TABLE DocumentContributors (id INTEGER PRIMARY KEY, documentId INTEGER NOT NULL, contribution VARCHAR NOT NULL, firstNames VARCHAR, lastName VARCHAR NOT NULL);

CREATE INDEX DocumentContributors_DocumentIdIndex ON DocumentContributors (documentId);

CREATE TABLE DocumentFolders (documentId INTEGER NOT NULL, folderId INTEGER NOT NULL, PRIMARY KEY(documentId, folderId));

CREATE TABLE DocumentKeywords (documentId INTEGER NOT NULL, keyword VARCHAR NOT NULL, PRIMARY KEY(documentId, keyword));

CREATE TABLE DocumentTags (documentId INTEGER NOT NULL, tag VARCHAR NOT NULL, PRIMARY KEY(documentId, tag));

CREATE TABLE DocumentReferences (documentId INTEGER NOT NULL, referencedDocumentId INTEGER NOT NULL, PRIMARY KEY(documentId, referencedDocumentId));

CREATE INDEX DocumentReferences_DocumentIdIndex ON DocumentReferences (documentId);

CREATE INDEX DocumentReferences_ReferencedDocumentIdIndex ON DocumentReferences (referencedDocumentId);

CREATE TABLE DocumentUrls (documentId INTEGER NOT NULL, position INTEGER NOT NULL, url VARCHAR NOT NULL, PRIMARY KEY(documentId, position));

CREATE TABLE Files (hash CHAR[40] PRIMARY KEY, localUrl VARCHAR NOT NULL);

CREATE TABLE DocumentFiles (documentId INTEGER NOT NULL, hash CHAR[40] NOT NULL, remoteUrl VARCHAR NOT NULL, unlinked BOOLEAN NOT NULL, downloadRestricted BOOLEAN NOT NULL DEFAULT 0);

CREATE INDEX DocumentFiles_DocumentIdIndex ON DocumentFiles (documentId);

CREATE INDEX DocumentFiles_HashIndex ON DocumentFiles (hash);

CREATE VIEW FileReferenceCountsView AS SELECT hash, COUNT(hash) AS referenceCount FROM DocumentFiles GROUP BY hash;

CREATE TABLE Folders (id INTEGER PRIMARY KEY AUTOINCREMENT, uuid VARCHAR UNIQUE, name VARCHAR NOT NULL, parentId INTEGER NULL, access VARCHAR NOT NULL, syncPolicy VARCHAR NOT NULL, downloadFilesPolicy INTEGER NOT NULL, uploadFilesPolicy INTEGER NOT NULL, publicUrl VARCHAR, description VARCHAR, creatorName VARCHAR, creatorProfileUrl VARCHAR);

CREATE TABLE Groups (id INTEGER PRIMARY KEY AUTOINCREMENT, remoteId INTEGER, name VARCHAR, groupType VARCHAR NOT NULL, status VARCHAR NOT NULL, access VARCHAR NOT NULL, syncPolicy VARCHAR NOT NULL, downloadFilesPolicy INTEGER NOT NULL, uploadFilesPolicy INTEGER NOT NULL, publicUrl VARCHAR, isOwner BOOL NOT NULL, isReadOnly BOOLEAN NOT NULL DEFAULT 0, isPrivate BOOLEAN NOT NULL DEFAULT 1, iconName VARCHAR NULL);

CREATE TABLE RemoteDocuments (documentId INTEGER, remoteId INTEGER, groupId INTEGER NOT NULL, status VARCHAR NOT NULL, PRIMARY KEY(documentId,remoteId));

CREATE INDEX RemoteDocuments_DocumentIdIndex ON RemoteDocuments(documentId);

CREATE INDEX RemoteDocuments_RemoteIdIndex ON RemoteDocuments(remoteId);

CREATE TABLE RemoteFolders (folderId INTEGER PRIMARY KEY, remoteId INTEGER, groupId INTEGER, status VARCHAR NOT NULL, version INTEGER NOT NULL);

CREATE TABLE ZoteroLastSync (time INTEGER NOT NULL);

CREATE TABLE DocumentZotero (documentId INTEGER PRIMARY KEY, zoteroID INTEGER NOT NULL, lastSyncTime INTEGER NOT NULL);

CREATE TABLE DocumentDetailsBase (documentId INTEGER NOT NULL,fieldId INTEGER NOT NULL,originalValue VARCHAR,conflictValue VARCHAR,PRIMARY KEY (documentId,fieldId) );

CREATE INDEX DocumentDetailsBase_DocumentIdIndex ON DocumentDetailsBase(documentId);

CREATE TABLE DocumentFields (fieldId INTEGER PRIMARY KEY AUTOINCREMENT,name VARCHAR NOT NULL);

CREATE TABLE DocumentVersion (documentId INTEGER PRIMARY KEY,version VARCHAR);

CREATE TABLE Stats (Action CHAR(50) NOT NULL PRIMARY KEY, Counter INTEGER NOT NULL);

CREATE TABLE FileHighlights (id INTEGER PRIMARY KEY AUTOINCREMENT,author VARCHAR,uuid CHAR[38] NOT NULL UNIQUE,documentId INTEGER NOT NULL,fileHash CHAR[40] NOT NULL,createdTime VARCHAR NOT NULL,unlinked BOOLEAN NOT NULL);

CREATE TABLE FileHighlightRects (id INTEGER PRIMARY KEY AUTOINCREMENT,highlightId INTEGER NOT NULL,page INTEGER NOT NULL,x1 FLOAT NOT NULL,y1 FLOAT NOT NULL,x2 FLOAT NOT NULL,y2 FLOAT NOT NULL);

CREATE TABLE FileNotes (id INTEGER PRIMARY KEY AUTOINCREMENT,author VARCHAR,uuid CHAR[38] NOT NULL UNIQUE,documentId INTEGER NOT NULL,fileHash CHAR[40] NOT NULL,page INTEGER NOT NULL,x FLOAT NOT NULL,y FLOAT NOT NULL,note VARCHAR NOT NULL,modifiedTime VARCHAR NOT NULL,createdTime VARCHAR NOT NULL,unlinked BOOLEAN NOT NULL);

CREATE TABLE RemoteFileHighlights (uuid CHAR[38] PRIMARY KEY,status VARCHAR NOT NULL,revision INTEGER NOT NULL);

CREATE TABLE RemoteFileNotes (uuid CHAR[38] PRIMARY KEY,status VARCHAR NOT NULL,revision INTEGER NOT NULL);

CREATE INDEX FileHighlights_DocumentIdIndex ON FileHighlights(documentId);

CREATE INDEX FileNotes_DocumentIdIndex ON FileNotes(documentId);

CREATE INDEX FileHighlights_FileHashIndex ON FileHighlights(fileHash);

CREATE INDEX FileNotes_FileHashIndex ON FileNotes(fileHash);

CREATE TABLE DocumentFoldersBase (documentId INTEGER NOT NULL,folderId INTEGER NOT NULL,PRIMARY KEY(documentId,folderId));

CREATE INDEX DocumentFoldersBase_DocumentIdIndex ON DocumentFoldersBase(documentId);

CREATE TABLE Settings (key VARCHAR NOT NULL PRIMARY KEY,value NULL);

CREATE TABLE Resources (id VARCHAR PRIMARY KEY,type VARCHAR NOT NULL,iconData BLOB);

CREATE TABLE CanonicalDocuments (id INTEGER PRIMARY KEY AUTOINCREMENT,uuid VARCHAR NOT NULL UNIQUE,catalogUrl VARCHAR,downloadUrl VARCHAR,lastModified INTEGER NOT NULL);

CREATE TABLE DocumentCanonicalIds (documentId INTEGER PRIMARY KEY,canonicalId INTEGER NOT NULL,timestamp INTEGER NOT NULL);

CREATE INDEX DocumentCanonicalIds_CanonicalIdIndex ON DocumentCanonicalIds(canonicalId);

CREATE TABLE EventLog (id INTEGER PRIMARY KEY AUTOINCREMENT,type VARCHAR NOT NULL,timestamp INTEGER NOT NULL,sent BOOLEAN NOT NULL);

CREATE TABLE EventAttributes (eventId INTEGER,attribute VARCHAR NOT NULL,value VARCHAR NOT NULL,PRIMARY KEY (eventId, attribute),FOREIGN KEY(eventId) REFERENCES EventLog(id));

CREATE TABLE FileViewStates (hash CHAR[40] PRIMARY KEY UNIQUE,positionx FLOAT NOT NULL,positiony FLOAT NOT NULL,pagenumber INTEGER NOT NULL,zoommode INTEGER NOT NULL,zoomfactor FLOAT NOT NULL,rotation FLOAT NOT NULL);

CREATE TABLE NotDuplicates (uuid1 CHAR[64] NOT NULL,uuid2 CHAR[64] NOT NULL,PRIMARY KEY (uuid1, uuid2));

CREATE TABLE HtmlLocalStorage (origin VARCHAR NOT NULL,key VARCHAR NOT NULL,value VARCHAR NULL,PRIMARY KEY (origin, key));

CREATE TABLE ImportHistory (path VARCHAR NOT NULL PRIMARY KEY,importCount INTEGER NOT NULL,ignore BOOLEAN NOT NULL);

INSERT INTO Documents (id, uuid, confirmed, read, title, abstract, note, added, modified) VALUES (1, '{11111111-1111-1111-1111-111111111111}', 'true', NULL, 'First	paper', 'Bellhere', 'a&nbsp;b', 1273000000, 1273000000);

INSERT INTO Documents (id, uuid, confirmed, read, title, abstract, note, added, modified) VALUES (2, '{22222222-2222-2222-2222-222222222222}', 'false', 'false', 'Second paper', NULL, '', 1273000000, 1273000000);

INSERT INTO DocumentContributors VALUES (1, 1, 'DocumentAuthor', 'Ada', 'Lovelace'), (2, 1, 'DocumentEditor', 'Charles', 'Babbage'), (3, 2, 'DocumentTranslator', 'Mary', 'Shelley');

INSERT INTO DocumentTags VALUES (1, 'engines'), (99, 'orphan');

INSERT INTO DocumentKeywords VALUES (2, 'novel');

INSERT INTO Folders (id, name, parentId, access, syncPolicy, downloadFilesPolicy, uploadFilesPolicy) VALUES (1, 'Zotero', 0, 'PrivateAccess', 'SyncAllFiles', 'true', 'true'), (2, 'Reading', 1, 'PrivateAccess', 'SyncFilesInSelectedCollections', 'false', 'false');

INSERT INTO DocumentFolders VALUES (1, 1), (2, 2);

INSERT INTO Groups (id, remoteId, name, groupType, status, access, syncPolicy, downloadFilesPolicy, uploadFilesPolicy, isOwner) VALUES (1, 0, 'Library', 'PersonalGroupType', 'ObjectUnchanged', 'PrivateAccess', 'SyncAllFiles', 'true', 'true', 'true');

INSERT INTO RemoteDocuments (documentId, remoteId, groupId, status) VALUES (1, 501, 0, 'ObjectUnchanged'), (2, 0, 0, 'ObjectModified');

INSERT INTO RemoteFolders (folderId, remoteId, groupId, status, version) VALUES (1, 7, 0, 'ObjectUnchanged', 3);

INSERT INTO DocumentUrls VALUES (1, 0, 'http://example.com/a'), (1, 1, 'http://example.com/b'), (1, 2, 'http://example.com/d'), (2, 0, 'http://example.com/c');

INSERT INTO Files VALUES ('aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa', 'file:///home/ada/paper%231.pdf'), ('bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb', 'file:///home/ada/novel.pdf'), ('cccccccccccccccccccccccccccccccccccccccc', 'file:///home/ada/orphan.pdf');

INSERT INTO DocumentFiles (documentId, hash, remoteUrl, unlinked) VALUES (1, 'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa', 'http://files.example.com/aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa', 'false'), (2, 'bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb', '', 'false');

INSERT INTO ZoteroLastSync VALUES (1293937445);

INSERT INTO DocumentZotero VALUES (2, 42, 1293937445);

INSERT INTO FileHighlights (id, author, uuid, documentId, fileHash, createdTime, unlinked) VALUES (4, 'ada', '{h-dup}', 1, 'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa', '2012-01-01T10:00:00', 'false'), (9, 'ada', '{h-other}', 1, 'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa', '2012-01-01T10:00:00', 'false');

INSERT INTO FileNotes (id, author, uuid, documentId, fileHash, page, x, y, note, modifiedTime, createdTime, unlinked) VALUES (3, 'ada', '{n-1}', 1, 'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa', 1, 0.5, 0.5, 'Look', '2012-01-01T10:00:00', '2012-01-01T10:00:00', 'false');

INSERT INTO RemoteFileHighlights VALUES ('{h-dup}', 'ObjectUnchanged', 2), ('{h-other}', 'ObjectCreated', 0);

INSERT INTO RemoteFileNotes VALUES ('{n-1}', 'ObjectUnchanged', 1);

INSERT INTO FileHighlightRects (highlightId, page, x1, y1, x2, y2) VALUES (4, 1, 0, 0, 10, 10), (9, 1, 0, 0, 10, 0);

CREATE TABLE SchemaVersion (key VARCHAR PRIMARY KEY, value INTEGER NOT NULL);

CREATE TABLE RunsSinceLastCleanup (time DATETIME NOT NULL);

CREATE TABLE DataCleaner (version INT NOT NULL);

INSERT INTO DataCleaner VALUES (62);

INSERT INTO SchemaVersion VALUES ('schemaVersion', 62), ('compatibleSchemaVersion', 62), ('lastRunSchemaVersion', 62);

INSERT INTO RunsSinceLastCleanup VALUES ('2012-01-01T10:00:00');

