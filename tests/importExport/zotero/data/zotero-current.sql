-- A Zotero library in the current layout (userdata 80 and later): creator names in creators
-- again, parentItemID and contentType in the attachment and note tables, annotation items.
CREATE TABLE version (schema TEXT PRIMARY KEY, version INT NOT NULL);
CREATE TABLE itemTypes (itemTypeID INTEGER PRIMARY KEY, typeName TEXT, templateItemTypeID INT,
    display INT DEFAULT 1);
CREATE TABLE fields (fieldID INTEGER PRIMARY KEY, fieldName TEXT, fieldFormatID INT);
CREATE TABLE items (itemID INTEGER PRIMARY KEY, itemTypeID INT NOT NULL,
    dateAdded TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP,
    dateModified TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP,
    clientDateModified TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP,
    libraryID INT NOT NULL,
    key TEXT NOT NULL, version INT NOT NULL DEFAULT 0, synced INT NOT NULL DEFAULT 0,
    UNIQUE (libraryID, key));
CREATE TABLE itemDataValues (valueID INTEGER PRIMARY KEY, value UNIQUE);
CREATE TABLE itemData (itemID INT, fieldID INT, valueID INT, PRIMARY KEY (itemID, fieldID));
CREATE TABLE creators (creatorID INTEGER PRIMARY KEY, firstName TEXT, lastName TEXT,
    fieldMode INT, UNIQUE (lastName, firstName, fieldMode));
CREATE TABLE creatorTypes (creatorTypeID INTEGER PRIMARY KEY, creatorType TEXT);
CREATE TABLE itemCreators (itemID INT NOT NULL, creatorID INT NOT NULL,
    creatorTypeID INT NOT NULL DEFAULT 1, orderIndex INT NOT NULL DEFAULT 0,
    PRIMARY KEY (itemID, orderIndex));
CREATE TABLE itemNotes (itemID INTEGER PRIMARY KEY, parentItemID INT, note TEXT, title TEXT);
CREATE TABLE itemAttachments (itemID INTEGER PRIMARY KEY, parentItemID INT, linkMode INT,
    contentType TEXT, charsetID INT, path TEXT, syncState INT DEFAULT 0, storageModTime INT,
    storageHash TEXT, lastProcessedModificationTime INT);
CREATE TABLE tags (tagID INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE);
CREATE TABLE itemTags (itemID INT NOT NULL, tagID INT NOT NULL, type INT NOT NULL,
    PRIMARY KEY (itemID, tagID));
CREATE TABLE collections (collectionID INTEGER PRIMARY KEY, collectionName TEXT NOT NULL,
    parentCollectionID INT DEFAULT NULL, clientDateModified TIMESTAMP, libraryID INT NOT NULL,
    key TEXT NOT NULL, version INT NOT NULL DEFAULT 0, synced INT NOT NULL DEFAULT 0);
CREATE TABLE collectionItems (collectionID INT NOT NULL, itemID INT NOT NULL,
    orderIndex INT NOT NULL DEFAULT 0, PRIMARY KEY (collectionID, itemID));
CREATE TABLE deletedItems (itemID INTEGER PRIMARY KEY,
    dateDeleted DEFAULT CURRENT_TIMESTAMP NOT NULL);
CREATE INDEX itemAttachments_parentItemID ON itemAttachments(parentItemID);
CREATE INDEX itemNotes_parentItemID ON itemNotes(parentItemID);
CREATE INDEX collectionItems_itemID ON collectionItems(itemID);
CREATE INDEX itemTags_tagID ON itemTags(tagID);
CREATE TABLE feedItems (itemID INTEGER PRIMARY KEY, guid TEXT NOT NULL UNIQUE,
    readTime TIMESTAMP);

INSERT INTO version VALUES ('userdata', 120);
INSERT INTO itemTypes (itemTypeID, typeName) VALUES (1, 'note'), (2, 'book'), (4, 'journalArticle'),
    (14, 'attachment'), (20, 'statute'), (40, 'annotation');
INSERT INTO fields (fieldID, fieldName) VALUES (1, 'title'), (2, 'date'), (3, 'url'), (4, 'pages'), (5, 'numPages'),
    (6, 'series'), (7, 'seriesTitle'), (8, 'DOI'), (9, 'abstractNote'), (10, 'publicationTitle');
INSERT INTO creatorTypes VALUES (1, 'author'), (2, 'editor'), (3, 'translator'),
    (4, 'contributor');
INSERT INTO creators VALUES (1, 'Jane, Q.', 'Doe', 0), (2, 'Ed', 'Itor', 0),
    (3, 'Trans', 'Lator', 0), (4, 'Other', 'Person', 0);

