#include "HttpResponseData.h"

#include "HttpCommand.h"

#include <shared/JsonUtils.h>

#include <QJsonDocument>

using namespace Qt::StringLiterals;

HttpResponseData::HttpResponseData(HttpRequest *request)
    : m_request(request)
{
}

void HttpResponseData::notifyComplete()
{
    if (m_command)
        m_command->responseComplete(this);
}

void HttpResponseData::replyWithJson(int status, const QVariant &value)
{
    m_status = status;
    setHeader("Content-Type"_ba, u"application/json"_s);
    // Maps and lists, which are all but every reply, are written in one pass.
    const int type = value.typeId();
    m_body = type == QMetaType::QVariantMap || type == QMetaType::QVariantList
        ? JsonUtils::toCompactJson(value)
        : QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact);
}

void HttpResponseData::replyWithJson(int status, const QJsonObject &object)
{
    m_status = status;
    setHeader("Content-Type"_ba, u"application/json"_s);
    m_body = QJsonDocument(object).toJson(QJsonDocument::Compact);
}

void HttpResponseData::replyWithJsonError(int status, const QString &message)
{
    replyWithJson(status, JsonUtils::fromKeyValue(u"error"_s, message));
}

void HttpResponseData::replyWithHtml(int status, const QString &html)
{
    m_status = status;
    setHeader("Content-Type"_ba, u"text/html"_s);
    m_body = html.toUtf8();
}
