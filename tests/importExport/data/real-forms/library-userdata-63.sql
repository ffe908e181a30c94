-- The same library as library-current-layout.sql in the layout of userdata 63 to 79 (Zotero 4):
-- creator names in creatorData, parents in sourceItemID, tag kinds in tags.
CREATE TABLE version (schema TEXT PRIMARY KEY, version INT NOT NULL);
CREATE TABLE itemTypes (itemTypeID INTEGER PRIMARY KEY, typeName TEXT);
CREATE TABLE fields (fieldID INTEGER PRIMARY KEY, fieldName TEXT);
CREATE TABLE items (itemID INTEGER PRIMARY KEY, itemTypeID INT, dateAdded TIMESTAMP,
    dateModified TIMESTAMP, libraryID INT, key TEXT NOT NULL);
CREATE TABLE itemDataValues (valueID INTEGER PRIMARY KEY, value);
CREATE TABLE itemData (itemID INT, fieldID INT, valueID INT, PRIMARY KEY (itemID, fieldID));
CREATE TABLE creatorData (creatorDataID INTEGER PRIMARY KEY, firstName TEXT, lastName TEXT);
CREATE TABLE creators (creatorID INTEGER PRIMARY KEY, creatorDataID INT NOT NULL);
CREATE TABLE creatorTypes (creatorTypeID INTEGER PRIMARY KEY, creatorType TEXT);
CREATE TABLE itemCreators (itemID INT, creatorID INT, creatorTypeID INT, orderIndex INT);
CREATE TABLE itemNotes (itemID INTEGER PRIMARY KEY, sourceItemID INT, note TEXT, title TEXT);
CREATE TABLE itemAttachments (itemID INTEGER PRIMARY KEY, sourceItemID INT, linkMode INT,
    mimeType TEXT, path TEXT);
CREATE TABLE tags (tagID INTEGER PRIMARY KEY, name TEXT, type INT);
CREATE TABLE itemTags (itemID INT, tagID INT);
CREATE TABLE collections (collectionID INTEGER PRIMARY KEY, collectionName TEXT,
    parentCollectionID INT);
CREATE TABLE collectionItems (collectionID INT, itemID INT, orderIndex INT);
CREATE INDEX itemAttachments_sourceItemID ON itemAttachments(sourceItemID);
CREATE INDEX itemNotes_sourceItemID ON itemNotes(sourceItemID);
CREATE INDEX collectionItems_itemID ON collectionItems(itemID);
CREATE TABLE deletedItems (itemID INTEGER PRIMARY KEY, dateDeleted DEFAULT CURRENT_TIMESTAMP);

INSERT INTO version VALUES ('userdata', 63);
INSERT INTO itemTypes (itemTypeID, typeName) VALUES (1, 'annotation'), (2, 'artwork'),
    (3, 'attachment'), (7, 'book'), (8, 'bookSection'), (11, 'conferencePaper'),
    (22, 'journalArticle'), (28, 'note'), (31, 'preprint'), (35, 'thesis'), (37, 'webpage');
INSERT INTO fields (fieldID, fieldName) VALUES (1, 'title'), (2, 'abstractNote'),
    (4, 'publicationTitle'), (5, 'volume'), (6, 'issue'), (7, 'pages'), (8, 'date'),
    (9, 'series'), (11, 'seriesText'), (12, 'journalAbbreviation'), (13, 'language'),
    (14, 'DOI'), (15, 'ISSN'), (16, 'shortTitle'), (17, 'url'), (18, 'accessDate'),
    (19, 'archive'), (20, 'archiveLocation'), (21, 'libraryCatalog'), (22, 'callNumber'),
    (23, 'rights'), (24, 'extra'), (30, 'place'), (31, 'publisher'), (32, 'numPages'),
    (33, 'ISBN'), (34, 'edition'), (40, 'bookTitle'), (60, 'university'), (61, 'thesisType'),
    (70, 'proceedingsTitle'), (71, 'conferenceName'), (80, 'websiteTitle'),
    (81, 'websiteType'), (90, 'repository'), (91, 'archiveID');
