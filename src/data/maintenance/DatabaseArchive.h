#pragma once

class SqliteDatabase;

// Keeps a copy of a library database, as last committed, in the "archive" folder of the data
// directory under the database's own file name; a later archive of the same name replaces it.
class DatabaseArchive final
{
public:
    // False, logged, when the folder cannot be made or the copy fails; throws nothing.
    static bool archiveDatabase(SqliteDatabase *database);
};
