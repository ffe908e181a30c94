/*
 * Configures FieldValueFilter for the confirmed field and gives the entry its label, icon and
 * tooltip; matching is left to the base class.
 */
#include "UnconfirmedFilter.h"

using namespace Qt::StringLiterals;

UnconfirmedFilter::UnconfirmedFilter(QObject *parent)
    : FieldValueFilter(Document::ConfirmedField, false, true, u"UnconfirmedFilter"_s, parent)
{
    setLabel(tr("Needs Review"));
    setIconPath(u":/icons/16x16/actions/needs-review.png"_s);
    setToolTip(tr("Document details may contain errors"));
    setHideWhenEmpty(true);
}
