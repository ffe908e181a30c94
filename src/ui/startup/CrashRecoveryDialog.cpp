/*
 * Offers repairs after a crash and, if the user agrees, uploads a crash report before it closes.
 * The constructor builds the form and then works out from the crash count and the settings which
 * recovery actions to ask for. Accepting can take two passes: the first starts the upload and
 * leaves the dialog open, and the end of the upload calls accept() again, which then closes it.
 * Skipping clears the actions and aborts a running upload, as does destroying the dialog. The
 * report is assembled once and shared by the preview and the upload.
 */
#include "CrashRecoveryDialog.h"

#include "CrashReport.h"

#include <network/NetworkAccess.h>
#include <network/NetworkReply.h>
#include <network/QuilleryWebQueryFactory.h>
#include <shared/Account.h>
#include <shared/BreakpadCrashHandler.h>
#include <shared/CrashHandler.h>
#include <shared/DebugLog.h>
#include <shared/GlobalSettings.h>
#include <shared/Settings.h>

#include <QBuffer>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Inserted through a placeholder, so the address is not part of the text that translators work on.
const QString supportAddress = u"support@quillery.org"_s;

} // namespace

// The handler may be null, which counts as no earlier crashes. The form has to be built first,
// because the message is written into its label.
CrashRecoveryDialog::CrashRecoveryDialog(QWidget *parent, const CrashHandler *handler)
    : QDialog(parent)
    , m_crashHandler(handler)
{
    buildForm();
    buildMessage();
}

// The dialog can be destroyed while an upload is still running. No parent is passed to the reply
// when it is created, so it is cancelled and released here.
CrashRecoveryDialog::~CrashRecoveryDialog()
{
    abortReport();
}

void CrashRecoveryDialog::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(u"CrashRecoveryDialog"_s);
    resize(333, 227);
    setMinimumSize(333, 227);
    setWindowTitle(tr("Quillery Crash Recovery"));

    auto *verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(u"verticalLayout"_s);

    m_label = new QLabel(this);
    m_label->setObjectName(u"label"_s);
    m_label->setWordWrap(true);
    m_label->setOpenExternalLinks(true);
    verticalLayout->addWidget(m_label);

    auto *consentLayout = new QHBoxLayout(); // owned by verticalLayout below
    consentLayout->setObjectName(u"consentLayout"_s);
    verticalLayout->addLayout(consentLayout);
    m_sendReportCheckBox = new QCheckBox(tr("Send crash report to Quillery"), this);
    m_sendReportCheckBox->setObjectName(u"sendReportCheckBox"_s);
    m_sendReportCheckBox->setChecked(true);
    consentLayout->addWidget(m_sendReportCheckBox);
    consentLayout->addStretch();
    m_showReportButton = new QPushButton(tr("Show report..."), this);
    m_showReportButton->setObjectName(u"showReportButton"_s);
    m_showReportButton->setCheckable(true);
    consentLayout->addWidget(m_showReportButton);
    connect(
        m_showReportButton, &QPushButton::toggled, this, &CrashRecoveryDialog::toggleReportText);

    // Starts hidden and empty; toggleReportText fills it the first time it is shown, so no report
    // is assembled for the preview unless the user asks to read it.
    m_reportText = new QPlainTextEdit(this);
    m_reportText->setObjectName(u"reportText"_s);
    m_reportText->setReadOnly(true);
    m_reportText->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_reportText->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_reportText->setMinimumHeight(200);
    m_reportText->hide();
    verticalLayout->addWidget(m_reportText, 1);

    auto *horizontalLayout = new QHBoxLayout(); // owned by verticalLayout below
    horizontalLayout->setObjectName(u"horizontalLayout"_s);
    verticalLayout->addLayout(horizontalLayout);
    m_reportLabel = new QLabel(tr("Sending report"), this);
    m_reportLabel->setObjectName(u"reportLabel"_s);
    horizontalLayout->addWidget(m_reportLabel);
    m_reportProgressBar = new QProgressBar(this);
    m_reportProgressBar->setObjectName(u"reportProgressBar"_s);
    horizontalLayout->addWidget(m_reportProgressBar);
    m_reportLabel->hide();
    m_reportProgressBar->hide();

    verticalLayout->addStretch();

    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttonBox->setObjectName(u"buttonBox"_s);
    m_buttonBox->button(QDialogButtonBox::Ok)->setText(tr("Recover"));
    m_buttonBox->button(QDialogButtonBox::Ok)->setObjectName(u"recoverButton"_s);
    m_buttonBox->button(QDialogButtonBox::Cancel)->setText(tr("Skip"));
    m_buttonBox->button(QDialogButtonBox::Cancel)->setObjectName(u"skipButton"_s);
    verticalLayout->addWidget(m_buttonBox);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &CrashRecoveryDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &CrashRecoveryDialog::reject);
}

