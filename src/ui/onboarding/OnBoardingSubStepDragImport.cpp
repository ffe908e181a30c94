/*
 * Runs the drop-and-browse page that concrete import pages build on. An event filter on the drop
 * frame asks canHandleDrop() when a drag enters and passes a drop to handleDrop(), which emits the
 * URLs; the Browse button ends in a signal too. What is imported is up to whoever handles these
 * signals, who hands the resulting jobs back through trackImportJob(). The form's widgets can die
 * before this object, so methods check the guarded pointers before they touch one.
 */
#include "OnBoardingSubStepDragImport.h"

#include "OnBoardingResources.h"
#include "Ui_ImportDragWidget.h"

#include <shared/MimeDataParser.h>
#include <shared/widgets/JobTracker.h>
#include <shared/widgets/UiUtilities.h>
#include <shared/widgets/WebKitLabel.h>

#include <QDropEvent>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVariant>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {
const QString styleSheetResource = u":/uitext/onboarding/base.css"_s;
}

OnBoardingSubStepDragImport::OnBoardingSubStepDragImport(OnBoardingImportStep *step,
    SubStepId nextSubStep, const QString &instructionsResource, const QString &dropFrameResource,
    bool showDragIcon)
    : m_step(step)
    , m_ui(new Ui_ImportDragWidget)
{
    initOnBoardingResources();
    setNextSubStep(nextSubStep);
    // No parent: the page joins the step's stack when the sub-step is added.
    auto *page = new QWidget;
    m_page = page;
    m_ui->setupUi(page);
    setWidget(page);
    // Kept as a guarded pointer of its own, since the pointer in m_ui would dangle after the page
    // is deleted.
    m_importProgress = m_ui->importProgress;

    m_ui->dragIcon->setVisible(showDragIcon);
    // Gives the "accepting" property a defined value before the first drag.
    makeDragFrameLookAccepting(false);
    m_ui->dragFrame->installEventFilter(this);
    m_ui->topLabel->setText(
        UiUtilities::getLabelHtmlFromResource(instructionsResource, styleSheetResource, false));
    m_ui->dragLabel->setText(
        UiUtilities::getLabelHtmlFromResource(dropFrameResource, styleSheetResource, true));
    // Connected before the signal below: slots run in the order of connection, so the old error is
    // gone before a handler of browseButtonClicked() may set a new one.
    connect(m_ui->browseButton, &QPushButton::clicked, this,
        &OnBoardingSubStepDragImport::clearErrorText);
    connect(m_ui->browseButton, &QPushButton::clicked, this,
        &OnBoardingSubStepDragImport::browseButtonClicked);
    m_ui->importProgress->setAutoHide(true);
    m_ui->importProgress->setShowStatusLabel(false);
    // Whether the wizard may go on depends on the imports still running.
    connect(m_ui->importProgress, &JobTracker::jobAdded, this, &OnBoardingSubStep::updated);
    connect(m_ui->importProgress, &JobTracker::allJobsFinished, this, &OnBoardingSubStep::updated);
}

OnBoardingSubStepDragImport::~OnBoardingSubStepDragImport()
{
    // Null when the page went first, and the tracker with it; then there is nothing left here to
    // cancel through.
    if (m_importProgress)
        m_importProgress->cancelJobs();
    // Never shown in a stack, the page is still ours.
    if (m_page && !m_page->parent())
        delete m_page.data();
}

void OnBoardingSubStepDragImport::setErrorText(const QString &resource)
{
    if (m_page)
        m_ui->errorLabel->setText(
            UiUtilities::getLabelHtmlFromResource(resource, styleSheetResource, true));
}

QString OnBoardingSubStepDragImport::errorText() const
{
    return m_page ? m_ui->errorLabel->text() : QString();
}

void OnBoardingSubStepDragImport::trackImportJob(WorkerJob *job)
{
    if (!job)
        return;
    if (m_importProgress)
        m_importProgress->addJob(job);
    // Emitted even when the tracker is gone, so that other listeners can still follow the job.
    Q_EMIT importTracked(job);
}

bool OnBoardingSubStepDragImport::hasRunningImports() const
{
    return m_importProgress && m_importProgress->activeJobs() > 0;
}

void OnBoardingSubStepDragImport::makeDragFrameLookAccepting(bool accepting)
{
    if (!m_page)
        return;
    m_ui->dragFrame->setProperty("accepting", accepting);
    // Property selectors are matched when the style sheet is set: set it again.
    m_page->setStyleSheet(m_page->styleSheet());
}

bool OnBoardingSubStepDragImport::eventFilter(QObject *watched, QEvent *event)
{
    // The page is tested first: once it is deleted, m_ui->dragFrame must not be used, not even for
    // its value.
    if (m_page && watched == m_ui->dragFrame) {
        switch (event->type()) {
        case QEvent::DragEnter: {
            // A drag-enter event derives from QDropEvent, so the same check serves both the drag
            // and the drop.
            auto *drag = static_cast<QDropEvent *>(event);
            if (canHandleDrop(drag)) {
                drag->acceptProposedAction();
                makeDragFrameLookAccepting(true);
                // False lets the event go on to the frame; true, as below, ends it here.
                return false;
            }
            // The frame never sees the drag, so the drop is refused.
            makeDragFrameLookAccepting(false);
            return true;
        }
        case QEvent::DragLeave:
            makeDragFrameLookAccepting(false);
            break;
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(event);
            clearErrorText();
            // A drop is not followed by a drag-leave event, so the highlight has to be removed
            // here as well.
            makeDragFrameLookAccepting(false);
            // The action is accepted only when handleDrop() took the URLs; a drop without any is
            // left unaccepted here.
            if (handleDrop(drop))
                drop->acceptProposedAction();
            break;
        }
        default:
            break;
        }
    }
    return OnBoardingSubStep::eventFilter(watched, event);
}

void OnBoardingSubStepDragImport::activated()
{
    // An error from an earlier visit does not show again when the page becomes current.
    clearErrorText();
}

void OnBoardingSubStepDragImport::clearErrorText()
{
    if (m_page)
        m_ui->errorLabel->clear();
}

bool OnBoardingSubStepDragImport::canHandleDrop(QDropEvent *event) const
{
    return event && !MimeDataParser(event->mimeData()).parseUrlList().isEmpty();
}

bool OnBoardingSubStepDragImport::handleDrop(QDropEvent *event)
{
    if (!event)
        return false;
    const QList<QUrl> urls = MimeDataParser(event->mimeData()).parseUrlList();
    if (urls.isEmpty())
        return false;
    Q_EMIT urlsDropped(urls);
    // True means that the URLs were handed out, not that their import succeeded.
    return true;
}
