#include "OpenApiCanonicalDocumentsFetcher.h"

#include "OApi1RequestDocuments.h"
#include "OApi1RequestStats.h"
#include "OpenApiToLocalTypes.h"

#include <shared/NameParser.h>

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

constexpr int NotConfigured = -1;
constexpr int ByDiscipline = 0;
constexpr int ByAuthor = 1;

} // namespace

OpenApiCanonicalDocumentsFetcher::OpenApiCanonicalDocumentsFetcher(
    OAuth2Session *session, QObject *parent)
    : CanonicalDocumentsFetcher(parent)
    , m_session(session)
{
}

bool OpenApiCanonicalDocumentsFetcher::configure(const QString &configuration)
{
    const qsizetype colon = configuration.indexOf(u':');
    if (colon < 0) {
        qWarning().noquote() << u"Invalid configuration format \"%1\""_s.arg(configuration);
        return false;
    }
    const QString key = configuration.left(colon);
    const QString value = configuration.mid(colon + 1);
    if (key == u"author-query"_s)
        return setSearchByAuthorQuery(value);
    if (key == u"author-name"_s)
        return setSearchByAuthorNames(value);
    if (key == u"discipline-id"_s)
        return setSearchByDisciplineId(value.toUInt());
    qWarning().noquote() << u"Invalid search type \"%1\""_s.arg(key);
    return false;
}

QString OpenApiCanonicalDocumentsFetcher::configuration() const
{
    if (m_searchType == ByDiscipline)
        return u"discipline-id:%1"_s.arg(m_disciplineId);
    if (m_searchType == ByAuthor)
        return u"author-name:"_s + m_authorNames;
    return QString();
}

bool OpenApiCanonicalDocumentsFetcher::setSearchByDisciplineId(unsigned int disciplineId)
{
    if (disciplineId == 0) {
        qWarning("Discpline Id should be >= 1");
        return false;
    }
    m_disciplineId = disciplineId;
    m_searchType = ByDiscipline;
    return true;
}

bool OpenApiCanonicalDocumentsFetcher::setSearchByAuthorQuery(const QString &query)
{
    if (query.isEmpty()) {
        qWarning("Author query can't be empty");
        return false;
    }
    m_authorQuery = query;
    m_searchType = ByAuthor;
    return true;
}

bool OpenApiCanonicalDocumentsFetcher::setSearchByAuthorNames(const QString &names)
{
    if (names.isEmpty()) {
        qWarning("Author name can't be empty");
        return false;
    }
    m_searchType = ByAuthor;
    m_authorNames = names;
    m_authorQuery.clear();

    static const QRegularExpression separators(u"[,;:]"_s);
    const QStringList pieces = names.split(separators, Qt::SkipEmptyParts);
    for (const QString &raw : pieces) {
        QString piece = raw;
        piece.remove(separators);
        piece = piece.trimmed().toUpper();
        if (piece.isEmpty())
            continue;
        if (!m_authorQuery.isEmpty())
            m_authorQuery += u" AND "_s;
        const QString initials = NameParser::formatName(
            piece.split(u' ', Qt::KeepEmptyParts), NameParser::InitialsOutput)
                                     .trimmed();
        if (!initials.isEmpty() && initials != piece)
            m_authorQuery += u"(\"%1\" OR \"%2\")"_s.arg(piece, initials);
        else
            m_authorQuery += u'"' + piece + u'"';
    }
    return true;
}

void OpenApiCanonicalDocumentsFetcher::abandonRequest()
{
    if (!m_request)
        return;
    // Disconnected first: nothing of the old search reaches the receivers, not even a failure.
    disconnect(m_request, nullptr, this, nullptr);
    m_request->cancel();
    m_request = nullptr;
    m_fetching = false;
}

void OpenApiCanonicalDocumentsFetcher::fetchDocuments()
{
    abandonRequest();
    if (m_searchType == NotConfigured) {
        Q_EMIT documentsFetchFailed();
        return;
    }
    m_fetching = true;
    if (m_searchType == ByDiscipline) {
        auto *request = new OApi1RequestStats(m_session);
        connect(request, &OApi1RequestStats::papersResult, this,
            qOverload<const OApiDocumentSummaryList &>(&OpenApiCanonicalDocumentsFetcher::result));
        connect(request, &OApi1RequestStats::papersFailed, this,
            &OpenApiCanonicalDocumentsFetcher::failed);
        connect(request, &OpenApiRequest::finished, request, &QObject::deleteLater);
        m_request = request;
        request->papers(20, m_disciplineId, false);
    } else {
        auto *request = new OApi1RequestDocuments(m_session);
        connect(request, &OApi1RequestDocuments::authoredResult, this,
            qOverload<const OApiDocumentSearchResult &>(&OpenApiCanonicalDocumentsFetcher::result));
        connect(request, &OApi1RequestDocuments::authoredFailed, this,
            &OpenApiCanonicalDocumentsFetcher::failed);
        connect(request, &OpenApiRequest::finished, request, &QObject::deleteLater);
        m_request = request;
        request->authored(m_authorQuery);
    }
}

void OpenApiCanonicalDocumentsFetcher::result(const OApiDocumentSummaryList &documents)
{
    m_request = nullptr;
    m_fetching = false;
    Q_EMIT documentsFetched(OpenApiToLocalTypes::convertCanonicalDocuments(documents));
}

void OpenApiCanonicalDocumentsFetcher::result(const OApiDocumentSearchResult &searchResult)
{
    result(searchResult.documents());
}

void OpenApiCanonicalDocumentsFetcher::failed(const ApiError &)
{
    m_request = nullptr;
    m_fetching = false;
    Q_EMIT documentsFetchFailed();
}
