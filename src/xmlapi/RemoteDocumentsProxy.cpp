#include "RemoteDocumentsProxy.h"

#include <data/records/FieldDescriptor.h>
#include <network/NetworkAccess.h>
#include <network/NetworkReply.h>
#include <shared/DebugLog.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {

ApiError replyError(NetworkReply *reply)
{
    return ApiError(ApiError::UNKNOWN,
        u"%1 %2: %3"_s.arg(reply->originalRequest().url().toString(QUrl::RemoveQuery))
            .arg(reply->httpStatus())
            .arg(reply->errorString()));
}

QByteArray body(NetworkReply *reply)
{
    return reply->reply() ? reply->reply()->readAll() : QByteArray();
}

QStringList textList(const QJsonValue &value)
{
    QStringList texts;
    if (value.isArray()) {
        const QJsonArray array = value.toArray();
        for (const QJsonValue &item : array)
            texts.append(item.toVariant().toString());
    } else if (!value.toVariant().toString().isEmpty()) {
        texts.append(value.toVariant().toString());
    }
    return texts;
}

QVariant fieldValue(Document::Field field, const QJsonValue &value)
{
    switch (FieldDescriptor::fieldDataType(field)) {
    case FieldDescriptor::PeopleData: {
        QList<QStringList> people;
        const QJsonArray persons = value.toArray();
        for (const QJsonValue &person : persons) {
            const QStringList parts = textList(person);
            if (!parts.isEmpty())
                people.append(parts);
        }
        return QVariant::fromValue(people);
    }
    case FieldDescriptor::StringListData:
        return QVariant(textList(value));
    case FieldDescriptor::UrlListData: {
        QList<QUrl> urls;
        const QStringList texts = textList(value);
        for (const QString &text : texts) {
            const QUrl url(text);
            if (url.isValid())
                urls.append(url);
        }
        return QVariant::fromValue(urls);
    }
    case FieldDescriptor::UInt64Data: {
        bool ok = false;
        const quint64 number = value.toVariant().toString().toULongLong(&ok);
        return ok ? QVariant::fromValue(number) : QVariant();
    }
    case FieldDescriptor::IntData: {
        bool ok = false;
        const int number = value.toVariant().toString().toInt(&ok);
        return ok ? QVariant(number) : QVariant();
    }
    case FieldDescriptor::StringData:
        return QVariant(value.toVariant().toString());
    default:
        // Files, flags, dates and the internal kinds never come from the catalogue.
        return {};
    }
}

} // namespace

RemoteDocumentsProxy::RemoteDocumentsProxy(
    const Account &account, QNetworkAccessManager *manager, QObject *parent)
    : QObject(parent)
    , m_account(account)
    , m_manager(manager ? manager : NetworkAccess::sharedNetworkAccess())
    , m_serviceUrl(QUrl(account.serverUrl()))
{
    if (account.port() > 0)
        m_serviceUrl.setPort(account.port());
}

RemoteDocumentsProxy::~RemoteDocumentsProxy() = default;

NetworkReply *RemoteDocumentsProxy::get(
    const QString &path, const QList<std::pair<QString, QString>> &query)
{
    QUrl url = m_serviceUrl;
    url.setPath(path);
    QUrlQuery urlQuery;
    for (const auto &[key, value] : query)
        urlQuery.addQueryItem(key, QString::fromLatin1(QUrl::toPercentEncoding(value)));
    url.setQuery(urlQuery);
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "application/json");
    return new NetworkReply(m_manager->get(NetworkReply::withManualRedirects(request)));
}

void RemoteDocumentsProxy::lookup(const QString &urnNid, const QString &urnNss)
{
    lookup(QMultiMap<QString, QString> { { urnNid, urnNss } });
}

void RemoteDocumentsProxy::lookup(const QMultiMap<QString, QString> &identifiers)
{
    QList<std::pair<QString, QString>> query;
    query.reserve(identifiers.size());
    for (auto it = identifiers.cbegin(); it != identifiers.cend(); ++it) {
        LOG_VERBOSE << "catalogue lookup" << it.key() << it.value();
        query.append({ it.key(), it.value() });
    }
    NetworkReply *reply = get(u"/catalog/lookup"_s, query);
    connect(reply, &NetworkReply::finished, this, [this, reply] { lookupFinished(reply); });
}

