/*
 * Starts one opener process per link and turns its exit into a finished() signal and, on failure,
 * a report. install() registers open() as the handler of three schemes. A caller's
 * setPendingReport() must come before the link is opened, since open() takes the report as it
 * starts; without one, the fallback report stands in. Both reports are function-local state shared
 * by all openers.
 */
#include "DesktopLinkOpener.h"

#include "DebugLog.h"
#include "DesktopServices.h"
#include "Platform.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

struct PendingReport
{
    QPointer<QObject> context;
    DesktopLinkOpener::Report notOpened;
    // Tells a report that was never given from one whose context has died: the first gets the
    // fallback, the second gets nothing.
    bool set = false;
};

PendingReport &pendingReport() // GUI thread only
{
    static PendingReport report;
    return report;
}

DesktopLinkOpener::Report &fallbackReport() // GUI thread only
{
    static DesktopLinkOpener::Report report;
    return report;
}

const QString openerProgram = u"xdg-open"_s;

} // namespace

void DesktopLinkOpener::install()
{
    if (Platform::operatingSystem() != Platform::Linux
        || QStandardPaths::findExecutable(openerProgram).isEmpty())
        return;
    auto *opener = new DesktopLinkOpener(openerProgram, QCoreApplication::instance());
    opener->m_schemes = { u"http"_s, u"https"_s, u"mailto"_s };
    for (const QString &scheme : std::as_const(opener->m_schemes))
        QDesktopServices::setUrlHandler(scheme, opener, "open");
}

void DesktopLinkOpener::setPendingReport(QObject *context, Report notOpened)
{
    PendingReport &report = pendingReport();
    report.context = context;
    report.notOpened = std::move(notOpened);
    report.set = context != nullptr;
}

DesktopLinkOpener::DesktopLinkOpener(const QString &program, QObject *parent)
    : QObject(parent)
    , m_program(program)
{
}

DesktopLinkOpener::~DesktopLinkOpener()
{
    // Empty unless install() made this opener, so a directly constructed one leaves the toolkit's
    // handlers alone.
    for (const QString &scheme : std::as_const(m_schemes))
        QDesktopServices::unsetUrlHandler(scheme);
}

void DesktopLinkOpener::setFallbackReport(Report notOpened)
{
    fallbackReport() = std::move(notOpened);
}

void DesktopLinkOpener::open(const QUrl &url)
{
    // Taken and cleared in one step, so the report serves this link alone; the lambda below keeps
    // its own copy until the process ends.
    PendingReport report = std::exchange(pendingReport(), PendingReport());
    if (!report.set && fallbackReport()) {
        report.context = this;
        report.notOpened = fallbackReport();
        report.set = true;
    }
    // Killed with the application if it still runs then; the program it started stays.
    auto *process = new QProcess(this);
    process->setProcessEnvironment(ScopedLibraryPathReset::childEnvironment());
    process->setProgram(m_program);
    process->setArguments({ url.toString(QUrl::FullyEncoded) });
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    const auto done = [this, process, url, report](bool opened) {
        if (!opened) {
            // Not the opener's own words: they repeat the address.
            LOG_STANDARD << "no program opened a link of the scheme" << url.scheme() << "exit"
                         << process->exitCode() << process->error();
            if (report.set && report.context && report.notOpened)
                report.notOpened(url);
        }
        Q_EMIT finished(url, opened);
        // Deferred, because this runs inside a signal of the process being deleted.
        process->deleteLater();
    };
    connect(process, &QProcess::finished, this,
        [process, done](int exitCode, QProcess::ExitStatus status) {
            done(status == QProcess::NormalExit && exitCode == 0);
        });
    connect(process, &QProcess::errorOccurred, this, [done](QProcess::ProcessError error) {
        // Only a failed start is handled here, since finished() never follows it; a crash emits
        // both signals and would otherwise run done() twice.
        if (error == QProcess::FailedToStart)
            done(false);
    });
    process->start();
}
