/*
 * Requests the list of papers, with or without filters, and reports it through one pair of
 * signals. Both overloads use the same path and the same CallType, so a receiver cannot tell from
 * the signal which of them was called.
 */
#include "OApi1RequestStats.h"

#include "OApiCallReader.h"

using namespace Qt::StringLiterals;

OApi1RequestStats::OApi1RequestStats(OAuth2Session *session, QObject *parent)
    : OpenApiRequest(u"stats"_s, 1, session, parent)
{
    // Once: a request is made for every call, and registering by name looks the name up.
    static const int registered
        = qRegisterMetaType<OApi1RequestStats::CallType>("OApi1RequestStats::CallType");
    Q_UNUSED(registered);
}

void OApi1RequestStats::papers()
{
    get(createQueryPath(u"papers/"_s), Parameters(), 200, QVariant::fromValue(Papers));
}

// All three parameters are sent each time, the flag as a word: papers(50, 6, false) sends
// items=50, discipline=6 and upandcoming=false. To leave a filter out, use the overload without
// arguments.
void OApi1RequestStats::papers(quint32 items, quint32 discipline, bool upandcoming)
{
    get(createQueryPath(u"papers/"_s),
        Parameters { { u"items"_s, QString::number(items) },
            { u"discipline"_s, QString::number(discipline) },
            { u"upandcoming"_s, upandcoming ? u"true"_s : u"false"_s } },
        200, QVariant::fromValue(Papers));
}

void OApi1RequestStats::processCallResult(
    const QUrl &, const QVariant &result, const QVariant &userData, const QString &)
{
    switch (OApiCallReader::callType<CallType>(userData)) {
    case Papers:
        OApiCallReader::read<OApiDocumentSummaryList>(result, u"OApiDocumentSummaryList"_s, this,
            &OApi1RequestStats::papersResult, &OApi1RequestStats::papersFailed);
        break;
    }
}

void OApi1RequestStats::processCallFailed(
    const QUrl &, const ApiError &apiError, const QVariant &userData)
{
    switch (OApiCallReader::callType<CallType>(userData)) {
    case Papers:
        Q_EMIT papersFailed(apiError);
        break;
    }
}