void CrashRecoveryDialog::buildMessage()
{
    const int crashes = m_crashHandler ? m_crashHandler->consecutiveCrashCount() : 0;
    Settings *settings = Settings::global();

    // Turning off what is off already changes nothing: those two are always asked for, and
    // listed only when they are on.
    QStringList items { tr("Check and repair your local database") };
    m_recoveryActions = RepairDatabase | ResetWatchedFolders | ResetZoteroImport;
    if (settings->value(Settings::FolderMonitoring_Enabled).toBool())
        items.append(tr("Turn off Watched Folders setting"));
    if (settings->value(Settings::Zotero_SyncEnabled).toBool())
        items.append(tr("Turn off Zotero continuous import"));
    // Two crashes in a row keep the standard list; the third adds the rebuilding of the search
    // index. The flag and the list entry are added together, so the user is told of this extra
    // step.
    if (crashes > 2) {
        items.append(tr("Recreate your search index"));
        m_recoveryActions |= RecreateSearchIndex;
    }

    // The parts are put into HTML, so the message and each item are escaped; a "<" or "&" in a
    // translation would otherwise be read as markup.
    QString text = u"<html><body>%1<br/><br/>"_s.arg(crashMessage(crashes).toHtmlEscaped());
    text += tr("Click 'Recover' to:") + u"<ul>"_s;
    for (const QString &item : std::as_const(items))
        text += u"<li>%1</li>"_s.arg(item.toHtmlEscaped());
    text += u"</ul></body></html>"_s;
    m_label->setText(text);
}

// The steps are 0 to 2, 3 to 5, and 6 or more crashes in a row; only the last names the support
// address.
QString CrashRecoveryDialog::crashMessage(int consecutiveCrashes) const
{
    if (consecutiveCrashes <= 2)
        return tr("Sorry, Quillery appears to have crashed.");
    if (consecutiveCrashes <= 5)
        return tr("Oh dear, Quillery is not having a good day today.");
    return tr("Quillery is feeling very poorly at the moment. You may wish to contact the "
              "doctors at %1 for help.")
        .arg(supportAddress);
}

// Assembles a new report on each call and does not use the one kept by report(), so its content
// can differ from what was shown or sent.
QByteArray CrashRecoveryDialog::crashReportData() const
{
    return CrashReport::assemble().data();
}

QString CrashRecoveryDialog::settingsData(Settings *settings, bool perUser) const
{
    return CrashReport::settingsData(settings, perUser);
}

QString CrashRecoveryDialog::userSettingsData(const Account &account) const
{
    return CrashReport::userSettingsData(account);
}

int CrashRecoveryDialog::checkedFolderCount() const
{
    return CrashReport::checkedFolderCount();
}

// With the box ticked, the first call starts the upload and returns without closing. A further
// call during the upload finds m_reply set and sends nothing twice. Once reportSent has set
// m_reportHandled, the call goes straight to the base class. With the box cleared, the dialog
// closes at once.
void CrashRecoveryDialog::accept()
{
    if (!m_reportHandled) {
        if (m_sendReportCheckBox->isChecked()) {
            if (!m_reply)
                sendReport();
            return;
        }
        LOG_STANDARD << "user clicked 'Recover', report sending disabled";
    }
    QDialog::accept();
}

void CrashRecoveryDialog::reject()
{
    LOG_STANDARD << "user skipped crash recovery";
    // Cleared before the dialog closes, so that skipping leaves no action requested, not even the
    // database repair that is otherwise always included.
    m_recoveryActions = {};
    abortReport();
    QDialog::reject();
}

void CrashRecoveryDialog::reportUploadProgress(qint64 bytesSent, qint64 bytesTotal)
{
    Q_UNUSED(bytesTotal); // the range was set from the report's size
    // The count is held at the bar's maximum, which never exceeds INT_MAX, so the conversion to
    // int cannot overflow.
    m_reportProgressBar->setValue(int(qMin<qint64>(bytesSent, m_reportProgressBar->maximum())));
}