INSERT INTO creatorTypes VALUES (1, 'artist'), (2, 'contributor'), (8, 'author'),
    (10, 'editor'), (12, 'seriesEditor'), (14, 'translator'), (16, 'bookAuthor');
INSERT INTO creatorData VALUES (1, 'Hans-Jörg', 'Müller'),
    (2, 'Pieter J.', 'van der Berg'),
    (3, 'John', 'Smith Jr.'),
    (4, '', 'World Health Organization'),
    (5, 'Siobhán', 'O''Brien'),
    (6, 'Ana', 'García Márquez'),
    (7, 'Wei', 'Zhang'),
    (8, 'Jean-Luc', 'de La Fontaine'),
    (9, 'Maria', 'Keller'),
    (10, 'Thomas', 'Weber');
INSERT INTO creators VALUES (1, 1), (2, 2), (3, 3), (4, 4), (5, 5), (6, 6), (7, 7), (8, 8), (9, 9), (10, 10);
INSERT INTO items VALUES
    (1, 22, '2023-05-02 08:15:00', '2023-05-03 10:00:00', 1, 'JRNL2345'),
    (2, 8, '2023-05-04 09:00:00', '2023-05-04 09:00:00', 1, 'CHAP2345'),
    (3, 31, '2023-06-01 12:00:00', '2023-06-01 12:00:00', 1, 'PREP2345'),
    (4, 35, '2023-06-02 12:00:00', '2023-06-02 12:00:00', 1, 'THES2345'),
    (5, 37, '2023-06-03 12:00:00', '2023-06-03 12:00:00', 1, 'WEBP2345'),
    (6, 11, '2023-06-04 12:00:00', '2023-06-04 12:00:00', 1, 'CONF2345'),
    (20, 28, '2023-05-02 08:16:00', '2023-05-02 08:16:00', 1, 'NOTE2345'),
    (21, 3, '2023-05-02 08:15:01', '2023-05-02 08:15:01', 1, 'ABCD2345'),
    (22, 3, '2023-05-02 08:15:02', '2023-05-02 08:15:02', 1, 'LINK6789'),
    (23, 1, '2023-05-05 08:15:02', '2023-05-05 08:15:02', 1, 'ANNO2345');
