#pragma once

#include <data/records/Filter.h>

#include <QString>
#include <QUrl>

// An entry that shows a page of the web service in the central view instead of a document
// list. It holds no documents. Whether it is left out of the sidebar is set by its creator.
class WebViewFilter : public Filter
{
    Q_OBJECT
public:
    WebViewFilter(
        const QString &label, const QString &iconPath, const QString &name, QObject *parent);

    bool accepts(const Document::Pointer &document) const override;
    bool isOmitted() const override;

    // Replaces the views with the one page at url (a path below the web service); no signal,
    // since it is used while the entry is being built.
    void setUrl(const QUrl &url);
    // Announces visibilityChanged() also when the flag stays the same.
    void setOmitted(bool omitted);

private:
    bool m_omitted = false;
};
