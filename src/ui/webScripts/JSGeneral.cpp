#include "JSGeneral.h"

#include <shared/DesktopServices.h>

#include <QCoreApplication>
#include <QMetaMethod>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {
// The class of the objects that hold a page's connection to a signal of a script object.
constexpr char PageConnectionClass[] = "JSC::Bindings::QtConnectionObject";

QByteArray methodSignature(const QObject *object, const QString &text, bool wantSignal)
{
    const QByteArray normalized = QMetaObject::normalizedSignature(text.toLatin1().constData());
    const QMetaObject *meta = object->metaObject();
    const int index = wantSignal ? meta->indexOfSignal(normalized.constData())
                             : meta->indexOfMethod(normalized.constData());
    if (index < 0)
        return {};
    const QMetaMethod method = meta->method(index);
    // The toolkit's codes in front of the signature: 1 for slots, 2 for signals.
    return QByteArray(method.methodType() == QMetaMethod::Signal ? "2" : "1") + normalized;
}
}

bool SignalMethodConnectionList::connect(const QObject *sender, const QObject *receiver) const
{
    bool all = true;
    for (const SignalMethodConnection &pair : *this) {
        const QByteArray signal = methodSignature(sender, pair.signal, true);
        const QByteArray method = methodSignature(receiver, pair.method, false);
        if (signal.isEmpty() || method.isEmpty()
            || !QObject::connect(sender, signal.constData(), receiver, method.constData())) {
            qWarning("Cannot connect %s to %s", qPrintable(pair.signal), qPrintable(pair.method));
            all = false;
        }
    }
    return all;
}

void SignalMethodConnectionList::disconnect(const QObject *sender, const QObject *receiver) const
{
    for (const SignalMethodConnection &pair : *this) {
        const QByteArray signal = methodSignature(sender, pair.signal, true);
        const QByteArray method = methodSignature(receiver, pair.method, false);
        if (!signal.isEmpty() && !method.isEmpty())
            QObject::disconnect(sender, signal.constData(), receiver, method.constData());
    }
}

int resetObjectConnections(QObject *object)
{
    if (!object)
        return 0;
    int count = 0;
    QSet<QObject *> visited;
    QList<QObject *> pending = object->children();
    while (!pending.isEmpty()) {
        QObject *child = pending.takeFirst();
        if (visited.contains(child))
            continue;
        visited.insert(child);
        if (qstrcmp(child->metaObject()->className(), PageConnectionClass) == 0
            || child->objectName() == QLatin1StringView(PageConnectionClass)) {
            delete child;
            ++count;
            continue;
        }
        pending.append(child->children());
    }
    return count;
}

JSGeneral::JSGeneral(QObject *parent)
    : QObject(parent)
{
}

void JSGeneral::addModule(const QString &name, QObject *module)
{
    m_modules.insert(name, module);
}

QList<QObject *> JSGeneral::modules() const
{
    QList<QObject *> result;
    for (const QPointer<QObject> &module : m_modules) {
        if (module)
            result.append(module.data());
    }
    return result;
}

void JSGeneral::resetConnections()
{
    resetObjectConnections(this);
    for (QObject *module : modules())
        resetObjectConnections(module);
}

bool JSGeneral::isCloseAnswered() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&JSGeneral::closeSignal));
}

void JSGeneral::openUrlInternally(const QString &url)
{
    Q_EMIT openInternalLink(QUrl(url, QUrl::TolerantMode));
}

void JSGeneral::openUrl(const QString &url, const QVariantMap &options)
{
    const QUrl address(url, QUrl::TolerantMode);
    const QString target = options.value(u"target"_s).toString();
    if (target == u"_blank"_s) {
        const QString title = options.value(u"title"_s).toString();
        const int width = options.contains(u"width"_s) ? options.value(u"width"_s).toInt() : 640;
        const int height = options.contains(u"height"_s) ? options.value(u"height"_s).toInt() : 480;
        const bool authentication = options.value(u"authentication"_s).toBool();
        Q_EMIT openUrlDialogRequested(address, title, QSize(width, height), authentication);
    } else if (target == u"_internal"_s) {
        openUrlInternally(url);
    } else if (target == u"_internalBrowser"_s) {
        Q_EMIT openLinkInInternalBrowser(address);
    } else {
        // "_external", unknown targets and none: the desktop's program, for the schemes it may
        // open.
        DesktopServices::openUrl(address);
    }
}

void JSGeneral::openUrl(const QString &url)
{
    openUrl(url, QVariantMap());
}

void JSGeneral::setOpenLinksInternallyByDefault(bool internalByDefault)
{
    m_openLinksInternally = internalByDefault;
}

QString JSGeneral::quilleryVersion() const
{
    return QCoreApplication::applicationVersion();
}

void JSGeneral::reload()
{
    Q_EMIT reloadRequested();
}

void JSGeneral::closeView()
{
    Q_EMIT closeSignal();
}

bool JSGeneral::resize(int width, int height)
{
    if (!m_canResize)
        return false;
    Q_EMIT resizeRequested(QSize(width, height));
    return true;
}

QObject *JSGeneral::callerJS() const
{
    return m_caller.data();
}

QObject *JSGeneral::module(const QString &name, bool required)
{
    QObject *found = m_modules.value(name).data();
    if (!found && required)
        qWarning().noquote() << u"Requested module \"%1\" is not available"_s.arg(name);
    return found;
}

QObject *JSGeneral::module(const QString &name)
{
    return module(name, true);
}
