/*
 * Puts the web page entries under a heading that holds no documents itself. The constructor builds
 * the pages, shows or omits "What's New" according to the stored setting, and connects to setting
 * changes last, when the page that the slot uses exists.
 */
#include "ServicesFilter.h"

#include "QuickstartFilter.h"
#include "RecommendationsFilter.h"
#include "WebViewFilter.h"

#include <shared/GlobalSettings.h>

using namespace Qt::StringLiterals;

ServicesFilter::ServicesFilter(QObject *parent)
    : Filter(u"ServicesFilter"_s, parent)
{
    m_recommendationsFilter = new RecommendationsFilter(this);
    m_quickstartFilter = new QuickstartFilter(this);

    m_whatsNewFilter = new WebViewFilter(
        tr("What's New"), u":/icons/16x16/actions/whats-new.png"_s, u"WhatsNew"_s, this);
    m_whatsNewFilter->setUrl(QUrl(u"/clientcontent/WhatsNew/"_s));
    m_whatsNewFilter->setHideHeaderView(true);
    Settings *settings = Settings::global();
    m_whatsNewFilter->setOmitted(!settings->value(Settings::Feature_WhatsNew).toBool());

    // These calls follow the order of display, which differs from the order of construction above.
    addChildFilter(m_whatsNewFilter);
    addChildFilter(m_recommendationsFilter);
    addChildFilter(m_quickstartFilter);

    setLabel(tr("Quillery"));

    connect(settings, &Settings::settingChanged, this, &ServicesFilter::settingChanged);
}

bool ServicesFilter::accepts(const Document::Pointer &) const
{
    return false;
}

int ServicesFilter::count() const
{
    return -1;
}

int ServicesFilter::documentRemovalType() const
{
    return 3;
}

// There is nothing to take out, because accepts() refuses every document.
void ServicesFilter::stopAccepting(const QList<Document::Pointer> &) { }

void ServicesFilter::settingChanged(Settings::Key key, QVariant value)
{
    if (key == Settings::Feature_WhatsNew)
        m_whatsNewFilter->setOmitted(!value.toBool());
}