INSERT INTO itemDataValues VALUES
    (1, 'Thermal transport in ab initio models of Bi2Te3 & related compounds'),
    (2, 'We compute the lattice thermal conductivity.
A second paragraph of the abstract.'),
    (3, 'Physical Review B'), (4, '101'), (5, '11'), (6, '115201'),
    (7, '2020-03-15 2020-03-15'), (8, 'Phys. Rev. B'), (9, 'en'),
    (10, 'https://doi.org/10.1103/PhysRevB.101.115201'), (11, '2469-9950, 2469-9969'),
    (12, 'Thermal transport'), (13, 'https://link.example.org/doi/10.1103/PhysRevB.101.115201'),
    (14, '2023-05-02 08:14:55'), (15, 'APS'), (16, 'PMID: 31500612
PMCID: PMC6734321
Citation Key: muller2020thermal'),
    (17, 'Sampling rare species'), (18, '45–67'), (19, '2018-00-00 2018'),
    (20, 'Methods in Ecology: A Handbook'), (21, 'Cham'), (22, 'Springer International Publishing'),
    (23, '978-3-319-12345-6'), (24, '2nd'),
    (25, 'Attention over graphs'), (26, '2021-01-05 2021-01-05'), (27, 'arXiv'),
    (28, 'arXiv:2101.01234'), (29, 'http://arxiv.org/abs/2101.01234'),
    (30, 'Groundwater recharge in semi-arid catchments'), (31, '2016-00-00 2016'),
    (32, 'Universität Heidelberg'), (33, 'PhD Thesis'), (34, 'Heidelberg'), (35, '214'),
    (36, 'Drinking-water fact sheet'), (37, '2023-09-13 13 September 2023'),
    (38, 'https://www.example.int/news-room/fact-sheets/detail/drinking-water'),
    (39, 'WHO'), (40, 'Fact sheet'), (41, '2024-01-10 09:30:00'),
    (42, 'Sparse models for speech'), (43, '2019-09-00 September 2019'),
    (44, 'Proceedings of Interspeech 2019'), (45, 'Interspeech 2019'), (46, '1021-1025'),
    (47, 'Graz, Austria'), (48, 'ISCA'), (49, '10.21437/Interspeech.2019-1234');
INSERT INTO itemData VALUES (1, 1, 1), (1, 2, 2), (1, 4, 3), (1, 5, 4), (1, 6, 5), (1, 7, 6),
    (1, 8, 7), (1, 12, 8), (1, 13, 9), (1, 14, 10), (1, 15, 11), (1, 16, 12), (1, 17, 13),
    (1, 18, 14), (1, 21, 15), (1, 24, 16),
    (2, 1, 17), (2, 7, 18), (2, 8, 19), (2, 40, 20), (2, 30, 21), (2, 31, 22), (2, 33, 23),
    (2, 34, 24),
    (3, 1, 25), (3, 8, 26), (3, 90, 27), (3, 91, 28), (3, 17, 29),
    (4, 1, 30), (4, 8, 31), (4, 60, 32), (4, 61, 33), (4, 30, 34), (4, 32, 35),
    (5, 1, 36), (5, 8, 37), (5, 17, 38), (5, 80, 39), (5, 81, 40), (5, 18, 41),
    (6, 1, 42), (6, 8, 43), (6, 70, 44), (6, 71, 45), (6, 7, 46), (6, 30, 47), (6, 31, 48),
    (6, 14, 49);
INSERT INTO itemCreators VALUES (1, 1, 8, 0), (1, 2, 8, 1), (1, 3, 8, 2), (1, 5, 8, 3),
    (2, 7, 8, 0), (2, 6, 10, 1), (2, 8, 16, 2), (2, 10, 12, 3),
    (3, 7, 8, 0), (4, 9, 8, 0), (4, 10, 2, 1), (5, 4, 8, 0), (6, 7, 8, 0), (6, 6, 8, 1);
INSERT INTO itemNotes VALUES
    (20, 1, '<div data-schema-version="8"><h1>Reading notes</h1>
<p>Compare <strong>Fig. 3</strong> with our data &amp; the model.</p>
<ul>
<li>phonon lifetimes</li>
<li>grain size &lt; 10&nbsp;nm</li>
</ul>
</div>', 'Reading notes');
INSERT INTO itemAttachments (itemID, sourceItemID, linkMode, mimeType, path) VALUES
    (21, 1, 0, 'application/pdf', 'storage:paper.pdf'),
    (22, 1, 3, 'text/html', NULL);
INSERT INTO itemDataValues VALUES (50, 'Full Text PDF'), (51, 'Snapshot'),
    (52, 'https://journals.example.org/prb/abstract/10.1103/PhysRevB.101.115201');
INSERT INTO itemData VALUES (21, 1, 50), (22, 1, 51), (22, 17, 52);
INSERT INTO tags VALUES (1, 'thermoelectrics', 0), (2, 'to read', 0),
    (3, 'Condensed Matter - Materials Science', 1), (4, 'Computer Science - Machine Learning', 1);
INSERT INTO itemTags VALUES (1, 1), (1, 2), (3, 4), (1, 3);
INSERT INTO collections VALUES (1, 'PhD', NULL), (2, 'Chapter 2', 1), (3, 'Reading group', NULL);
INSERT INTO collectionItems VALUES (2, 1, 0), (3, 1, 1), (1, 4, 0);
