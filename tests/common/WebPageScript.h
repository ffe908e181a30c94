#pragma once

#include <QString>
#include <QTest>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace QuilleryTest {

// Runs script in the page's main world and returns its value once the page has answered; an
// invalid value when it has not answered within timeoutMs.
inline QVariant runInPage(QWebEnginePage *page, const QString &script, int timeoutMs = 10000)
{
    QVariant result;
    bool answered = false;
    page->runJavaScript(script, [&](const QVariant &value) {
        result = value;
        answered = true;
    });
    if (!QTest::qWaitFor([&] { return answered; }, timeoutMs))
        return QVariant();
    return result;
}

inline QVariant runInPage(QWebEngineView *view, const QString &script, int timeoutMs = 10000)
{
    return runInPage(view->page(), script, timeoutMs);
}

} // namespace QuilleryTest
