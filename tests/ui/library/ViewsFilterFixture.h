#pragma once

#include <data/records/Filter.h>

#include <QString>
#include <QUrl>

// A filter that shows only the views it is given, for the tests of the library's central views.
class ViewsFilter final : public Filter
{
public:
    ViewsFilter()
        : Filter(QStringLiteral("views"), nullptr)
    {
    }
    bool accepts(const Document::Pointer &) const override { return false; }
};

inline Filter::View view(const QString &title, int type, const QUrl &url = QUrl())
{
    Filter::View result;
    result.title = title;
    result.type = type;
    result.url = url;
    return result;
}
