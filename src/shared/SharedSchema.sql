-- The library database's tables written by this library. Statements are separated by one
-- empty line; the library store runs them with its other schema files, in one transaction, on
-- a file without tables.
-- No declared type for value: settings are stored as given.
CREATE TABLE Settings (
    key VARCHAR NOT NULL PRIMARY KEY,
    value NULL
)
