#include "DocumentSearchParser.h"

#include <QHash>
#include <QMetaEnum>

using namespace Qt::StringLiterals;

namespace {

// Lower-case field key names without their "Field" suffix; built once, read-only afterwards.
QHash<QString, Document::Field> buildFieldNames()
{
    QHash<QString, Document::Field> names;
    const QMetaEnum fields = QMetaEnum::fromType<Document::Field>();
    for (int i = 0; i < fields.keyCount(); ++i) {
        const auto field = static_cast<Document::Field>(fields.value(i));
        if (field <= Document::NullField || field >= Document::LastField)
            continue;
        QString name = QString::fromLatin1(fields.key(i)).toLower();
        if (name.endsWith(u"field"_s))
            name.chop(5);
        names.insert(name, field);
    }
    return names;
}

const QHash<QString, Document::Field> &fieldNames()
{
    static const QHash<QString, Document::Field> names = buildFieldNames();
    return names;
}

} // namespace

DocumentSearchParser::DocumentSearchParser() = default;

DocumentSearchParser::~DocumentSearchParser() = default;

QList<SearchParameters> DocumentSearchParser::parse(const QString &query)
{
    return toSearchParameters(parseQuery(query));
}

QList<SearchParameters> DocumentSearchParser::toSearchParameters(const SearchParser::OrQuery &query)
{
    QList<SearchParameters> result;
    result.reserve(query.clauses.size());
    for (const SearchParser::AndQuery &clause : query.clauses) {
        SearchParameters parameters;
        for (const SearchParser::FieldQuery &term : clause.fieldQueries) {
            const Document::Field field = documentField(term.field);
            if (term.include)
                parameters += SearchParameters(field, { term.value }, {});
            else
                parameters += SearchParameters(field, {}, { term.value });
        }
        result.append(parameters);
    }
    return result;
}

Document::Field DocumentSearchParser::documentField(const QString &name)
{
    return fieldNames().value(name.toLower(), Document::NullField);
}

bool DocumentSearchParser::isValidFieldName(const QString &name) const
{
    return fieldNames().contains(name.toLower());
}
