/*
 * Turns three kinds of document list calls into requests and routes each answer to the signal pair
 * of its kind. The slots put together a path and, in the longer overloads, paging parameters;
 * list() sends them with the CallType attached as user data. processCallResult() and
 * processCallFailed() read that value back to choose the signal, so no state about a running call
 * is kept in this class.
 */
#include "OApi1RequestDocuments.h"

#include "OApiCallReader.h"

using namespace Qt::StringLiterals;

namespace {

// Both numbers go out as decimal text with no range check: paging(0, 20) gives page=0 and
// items=20.
Parameters paging(quint32 page, quint32 items)
{
    return { { u"page"_s, QString::number(page) }, { u"items"_s, QString::number(items) } };
}

} // namespace

OApi1RequestDocuments::OApi1RequestDocuments(OAuth2Session *session, QObject *parent)
    : OpenApiRequest(u"documents"_s, 1, session, parent)
{
    // Once: a request is made for every call, and registering by name looks the name up.
    static const int registered
        = qRegisterMetaType<OApi1RequestDocuments::CallType>("OApi1RequestDocuments::CallType");
    Q_UNUSED(registered);
}

void OApi1RequestDocuments::tagged(const QString &tag)
{
    // A single arg() call fills the path, so a sequence such as %20 within the inserted text is
    // not taken for a place marker; a second, chained arg() would replace it.
    list(Tagged, u"tagged/%1/"_s.arg(pathSegment(tag)), {});
}

void OApi1RequestDocuments::tagged(const QString &tag, quint32 page, quint32 items)
{
    list(Tagged, u"tagged/%1/"_s.arg(pathSegment(tag)), paging(page, items));
}

void OApi1RequestDocuments::related(const QString &canonicalId)
{
    list(Related, u"related/%1/"_s.arg(pathSegment(canonicalId)), {});
}

void OApi1RequestDocuments::related(const QString &canonicalId, quint32 page, quint32 items)
{
    list(Related, u"related/%1/"_s.arg(pathSegment(canonicalId)), paging(page, items));
}

void OApi1RequestDocuments::authored(const QString &author)
{
    list(Authored, u"authored/%1/"_s.arg(pathSegment(author)), {});
}

void OApi1RequestDocuments::authored(const QString &author, quint32 page, quint32 items)
{
    list(Authored, u"authored/%1/"_s.arg(pathSegment(author)), paging(page, items));
}

void OApi1RequestDocuments::list(CallType type, const QString &method, const Parameters &parameters)
{
    get(createQueryPath(method), parameters, 200, QVariant::fromValue(type));
}

void OApi1RequestDocuments::processCallResult(
    const QUrl &, const QVariant &result, const QVariant &userData, const QString &)
{
    // User data without a CallType reads as 0, so such an answer is reported as Tagged. The switch
    // has no default: a new kind needs a case here and in processCallFailed(), or its calls end
    // without a signal of their own.
    switch (OApiCallReader::callType<CallType>(userData)) {
    case Tagged:
        OApiCallReader::read<OApiDocumentSearchResult>(result, u"OApiDocumentSearchResult"_s, this,
            &OApi1RequestDocuments::taggedResult, &OApi1RequestDocuments::taggedFailed);
        break;
    case Related:
        OApiCallReader::read<OApiDocumentSearchResult>(result, u"OApiDocumentSearchResult"_s, this,
            &OApi1RequestDocuments::relatedResult, &OApi1RequestDocuments::relatedFailed);
        break;
    case Authored:
        OApiCallReader::read<OApiDocumentSearchResult>(result, u"OApiDocumentSearchResult"_s, this,
            &OApi1RequestDocuments::authoredResult, &OApi1RequestDocuments::authoredFailed);
        break;
    }
}

void OApi1RequestDocuments::processCallFailed(
    const QUrl &, const ApiError &apiError, const QVariant &userData)
{
    switch (OApiCallReader::callType<CallType>(userData)) {
    case Tagged:
        Q_EMIT taggedFailed(apiError);
        break;
    case Related:
        Q_EMIT relatedFailed(apiError);
        break;
    case Authored:
        Q_EMIT authoredFailed(apiError);
        break;
    }
}
