#pragma once

#include <ui/web/WebView.h>

#include <QWidget>

// The engine's view inside one of the program's web views (a WebPageView), made by the web
// module the test links in; null for a null view or one without it.
template <typename View = WebView> View *engineView(const QWidget *view)
{
    return view ? view->findChild<View *>() : nullptr;
}
