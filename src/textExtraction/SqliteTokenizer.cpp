/*
 * Splits texts into words by running an SQLite tokenizer through SQL. The first call of tokens()
 * has open() build a virtual table over the tokenizer in an in-memory database and prepare one
 * statement; each text is then bound to that statement and its rows are the words. A failure in
 * open() is remembered, so later calls return unset without a new attempt or warning.
 */
#include "SqliteTokenizer.h"

#include "logging.h"

#include <shared/SqlQuery.h>
#include <shared/SqliteDatabase.h>
#include <shared/SqliteUtils.h>

using namespace Qt::StringLiterals;

SqliteTokenizer::SqliteTokenizer(const QString &tokenizerName)
    : m_tokenizerName(tokenizerName)
{
}

// The statement goes before its connection.
SqliteTokenizer::~SqliteTokenizer()
{
    m_query.reset();
}

bool SqliteTokenizer::open()
{
    if (m_query)
        return true;
    if (m_failed)
        return false;
    // Set before the attempt, so that every early return below leaves it set; only full success
    // clears it.
    m_failed = true;
    // The fts3tokenize table runs the tokenizer by name, without handing its module's address
    // through fts3_tokenizer(), which SQLite keeps disabled for good reason.
    auto database = std::make_unique<SqliteDatabase>();
    if (!database->open(u":memory:"_s, SqliteDatabase::ReadWrite | SqliteDatabase::Create)) {
        qCWarning(lcTextExtraction).noquote()
            << u"Unable to find SQLite tokenizer \"%1\""_s.arg(m_tokenizerName);
        return false;
    }
    QString name = m_tokenizerName;
    // The name goes into a quoted SQL literal, which a quote inside it would end early.
    name.remove(u'\'');
    if (!SqliteUtils::exec(database.get(),
            u"CREATE VIRTUAL TABLE temp.Tokens USING fts3tokenize('%1')"_s.arg(name))) {
        const bool unknown = database->errorText().contains(u"unknown tokenizer"_s);
        qCWarning(lcTextExtraction).noquote()
            << (unknown ? u"Unable to find SQLite tokenizer \"%1\""_s
                        : u"Unable to create tokenizer \"%1\""_s)
                   .arg(m_tokenizerName);
        return false;
    }
    auto query = std::make_unique<SqlQuery>(database.get());
    if (!query->prepare(u"SELECT token, start, \"end\" FROM temp.Tokens WHERE input = :input"_s)) {
        qCWarning(lcTextExtraction).noquote()
            << u"Unable to open tokenizer module \"%1\""_s.arg(m_tokenizerName);
        return false;
    }
    // Stored only after every step worked, so a set m_query means that open() has nothing left to
    // do.
    m_database = std::move(database);
    m_query = std::move(query);
    m_failed = false;
    return true;
}

std::optional<QStringList> SqliteTokenizer::tokens(
    const QString &text, SqliteFtsUtils::TokenizeResult result)
{
    if (!open())
        return std::nullopt;
    m_query->bindValue(":input", text);
    if (!m_query->exec())
        return std::nullopt;
    // The source text's offsets are those of its UTF-8.
    const QByteArray utf8 = result == SqliteFtsUtils::SourceText ? text.toUtf8() : QByteArray();
    QStringList tokens;
    while (m_query->next()) {
        if (result == SqliteFtsUtils::SourceText) {
            // Byte positions, the end exclusive: in "é a" the "a" is bytes 3 to 4, though it is
            // character 2 of the QString.
            const int start = m_query->value(1).toInt();
            const int end = m_query->value(2).toInt();
            // A row whose range does not fit the text is dropped, so this mode can give fewer
            // words.
            if (start < 0 || end > utf8.size() || end < start)
                continue;
            tokens.append(QString::fromUtf8(utf8.mid(start, end - start)));
        } else {
            tokens.append(m_query->value(0).toString());
        }
    }
    return tokens;
}
