/*
 * The constructor writes an SQLite database and then a CSV list into a temporary folder, and sets
 * a ready flag as its last step, so an early return leaves the flag false. A test should check
 * that flag before it hands the two paths to the code under test. The folder and both files go
 * when the object is destroyed, so the object has to outlive its readers.
 */
#pragma once

#include <shared/SqliteDatabase.h>
#include <shared/SqliteQuery.h>
#include <shared/SqliteUtils.h>

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

// A journals database and list made in a temporary folder, with the tables the knowledge base
// reads. The database is left in the rollback journal mode that the installed one has.
class SmallKnowledgeBase
{
public:
    SmallKnowledgeBase()
    {
        using namespace Qt::StringLiterals;
        SqliteDatabase database;
        if (!database.open(sqlitePath(), SqliteDatabase::ReadWrite | SqliteDatabase::Create))
            return;
        // The statements run in this order, so a table exists before its rows are inserted. The
        // rows hold awkward cases on purpose: Guinea-Bissau begins with another country's name,
        // two journals differ only in case, and discipline fields are empty in one row and NULL in
        // others. The doubled quotes are SQL escapes, so the stored name is O'Brien's 100% Review.
        const QStringList statements {
            u"CREATE TABLE abstract_names (Name TEXT)"_s,
            u"INSERT INTO abstract_names VALUES ('Zusammenfassung'), ('Abstract')"_s,
            u"CREATE TABLE author_skip_words (SkipWord TEXT)"_s,
            u"INSERT INTO author_skip_words VALUES ('University'), ('Department')"_s,
            u"CREATE TABLE countries (Name TEXT)"_s,
            u"INSERT INTO countries VALUES ('Guinea-Bissau'), ('Guinea')"_s,
            u"CREATE TABLE institution_names (Name TEXT)"_s,
            u"INSERT INTO institution_names VALUES ('Institute')"_s,
            u"CREATE TABLE issue_names (Name TEXT)"_s,
            u"INSERT INTO issue_names VALUES ('Issue'), ('No.')"_s,
            u"CREATE TABLE keyword_names (Name TEXT)"_s,
            u"INSERT INTO keyword_names VALUES ('Keywords')"_s,
            u"CREATE TABLE pages_names (Name TEXT)"_s,
            u"INSERT INTO pages_names VALUES ('pp.')"_s,
            u"CREATE TABLE references_names (Name TEXT)"_s,
            u"INSERT INTO references_names VALUES ('References and Notes'), ('References')"_s,
            u"CREATE TABLE volume_names (Name TEXT)"_s,
            u"INSERT INTO volume_names VALUES ('Volume'), ('Vol.')"_s,
            u"CREATE TABLE cities (City TEXT, Country TEXT)"_s,
            u"INSERT INTO cities VALUES ('Oslo', 'Norway'), ('Lyon', 'France')"_s,
            u"CREATE TABLE journals (JournalName TEXT, Discipline TEXT, Subdiscipline TEXT, "
            "ImpactFactor REAL, Abbreviation TEXT)"_s,
            u"INSERT INTO journals VALUES "
            "('Heart Journal', 'Biology', 'Cardiology', 4.5, 'Heart J.'), "
            "('Nameless Journal', '', '', NULL, NULL), "
            "('Medical Letters', 'Medicine', NULL, NULL, NULL), "
            "('Only Sub', NULL, 'Optics', NULL, NULL), "
            "('O''Brien''s 100% Review', 'Medicine', 'Surgery', 1.25, NULL), "
            "('Journal', 'Physics', 'Optics', NULL, NULL), "
            "('journal', 'Physics', 'Optics', NULL, NULL)"_s,
            u"PRAGMA journal_mode = DELETE"_s,
        };
        for (const QString &statement : statements) {
            if (!SqliteUtils::exec(&database, statement))
                return;
        }
        // Closed before the object is handed out, so a reader does not share the file with this
        // writing connection.
        database.close();
        QFile csv(csvPath());
        if (!csv.open(QIODevice::WriteOnly))
            return;
        // Besides two ordinary rows, the list has a comment line, a row with too few fields, one
        // with an empty name, a quoted name containing a comma, and an impact factor that is not a
        // number. The last column packs several abbreviations with bars between them, and the
        // double bar gives an empty one.
        csv.write("# id,name,discipline,subdiscipline,impact factor,abbreviation,more\n"
                  "1,Heart Journal,Biology,Cardiology,4.5,Heart J.\n"
                  "2,Two Fields\n"
                  "3,,Medicine\n"
                  "4,\"Optics, Letters\",Physics,Optics,n/a,Opt. Lett.,Opt Lett||Opt. Lett.\n"
                  "5,Journal Of Tests,Science,,,,J. Tests|J Tests\n");
        m_ready = true;
    }

    bool isReady() const { return m_ready; }
    QString sqlitePath() const { return m_folder.filePath(QStringLiteral("journals.sqlite")); }
    QString csvPath() const { return m_folder.filePath(QStringLiteral("journals.csv")); }
    QString folder() const { return m_folder.path(); }

private:
    // Declared without a path, so Qt picks a fresh folder for each object and tests cannot disturb
    // one another's files.
    QTemporaryDir m_folder;
    bool m_ready = false;
};
