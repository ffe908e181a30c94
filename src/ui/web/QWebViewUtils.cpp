/*
 * Finds where an element lies in a web page by running a script there and waiting for its answer.
 * The script returns four numbers, or null when nothing matches; a local event loop turns the
 * asynchronous callback into a return value.
 */
#include "QWebViewUtils.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonValue>
#include <QPointer>
#include <QTimer>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <memory>

using namespace Qt::StringLiterals;

namespace QWebViewUtils {

namespace {

constexpr int AnswerTimeoutMs = 5000;

// The selector goes into the script as a string literal, never as code.
QString scriptFor(const QString &selector)
{
    // A JSON document holds an array or object at the top level, not a bare string, so the
    // selector travels as the one entry of an array: a[href="x"] becomes ["a[href=\"x\"]"], and
    // the script reads selectors[0].
    const QString literal = QString::fromUtf8(
        QJsonDocument::fromVariant(QVariantList { selector }).toJson(QJsonDocument::Compact));
    return uR"((function (selectors) {
    var element = null;
    try { element = document.querySelector(selectors[0]); } catch (e) { return null; }
    if (!element)
        return null;
    // Reading a computed size makes the page lay the element out first.
    window.getComputedStyle(element).getPropertyValue("width");
    var box = element.getBoundingClientRect();
    return [box.left + window.scrollX, box.top + window.scrollY, box.width, box.height];
})(%1))"_s.arg(literal);
}

} // namespace

QRect elementGeometry(const QWebEngineView *view, const QString &selector)
{
    if (!view || !view->page())
        return {};
    // Shared with the callback, which may come after this function gave up waiting.
    struct Answer
    {
        bool arrived = false;
        QVariant value;
        QPointer<QEventLoop> loop;
    };
    auto answer = std::make_shared<Answer>();
    QEventLoop loop;
    answer->loop = &loop;
    // The application world keeps the script apart from variables and functions the page's own
    // scripts define.
    view->page()->runJavaScript(scriptFor(selector), QWebEngineScript::ApplicationWorld,
        [answer](const QVariant &value) {
            answer->arrived = true;
            answer->value = value;
            if (answer->loop)
                answer->loop->quit();
        });
    // The loop is the timer's context, so the timer cannot fire once the loop is gone.
    QTimer::singleShot(AnswerTimeoutMs, &loop, &QEventLoop::quit);
    // quit() before exec() has no effect, so an answer that is already here must skip the loop or
    // it would wait for the timeout. User input is held back meanwhile.
    if (!answer->arrived)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    answer->loop = nullptr;

    const QVariantList box = answer->value.toList();
    // A timeout, a script error and a null answer all end here, as an empty list.
    if (box.size() != 4)
        return {};
    return QRect(qRound(box.at(0).toDouble()), qRound(box.at(1).toDouble()),
        qRound(box.at(2).toDouble()), qRound(box.at(3).toDouble()));
}

} // namespace QWebViewUtils
