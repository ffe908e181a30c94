/*
 * Hands the page's calls straight on with their arguments unchanged; closing goes through
 * closeView() of the base class.
 */
#include "JSQuickstart.h"

JSQuickstart::JSQuickstart(QObject *parent)
    : JSDataStore(parent)
{
}

void JSQuickstart::logLinkClicked(const QString &url)
{
    Q_EMIT linkClickLogged(url);
}

void JSQuickstart::close()
{
    closeView();
}

void JSQuickstart::selectFilter(const QString &name, const QString &trackingCode)
{
    Q_EMIT filterSelected(name, trackingCode);
}