-- 1: every reading rule; 2: a statute in no collection; 3: a standalone note;
-- 5: a book in a collection whose parent chain returns to itself.
INSERT INTO items VALUES
    (1, 4, '2020-01-02 03:04:05', '2020-01-02 03:04:05', '2020-01-02 03:04:05', 1, 'ITEM1AAA', 0, 0),
    (2, 20, '2020-01-03 00:00:00', '2020-01-03 00:00:00', '2020-01-02 03:04:05', 1, 'ITEM2AAA', 0, 0),
    (3, 1, '2020-01-03 00:00:00', '2020-01-03 00:00:00', '2020-01-02 03:04:05', 1, 'ITEM3AAA', 0, 0),
    (5, 2, '2020-01-04 00:00:00', '2020-01-04 00:00:00', '2020-01-02 03:04:05', 1, 'ITEM5AAA', 0, 0),
    (10, 14, '2020-01-02 03:04:05', '2020-01-02 03:04:05', '2020-01-02 03:04:05', 1, 'ABCD2345', 0, 0),
    (11, 14, '2020-01-02 03:04:05', '2020-01-02 03:04:05', '2020-01-02 03:04:05', 1, 'SNAP2345', 0, 0),
    (12, 14, '2020-01-02 03:04:05', '2020-01-02 03:04:05', '2020-01-02 03:04:05', 1, 'ESC23456', 0, 0),
    (13, 14, '2020-01-02 03:04:05', '2020-01-02 03:04:05', '2020-01-02 03:04:05', 1, 'LINK2345', 0, 0),
    (14, 14, '2020-01-02 03:04:05', '2020-01-02 03:04:05', '2020-01-02 03:04:05', 1, 'FIFO2345', 0, 0),
    (15, 14, '2020-01-02 03:04:05', '2020-01-02 03:04:05', '2020-01-02 03:04:05', 1, 'URL23456', 0, 0),
    (16, 14, '2020-01-02 03:04:05', '2020-01-02 03:04:05', '2020-01-02 03:04:05', 1, '../BAD', 0, 0),
    (6, 4, '2020-01-04 00:00:00', '2020-01-04 00:00:00', '2020-01-04 00:00:00', 1, 'ITEM6AAA', 0, 0),
    (7, 40, '2020-01-04 00:00:00', '2020-01-04 00:00:00', '2020-01-04 00:00:00', 1, 'ITEM7AAA', 0, 0),
    (8, 4, '2020-01-04 00:00:00', '2020-01-04 00:00:00', '2020-01-04 00:00:00', 1, 'ITEM8AAA', 0, 0);
INSERT INTO itemDataValues VALUES (1, 'A study of everything'), (2, '2015-03-00 March 2015'),
    (3, 'https://example.org/article'), (4, '12-34'), (5, '99'), (6, 'Series'),
    (7, 'Series Title'), (8, '10.1000/xyz'), (9, 'What we found.'), (10, 'Journal of Tests'),
    (11, 'A statute'), (12, 'Cycle book'), (13, 'https://example.org/attachment');
-- numPages comes after pages and series before seriesTitle.
INSERT INTO itemData VALUES (1, 1, 1), (1, 2, 2), (1, 3, 3), (1, 4, 4), (1, 5, 5), (1, 6, 6),
    (1, 7, 7), (1, 8, 8), (1, 9, 9), (1, 10, 10), (2, 1, 11), (5, 1, 12), (15, 3, 13);
INSERT INTO itemCreators VALUES (1, 1, 1, 0), (1, 2, 2, 1), (1, 3, 3, 2), (1, 4, 4, 3);
INSERT INTO itemNotes VALUES (3, NULL, '<p>A standalone note</p>', ''),
    (20, 1, '<p>One</p><p>Two</p>', 'One'), (10, NULL, 'Attachment note', '');
-- 10 stored file, 11 snapshot folder, 12 stored path leaving its folder, 13 linked file and
-- 14 linked FIFO (paths set by the test), 15 link, 16 stored file without a folder.
INSERT INTO itemAttachments (itemID, parentItemID, linkMode, contentType, path) VALUES
    (10, 1, 0, 'application/pdf', 'storage:paper.pdf'),
    (11, 1, 1, 'text/html', 'storage:page.html'),
    (12, 1, 0, 'application/pdf', 'storage:../escape.pdf'),
    (13, 1, 2, 'application/pdf', NULL), (14, 1, 2, 'application/pdf', NULL),
    (15, 1, 3, 'text/html', NULL), (16, 1, 0, 'application/pdf', 'storage:paper.pdf');
INSERT INTO tags VALUES (1, 'a,b;c'), (2, 'plain'), (3, '');
INSERT INTO itemTags VALUES (1, 1, 0), (1, 2, 0), (1, 3, 0);
INSERT INTO collections (collectionID, collectionName, parentCollectionID, libraryID, key)
    VALUES (1, 'A', NULL, 1, 'COLLAAA1'), (2, 'B', 1, 1, 'COLLAAA2'), (3, 'C', 2, 1, 'COLLAAA3'),
    (4, 'D', NULL, 1, 'COLLAAA4'), (5, 'E', 6, 1, 'COLLAAA5'), (6, 'F', 5, 1, 'COLLAAA6');
INSERT INTO collectionItems VALUES (3, 1, 0), (4, 1, 0), (5, 5, 0);
-- 6 lies in the trash; 7 is a PDF annotation; 8 came from a feed.
INSERT INTO deletedItems (itemID) VALUES (6);
INSERT INTO feedItems VALUES (8, 'guid-8', NULL);
INSERT INTO itemDataValues VALUES (14, 'Trashed'), (15, 'From a feed');
INSERT INTO itemData VALUES (6, 1, 14), (8, 1, 15);
