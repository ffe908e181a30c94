#include "DebugDialog.h"

#include <shared/FileDebugLog.h>
#include <shared/Locations.h>

#include <QFile>
#include <QMutex>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// The end of a long log is what support asks for.
constexpr qint64 shownLogBytes = 512 * 1024;
// Messages kept while no console shows them; the oldest go first.
constexpr int keptMessages = 1000;

// Guards the receiving console and the kept messages: messages come from any thread.
QMutex messageMutex;
QStringList keptBeforeConsole;

} // namespace

QPointer<DebugDialog> DebugDialog::m_installedDebugDialog;
QtMessageHandler DebugDialog::m_previousHandler = nullptr;
bool DebugDialog::m_capturing = false;

DebugDialog::DebugDialog(QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    setObjectName(u"debugDialog"_s);
    setWindowTitle(tr("Debug Console"));
    resize(760, 520);
    auto *layout = new QVBoxLayout(this);
    auto *tabs = new QTabWidget(this);
    tabs->setObjectName(u"debugTabs"_s);
    m_logView = new QPlainTextEdit(tabs);
    m_logView->setObjectName(u"logView"_s);
    m_logView->setReadOnly(true);
    m_messageView = new QPlainTextEdit(tabs);
    m_messageView->setObjectName(u"messageView"_s);
    m_messageView->setReadOnly(true);
    tabs->addTab(m_logView, tr("Log File"));
    tabs->addTab(m_messageView, tr("Messages"));
    layout->addWidget(tabs);
}

DebugDialog::~DebugDialog()
{
    QMutexLocker locker(&messageMutex);
    if (m_installedDebugDialog != this)
        return;
    m_installedDebugDialog = nullptr;
    if (m_capturing)
        return;
    qInstallMessageHandler(m_previousHandler);
    m_previousHandler = nullptr;
}

void DebugDialog::captureMessages()
{
    QMutexLocker locker(&messageMutex);
    if (m_capturing)
        return;
    const QtMessageHandler previous = qInstallMessageHandler(&DebugDialog::handleMessage);
    if (!m_installedDebugDialog)
        m_previousHandler = previous;
    m_capturing = true;
}

void DebugDialog::installMessageHandler()
{
    QStringList kept;
    {
        QMutexLocker locker(&messageMutex);
        if (m_installedDebugDialog == this)
            return;
        // A second console takes over, but the chain keeps the original handler.
        if (!m_installedDebugDialog && !m_capturing)
            m_previousHandler = qInstallMessageHandler(&DebugDialog::handleMessage);
        m_installedDebugDialog = this;
        kept.swap(keptBeforeConsole);
    }
    for (const QString &message : std::as_const(kept))
        addMessage(message);
}

void DebugDialog::handleMessage(
    QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (m_previousHandler)
        m_previousHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    QPointer<DebugDialog> dialog;
    {
        QMutexLocker locker(&messageMutex);
        dialog = m_installedDebugDialog;
        if (!dialog) {
            keptBeforeConsole.append(message);
            if (keptBeforeConsole.size() > keptMessages)
                keptBeforeConsole.removeFirst();
            return;
        }
    }
    // Messages may come from any thread; the view is the GUI thread's.
    QMetaObject::invokeMethod(
        dialog.data(),
        [dialog, message] {
            if (dialog)
                dialog->addMessage(message);
        },
        Qt::QueuedConnection);
}

void DebugDialog::addMessage(const QString &message)
{
    m_messageView->appendPlainText(message);
}

QString DebugDialog::messages() const
{
    return m_messageView->toPlainText();
}

QString DebugDialog::logText() const
{
    return m_logView->toPlainText();
}

void DebugDialog::reloadLog()
{
    // One file per day: today's is the newest.
    const QString newest = FileDebugLog::mostRecentLogPath(Locations::logFilePath());
    QFile file(newest.isEmpty() ? Locations::logFilePath() : newest);
    if (newest.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        m_logView->setPlainText(tr("The log file %1 could not be read.").arg(file.fileName()));
        return;
    }
    if (file.size() > shownLogBytes)
        file.seek(file.size() - shownLogBytes);
    m_logView->setPlainText(QString::fromUtf8(file.readAll()));
}

void DebugDialog::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    reloadLog();
}
