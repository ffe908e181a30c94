#pragma once

#include <data/records/Filter.h>

#include <shared/Settings.h>

#include <QVariant>

class QuickstartFilter;
class RecommendationsFilter;
class WebViewFilter;

// The heading of the web-service pages: "What's New", the suggestions and the quick-start
// guide, in that order. "What's New" follows the setting "Features/whatsNew".
class ServicesFilter : public Filter
{
    Q_OBJECT
public:
    explicit ServicesFilter(QObject *parent);

    bool accepts(const Document::Pointer &document) const override;
    int count() const override;
    int documentRemovalType() const override;
    void stopAccepting(const QList<Document::Pointer> &documents) override;

    RecommendationsFilter *recommendationsFilter() const { return m_recommendationsFilter; }
    QuickstartFilter *quickstartFilter() const { return m_quickstartFilter; }

public Q_SLOTS:
    void settingChanged(Settings::Key key, QVariant value);

private:
    RecommendationsFilter *m_recommendationsFilter = nullptr;
    QuickstartFilter *m_quickstartFilter = nullptr;
    WebViewFilter *m_whatsNewFilter = nullptr;
};
