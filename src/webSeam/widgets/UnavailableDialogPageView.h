#pragma once

#include "UnavailablePageView.h"

// Stands in for a dialog's view of the web module where the module cannot be loaded.
template <typename View> class UnavailableDialogPageView : public UnavailablePageView<View>
{
public:
    using UnavailablePageView<View>::UnavailablePageView;

    void setConnectionErrorUrl(const QUrl &) override { }
    void setConnectionErrorMessage(const QString &) override { }
    void setCallerJS(JSGeneral *) override { }
    void setAdjustToContents(bool) override { }
    bool adjustsToContents() const override { return false; }
    void hideHorizontalScrollBar() override { }
};
