/*
 * Turns the raw progress of the running sync steps into one line of text for the user.
 * setCurrentActions() picks the title and templates and clears every counter, so it has to run
 * before a step reports its own progress, which it would otherwise wipe. The setters store a value
 * and signal a change with the inherited step counts, not the item counts; progressMessage() then
 * builds the text on demand from the stored fields.
 */
#include "SynchronizeJob.h"

#include <shared/QuilleryLocale.h>

namespace {

// Data templates are shown only once more than this many bytes moved.
constexpr qint64 shownDataThreshold = 1048576;

} // namespace

SynchronizeJob::SynchronizeJob(QObject *parent)
    : WorkerJob(parent)
{
}

void SynchronizeJob::setCurrentActions(const QSet<SynchronizeJob::Action> &actions)
{
    m_progressTemplate.clear();
    m_dataTemplate.clear();
    m_currentActionCompleted = 0;
    m_currentActionTotal = 0;
    // -1 hides the step's own percentage; 0 would already show as "(0%)".
    m_currentActionPercentage = -1;
    m_dataFetched = 0;
    m_dataSent = 0;
    m_sending = false;
    m_dataThreshold = shownDataThreshold;

    m_actionTitle = tr("Synchronizing");
    m_progressTemplate = tr("(%1% done)");
    if (actions.size() == 1) {
        // The general template is only for none or several steps. Cleared here, it leaves a step
        // that sets no template of its own with just its title.
        m_progressTemplate.clear();
        switch (*actions.cbegin()) {
        case GetGroups:
            m_actionTitle = tr("Retrieving Collections");
            break;
        case CreateGroups:
            m_actionTitle = tr("Sending New Collection");
            m_sending = true;
            break;
        case ModifyGroups:
        case RemoveGroups:
            m_actionTitle = tr("Sending Collections Changes");
            m_sending = true;
            break;
        case GetDocumentsDownload:
        case RefetchDocuments:
            m_actionTitle = tr("Retrieving Documents");
            // Without a progress template this step shows its title alone until enough bytes have
            // arrived.
            m_dataTemplate = tr("(%1 received)");
            break;
        case GetDocumentsProcess:
            m_actionTitle = tr("Saving Documents to Your Library");
            m_progressTemplate = tr("(%1% added)");
            break;
        case FetchUnknownDocuments:
            m_actionTitle = tr("Fetching Missing Documents");
            m_progressTemplate = tr("(%1% received)");
            break;
        case CreateDocuments:
            m_actionTitle = tr("Sending New Documents");
            m_progressTemplate = tr("(%1% sent)");
            m_sending = true;
            break;
        case ModifyDocuments:
            m_actionTitle = tr("Sending Document Changes");
            m_progressTemplate = tr("(%1% sent)");
            m_sending = true;
            break;
        case RemoveDocuments:
            m_actionTitle = tr("Sending Removed Documents");
            m_progressTemplate = tr("(%1% sent)");
            m_sending = true;
            break;
        case PrepareFiles:
            m_actionTitle = tr("Preparing files");
            break;
        case DownloadFiles:
            m_actionTitle = tr("Downloading Files");
            m_progressTemplate = tr("(%1% downloaded)");
            m_dataTemplate = tr(" %1 of current file fetched");
            break;
        case UploadFiles:
            m_actionTitle = tr("Uploading Files");
            m_progressTemplate = tr("(%1% uploaded)");
            m_dataTemplate = tr(" %1 of current file sent");
            m_sending = true;
            break;
        case FetchAnnotationIds:
        case FetchAnnotations:
            m_actionTitle = tr("Retrieving Annotations");
            m_progressTemplate = tr("(%1% fetched)");
            break;
        case UnlinkAnnotations:
            m_actionTitle = tr("Sending Removed Annotations");
            break;
        case CreateAnnotations:
            m_actionTitle = tr("Sending New Annotations");
            break;
        case UpdateAnnotations:
            m_actionTitle = tr("Sending Annotation Changes");
            break;
        // These keep the general title, so only the template cleared above has to be put back.
        case GetInformation:
        case UnlinkFiles:
            m_progressTemplate = tr("(%1% done)");
            break;
        }
    }
    emitProgress();
}

void SynchronizeJob::setCurrentActionProgress(int completed, int total)
{
    m_currentActionCompleted = completed;
    m_currentActionTotal = total;
    emitProgress();
}

void SynchronizeJob::incrementCurrentActionProgress(int count)
{
    // The total stays as last set; while it is 0 the message keeps showing 0%, whatever is added
    // here.
    m_currentActionCompleted += count;
    emitProgress();
}

void SynchronizeJob::setCurrentActionPercentage(int percentage)
{
    m_currentActionPercentage = percentage;
    emitProgress();
}

void SynchronizeJob::setDataFetched(qint64 receivedBytes, qint64 estimatedTotalBytes)
{
    Q_UNUSED(estimatedTotalBytes)
    m_dataFetched = receivedBytes;
    // Without a data template the byte count never reaches the text, so a signal would refresh
    // nothing. The value is stored either way.
    if (!m_dataTemplate.isEmpty())
        emitProgress();
}

void SynchronizeJob::setDataSent(qint64 sentBytes, qint64 estimatedTotalBytes)
{
    Q_UNUSED(estimatedTotalBytes)
    m_dataSent = sentBytes;
    if (!m_dataTemplate.isEmpty())
        emitProgress();
}

void SynchronizeJob::syncFinished()
{
    Q_EMIT finished();
}

QString SynchronizeJob::progressMessage() const
{
    QString text = m_actionTitle;
    // The number of percent signs tells the kind of template: "(%1% done)" has two and gets a
    // percentage, while one with only the place marker gets the plain item count. Translations
    // have to keep the signs.
    const qsizetype marks = m_progressTemplate.count(u'%');
    if (marks > 0) {
        text += u' ' + m_progressTemplate;
        if (marks == 1) {
            text = text.arg(m_currentActionCompleted);
        } else {
            // The zero check avoids a division whose result could not be converted to int. The
            // cast cuts off the fraction: 3 of 7 gives 42, and 199 of 200 gives 99, not 100.
            const int percent = m_currentActionTotal == 0
                ? 0
                : int(double(m_currentActionCompleted) / m_currentActionTotal * 100);
            text = text.arg(percent);
        }
    }
    // Only the counter of the step's direction is read; bytes reported for the other one do not
    // show.
    const qint64 bytes = m_sending ? m_dataSent : m_dataFetched;
    if (m_dataTemplate.contains(u'%') && bytes > m_dataThreshold) {
        // Appended only after the progress marker was filled: arg() replaces every %1 in the text,
        // so joining both templates first would put the percentage in both places.
        text += u' ' + m_dataTemplate;
        text = text.arg(QuilleryLocale().formatByteSize(quint64(bytes), 1));
    }
    // Added last and formatted on its own: an upload at 3 of 4 items with a percentage of 40 reads
    // "Uploading Files (75% uploaded) (40%)".
    if (m_currentActionPercentage != -1)
        text += QStringLiteral(" (%1%)").arg(m_currentActionPercentage);
    return text;
}

void SynchronizeJob::run() { }

void SynchronizeJob::emitProgress()
{
    Q_EMIT progressChanged(completedSteps(), totalSteps());
}
