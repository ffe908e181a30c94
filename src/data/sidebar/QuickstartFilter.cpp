/*
 * Sets up a web page entry with a fixed path, given without a host, and no header.
 */
#include "QuickstartFilter.h"

using namespace Qt::StringLiterals;

QuickstartFilter::QuickstartFilter(QObject *parent)
    : WebViewFilter(tr("Welcome to Quillery"),
        u":/icons/16x16/actions/folder-quickstart-guide.png"_s, u"QuickstartFilter"_s, parent)
{
    setUrl(QUrl(u"/clientcontent/quickstart/"_s));
    setHideHeaderView(true);
}
