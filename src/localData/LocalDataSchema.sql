-- The library database's tables written by this library: annotations, usage events and the
-- last view of each PDF file. Statements are separated by one empty line; the library store
-- runs them with its other schema files, in one transaction, on a file without tables.
CREATE TABLE FileHighlights (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    author VARCHAR,
    uuid CHAR[38] NOT NULL UNIQUE,
    documentId INTEGER NOT NULL,
    fileHash CHAR[40] NOT NULL,
    createdTime VARCHAR NOT NULL,
    unlinked BOOLEAN NOT NULL
)

CREATE INDEX FileHighlights_DocumentIdIndex ON FileHighlights (documentId)

CREATE INDEX FileHighlights_FileHashIndex ON FileHighlights (fileHash)

CREATE TABLE FileHighlightRects (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    highlightId INTEGER NOT NULL,
    page INTEGER NOT NULL,
    x1 FLOAT NOT NULL,
    y1 FLOAT NOT NULL,
    x2 FLOAT NOT NULL,
    y2 FLOAT NOT NULL
)

CREATE TABLE FileNotes (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    author VARCHAR,
    uuid CHAR[38] NOT NULL UNIQUE,
    documentId INTEGER NOT NULL,
    fileHash CHAR[40] NOT NULL,
    page INTEGER NOT NULL,
    x FLOAT NOT NULL,
    y FLOAT NOT NULL,
    note VARCHAR NOT NULL,
    modifiedTime VARCHAR NOT NULL,
    createdTime VARCHAR NOT NULL,
    unlinked BOOLEAN NOT NULL
)

CREATE INDEX FileNotes_DocumentIdIndex ON FileNotes (documentId)

CREATE INDEX FileNotes_FileHashIndex ON FileNotes (fileHash)

CREATE TABLE EventLog (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    type VARCHAR NOT NULL,
    timestamp INTEGER NOT NULL,
    sent BOOLEAN NOT NULL
)

CREATE TABLE EventAttributes (
    eventId INTEGER,
    attribute VARCHAR NOT NULL,
    value VARCHAR NOT NULL,
    PRIMARY KEY (eventId, attribute),
    FOREIGN KEY(eventId) REFERENCES EventLog(id)
)

CREATE TABLE FileViewStates (
    hash CHAR[40] PRIMARY KEY UNIQUE,
    positionx FLOAT NOT NULL,
    positiony FLOAT NOT NULL,
    pagenumber INTEGER NOT NULL,
    zoommode INTEGER NOT NULL,
    zoomfactor FLOAT NOT NULL,
    rotation FLOAT NOT NULL
)
