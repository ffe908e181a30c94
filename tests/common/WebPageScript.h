#pragma once

#include <QString>
#include <QTest>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <memory>
#include <optional>

namespace QuilleryTest {

// Runs script in the page's main world and returns its value once the page has answered; none
// when it has not answered within timeoutMs. An answer that comes after the wait has given up
// goes to storage the callback keeps, never into a frame that has returned.
inline std::optional<QVariant> pageAnswer(
    QWebEnginePage *page, const QString &script, int timeoutMs = 10000)
{
    const auto answer = std::make_shared<std::optional<QVariant>>();
    page->runJavaScript(script, [answer](const QVariant &value) { *answer = value; });
    if (!QTest::qWaitFor([&answer] { return answer->has_value(); }, timeoutMs))
        return std::nullopt;
    return *answer;
}

// As pageAnswer(), an invalid value when the page has not answered in time.
inline QVariant runInPage(QWebEnginePage *page, const QString &script, int timeoutMs = 10000)
{
    return pageAnswer(page, script, timeoutMs).value_or(QVariant());
}

inline QVariant runInPage(QWebEngineView *view, const QString &script, int timeoutMs = 10000)
{
    return runInPage(view->page(), script, timeoutMs);
}

} // namespace QuilleryTest
