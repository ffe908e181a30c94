#include "SearchFetchParametersParser.h"

#include <shared/XmlPath.h>
#include <shared/XmlStreamReader.h>

using namespace Qt::StringLiterals;

SearchFetchParameters SearchFetchParametersParser::parse(XmlStreamReader *reader) const
{
    SearchFetchParameters parameters;
    XmlPath path(u"m:fetchParametersDocumentsResult/m:uri"
                 u"|m:fetchParametersDocumentsResult/m:headers/m:header"_s);
    path.begin(reader);
    while (path.nextMatch()) {
        if (path.matchedPath() == 0) {
            const QString text = reader->readNestedElementText();
            parameters.uri = QUrl::fromEncoded(text.toUtf8());
        } else if (path.matchedPath() == 1) {
            const QString name = reader->attributes().value(u"m:name"_s).toString();
            parameters.headers.append({ name, reader->readNestedElementText() });
        }
    }
    return parameters;
}

SearchFetchParameters SearchFetchParametersParser::parse(QIODevice *device) const
{
    XmlStreamReader reader(device);
    if (!reader.readToStartElement())
        return SearchFetchParameters();
    return parse(&reader);
}