void RemoteDocumentsProxy::search(
    const QString &provider, const Document::Pointer &document, const QString &id)
{
    LOG_ASSERT(document, return);
    QList<std::pair<QString, QString>> query { { u"provider"_s, provider },
        { u"title"_s, document->fieldValue<QString>(Document::TitleField) } };
    if (document->year() != 0)
        query.append({ u"year"_s, QString::number(document->year()) });
    if (!id.isEmpty())
        query.append({ u"id"_s, id });
    NetworkReply *reply = get(u"/catalog/search"_s, query);
    connect(reply, &NetworkReply::finished, this, [this, reply, id] { searchFinished(reply, id); });
}

void RemoteDocumentsProxy::fetchSearchParameters(
    const QString &provider, const Document::Pointer &document)
{
    search(provider, document, QString());
}

void RemoteDocumentsProxy::lookupFinished(NetworkReply *reply)
{
    reply->deleteLater();
    if (reply->hadError()) {
        // Offline is an ordinary state for the catalogue; callers tell the user when it matters.
        LOG_VERBOSE << "catalogue lookup failed:" << reply->errorString();
        Q_EMIT lookupFailed(replyError(reply));
        return;
    }
    ApiError error;
    const QList<Document::Pointer> documents = parseDocuments(body(reply), &error);
    if (!error.debugMessage().isEmpty()) {
        LOG_STANDARD << "catalogue lookup answer unreadable:" << error.debugMessage();
        Q_EMIT lookupFailed(error);
        return;
    }
    QList<RemoteDocument> results;
    results.reserve(documents.size());
    for (const Document::Pointer &document : documents)
        results.append(RemoteDocument(document));
    Q_EMIT lookedUp(results);
}

void RemoteDocumentsProxy::searchFinished(NetworkReply *reply, const QString &id)
{
    reply->deleteLater();
    if (reply->hadError()) {
        LOG_VERBOSE << "catalogue search failed:" << reply->errorString();
        Q_EMIT searchFailed(replyError(reply), id);
        return;
    }
    ApiError error;
    const QList<Document::Pointer> documents = parseDocuments(body(reply), &error);
    if (!error.debugMessage().isEmpty()) {
        LOG_STANDARD << "catalogue search answer unreadable:" << error.debugMessage();
        Q_EMIT searchFailed(error, id);
        return;
    }
    Q_EMIT searched(documents, id);
}

QList<Document::Pointer> RemoteDocumentsProxy::parseDocuments(
    const QByteArray &body, ApiError *error)
{
    QJsonParseError parseError;
    const QJsonDocument json = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !json.isObject()
        || !json.object().value(u"documents"_s).isArray()) {
        if (error) {
            *error = ApiError(ApiError::UNKNOWN,
                parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                             : u"no document list"_s);
        }
        return {};
    }
    QList<Document::Pointer> documents;
    const QJsonArray entries = json.object().value(u"documents"_s).toArray();
    for (const QJsonValue &entry : entries) {
        const QJsonObject object = entry.toObject();
        const Document::Pointer document = Document::create();
        const int type = Document::typeId(object.value(u"type"_s).toString());
        document->setType(type >= 0 ? Document::Type(type) : Document::JournalArticle);
        const QJsonObject fields = object.value(u"fields"_s).toObject();
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            const QVariant field = Document::tryVariantFromName(u"field"_s, it.key());
            if (!field.isValid())
                continue;
            const auto key = field.value<Document::Field>();
            // The service never sets the record's own bookkeeping.
            if (key < Document::UserField || key >= Document::LastField
                || key == Document::EditableSeparatorField)
                continue;
            const QVariant value = fieldValue(key, it.value());
            if (value.isValid())
                document->setFieldValue(key, value);
        }
        documents.append(document);
    }
    return documents;
}
