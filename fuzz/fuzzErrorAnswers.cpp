// Reads any bytes as the web service's answer to a failed method call, as the remote proxies
// read one: the first byte picks the HTTP status and the network error the toolkit gives with
// it (the reader reads no header: a login page's HTML and plain text come as bodies); the others
// are the answer's body. An answer of status 200 is read as the proxies read a result, up to its
// m:type element. The reader must end on every input, give a message for every answer that holds
// anything, and its message may hold no control character nor the answer's own markup.

#include "RoundTripCheck.h"

#include <remote/ProxyWorker.h>
#include <shared/XmlStreamReader.h>

#include <QBuffer>
#include <QRegularExpression>

#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

struct Status
{
    int code;
    const char *phrase;
};
const Status statuses[] = { { 200, "OK" }, { 400, "Bad Request" }, { 401, "Unauthorized" },
    { 403, "Forbidden" }, { 404, "Not Found" }, { 409, "Conflict" },
    { 500, "Internal Server Error" }, { 503, "Service Unavailable" } };

ProxyWorker::ErrorReplyState replyState(uint8_t choice)
{
    const Status status = statuses[choice % 8];
    ProxyWorker::ErrorReplyState state;
    state.httpStatus = status.code;
    const QString url = u"https://www.quillery.org/api/documents/get.xml"_s;
    switch ((choice >> 3) % 4) {
    case 0: // the status alone, with the toolkit's words for it
        if (status.code != 200) {
            state.hadError = true;
            state.networkError = status.code == 401 ? QNetworkReply::AuthenticationRequiredError
                : status.code == 404                ? QNetworkReply::ContentNotFoundError
                : status.code >= 500                ? QNetworkReply::InternalServerError
                                                    : QNetworkReply::ProtocolInvalidOperationError;
            state.errorString = u"Error transferring %1 - server replied: %2"_s.arg(
                url, QString::fromLatin1(status.phrase));
        } else {
            state.errorString = u"Unknown error"_s;
        }
        break;
    case 1: // the connection ended in the answer
        state.hadError = true;
        state.networkError = QNetworkReply::RemoteHostClosedError;
        state.errorString = u"Connection closed"_s;
        break;
    case 2: // cancelled (an unanswered challenge)
        state.hadError = true;
        state.networkError = QNetworkReply::OperationCanceledError;
        state.errorString = u"Operation canceled"_s;
        break;
    default: // refused certificates
        state.hadError = true;
        state.hadSslErrors = true;
        state.networkError = QNetworkReply::SslHandshakeFailedError;
        state.errorString = u"SSL handshake failed\nThe certificate has expired"_s;
        break;
    }
    return state;
}

// As the proxies read: a failed reply's body whole, a result up to its error type.
ProxyWorker::ErrorAnswer readAnswer(
    const QByteArray &raw, const ProxyWorker::ErrorReplyState &state, bool *read)
{
    *read = true;
    if (state.httpStatus != 200 || state.hadError) {
        XmlStreamReader reader(raw);
        reader.setNamespaceProcessing(false);
        return ProxyWorker::readErrorAnswer(&reader, raw, state);
    }
    QByteArray body = raw.isValidUtf8() ? raw : QString::fromUtf8(raw).toUtf8();
    QBuffer buffer(&body);
    buffer.open(QIODevice::ReadOnly);
    XmlStreamReader reader(&buffer);
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement
            && reader.qualifiedName() == u"m:type"_s)
            return ProxyWorker::readErrorAnswer(&reader, QByteArray(), state);
    }
    *read = false;
    return {};
}

// The program's own messages carry markup of their own; what the answer sent must not.
bool ownMessage(const QString &message, const ProxyWorker::ErrorReplyState &state)
{
    return message == state.errorString || message.startsWith(u"Unable to contact Quillery Web."_s)
        || message == u"There was a temporary problem syncing with the server."_s;
}

[[noreturn]] void fail(const char *what, const QByteArray &body, const QString &message)
{
    std::fprintf(stderr, "%s\nbody: %s\nmessage: %s\n", what, body.toStdString().c_str(),
        message.toUtf8().constData());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    RoundTripCheck::ensureApplication("fuzzErrorAnswers");
    const ProxyWorker::ErrorReplyState state = replyState(data[0]);
    const QByteArray body(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    bool read = false;
    const ProxyWorker::ErrorAnswer answer = readAnswer(body, state, &read);
    if (!read)
        return 0;
    const QString &message = answer.message;
    if (message.trimmed().isEmpty() && !body.trimmed().isEmpty())
        fail("empty message", body, message);
    for (const QChar c : message) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\n' && u != u'\t') || (u >= 0x7f && u < 0xa0))
            fail("control character in the message", body, message);
    }
    // Text in a CDATA section, or in an entity the answer declares, may spell any markup as the
    // service's own words. Otherwise the reader drops every tag: each "<" of the message must be
    // one the service escaped ("&lt;", "&#60;", "&#x3C;"), whatever text follows it, also the
    // text of an element inside the message.
    if (!ownMessage(message, state) && !body.contains("<![CDATA[") && !body.contains("<!ENTITY")) {
        static const QRegularExpression escapedLessThan(
            u"&lt;|&#0*60;|&#x0*3c;"_s, QRegularExpression::CaseInsensitiveOption);
        const QString text = QString::fromUtf8(body);
        qsizetype escapes = 0;
        for (auto it = escapedLessThan.globalMatch(text); it.hasNext(); it.next())
            ++escapes;
        if (message.count(u'<') > escapes)
            fail("the answer's markup in the message", body, message);
    }
    return 0;
}