void CrashRecoveryDialog::toggleReportText()
{
    const bool shown = m_showReportButton->isChecked();
    if (shown && m_reportText->document()->isEmpty())
        m_reportText->setPlainText(report().readableText());
    m_reportText->setVisible(shown);
    // Showing the text only ever enlarges the window: 333 by 227 becomes 600 by 480, and 800 by
    // 400 becomes 800 by 480. Hiding it lets the layout choose the size again.
    if (shown)
        resize(qMax(width(), 600), qMax(height(), 480));
    else
        adjustSize();
}

const CrashReport &CrashRecoveryDialog::report()
{
    // Assembled once, so that what is sent is what the user could read.
    if (!m_report)
        m_report = std::make_unique<CrashReport>(CrashReport::assemble());
    return *m_report;
}

void CrashRecoveryDialog::sendReport()
{
    // Locks the choice while the report is on its way. "Skip" stays enabled, as it is the user's
    // way to stop a slow upload.
    m_buttonBox->button(QDialogButtonBox::Ok)->setEnabled(false);
    m_sendReportCheckBox->setEnabled(false);

    const QMap<QString, QString> parameters = CrashReport::parameters(m_crashHandler);
    const QByteArray data = report().data();
    // A kept copy that cannot be written is logged; the report is still sent.
    (void)CrashReport::writeKeptCopy(data);

    const QNetworkRequest request
        = QuilleryWebQueryFactory::createRequest(u"/api/xml/crashReport.xml"_s,
            Account::fromSettings(), parameters, data, u"sent-report.data"_s);
    LOG_STANDARD << "sending crash report to" << request.url().toString();

    auto *buffer = new QBuffer(this); // handed to the reply below, which reads it to the end
    buffer->setData(data);
    buffer->open(QIODevice::ReadOnly);
    auto *reply = new NetworkReply(NetworkAccess::sharedNetworkAccess()->post(
        NetworkReply::withManualRedirects(request), buffer));
    // The network request reads from the buffer while it runs, so the buffer must live as long as
    // the reply; as its child it is deleted together with it.
    buffer->setParent(reply);
    m_reply = reply;
    connect(reply, &NetworkReply::uploadProgress, this, &CrashRecoveryDialog::reportUploadProgress);
    connect(reply, &NetworkReply::finished, this, [this, reply] { reportSent(reply); });

    m_reportLabel->show();
    // The bar counts bytes of the report, up to INT_MAX. An empty report would give the range 0 to
    // 0, which Qt shows as a busy indicator.
    m_reportProgressBar->setRange(0, int(qMin<qint64>(data.size(), INT_MAX)));
    m_reportProgressBar->setValue(0);
    m_reportProgressBar->show();

    BreakpadCrashHandler::removeOldMiniDumps(BreakpadCrashHandler::defaultMiniDumpLocation());
}

// Success and failure differ only in the log: any status other than 200 is noted as failed, and
// recovery goes on either way. An unreachable server therefore does not keep the user from the
// repairs.
void CrashRecoveryDialog::reportSent(NetworkReply *reply)
{
    const int status = reply->httpStatus();
    if (status == 200) {
        LOG_STANDARD << "crash report submitted successfully";
    } else {
        LOG_STANDARD << "failed to submit crash report to"
                     << reply->originalRequest().url().toString(QUrl::RemoveQuery)
                     << ".  server response:" << status << reply->errorString();
    }
    // Deletion is deferred because this runs inside the reply's own finished signal. The flag must
    // be set before accept(), which would otherwise start another upload now that m_reply is
    // empty.
    reply->deleteLater();
    m_reply.clear();
    m_reportHandled = true;
    accept();
}

void CrashRecoveryDialog::abortReport()
{
    if (!m_reply)
        return;
    NetworkReply *reply = m_reply;
    m_reply.clear();
    // Disconnected before the cancel, so that a finished signal sent by it cannot reach reportSent
    // and accept a dialog that is being skipped or destroyed. Clearing m_reply first makes a
    // second call, such as the destructor's after reject(), do nothing.
    disconnect(reply, nullptr, this, nullptr);
    reply->cancel();
    reply->deleteLater(); // the buffer goes with it
    LOG_STANDARD << "crash report upload aborted";
}
