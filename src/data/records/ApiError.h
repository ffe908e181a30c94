#pragma once

#include <data/records/RemoteMessage.h>

#include <network/NetworkError.h>

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

// The HTTP method a web-service call is sent with; the names show in the log.
class HttpMethods
{
    Q_GADGET
public:
    enum HttpMethod {
        HttpPost = 0,
        HttpGet = 1,
        HttpPut = 2,
        // GET without a body or a file, POST otherwise.
        HttpDefault = 3,
    };
    Q_ENUM(HttpMethod)
};

// A failed request to the web service: the message meant for the user and the detail for
// the log. The kind names are also the service's error type names.
class ApiError
{
    Q_GADGET
public:
    enum Error {
        UNKNOWN = -1,
        COMMANDFAILED = 0,
        INVALIDCOMMAND = 1,
        AUTHORISATIONFAILED = 2,
        PARSEFAILED = 3,
        INVALIDURI = 4,
        INSECURECONNECTION = 5,
        FILENOTFOUND = 6,
        CLIENTFILENOTFOUND = 7,
        CLIENTFILECONTENTCHANGED = 8,
        OVERQUOTA = 9,
        NOAPIVERSION = 10,
        UNSUPPORTEDAPIVERSION = 11,
        UNSUPPORTEDCLIENTVERSION = 12,
        UNSUPPORTEDFORMAT = 13,
        SERVERERROR = 14,
        SSLERROR = 15,
        HOSTNOTFOUND = 16,
        UUIDCLASH = 17,
        SERVERMESSAGE = 18,
        CLIENTPARSEFAILED = 19,
        OUTOFDATE = 20,
        FILESIZELIMITEXCEEDED = 21,
        UNVERIFIEDUSER = 22,
        BANNEDUSER = 23,
        SHAREDCOLLECTIONLIMITEXCEEDED = 24,
        SERVICEUNAVAILABLE = 25,
    };
    Q_ENUM(Error)

    ApiError();
    ApiError(ApiError::Error error, const QString &debugMessage);
    ApiError(const NetworkError &networkError, ApiError::Error error, const QString &debugMessage);
    ApiError(const ApiError &) = default;
    ApiError &operator=(const ApiError &) = default;
    virtual ~ApiError();

    // The method goes back to HttpDefault; the message and the lists stay.
    void init(int requestId, const NetworkError &networkError, ApiError::Error error,
        const QString &debugMessage);

    Error errorType() const { return m_errorType; }
    void setErrorType(ApiError::Error error) { m_errorType = error; }
    RemoteMessage errorMessage() const { return m_errorMessage; }
    void setErrorMessage(const RemoteMessage &message) { m_errorMessage = message; }
    QString debugMessage() const { return m_debugMessage; }
    void setDebugMessage(const QString &message) { m_debugMessage = message; }
    // What the network layer said, with the HTTP status of the answer.
    NetworkError networkError() const { return m_networkError; }
    void setNetworkError(const NetworkError &error) { m_networkError = error; }
    int requestId() const { return m_requestId; }
    void setRequestId(int requestId) { m_requestId = requestId; }
    QList<quint64> documentIdList() const { return m_documentIdList; }
    void setDocumentIdList(const QList<quint64> &ids) { m_documentIdList = ids; }
    QStringList uuidList() const { return m_uuidList; }
    void setUuidList(const QStringList &uuids) { m_uuidList = uuids; }
    // The method with which the service asks for content it lacks.
    HttpMethods::HttpMethod httpMethod() const { return m_httpMethod; }
    void setHttpMethod(HttpMethods::HttpMethod method) { m_httpMethod = method; }

    // One line for the log.
    QString toString() const;

private:
    NetworkError m_networkError;
    int m_requestId = 0;
    Error m_errorType = UNKNOWN;
    RemoteMessage m_errorMessage { QString() };
    QString m_debugMessage;
    QList<quint64> m_documentIdList;
    QStringList m_uuidList;
    HttpMethods::HttpMethod m_httpMethod = HttpMethods::HttpDefault;
};

Q_DECLARE_METATYPE(ApiError)
