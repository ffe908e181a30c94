/*
 * Builds the button row, hands it to the status bar and the switcher, and then passes changes
 * between them and the window. A drag of either splitter is copied to the other, and resizes of
 * the bar or of the sidebar set the divider again from the sidebar's width. View mode and job
 * count meet in updateStatusBarMode(), which the view and job calls share. The widgets from
 * outside are held through QPointer and tested before use, since they may go before the controller
 * does.
 */
#include "StatusBarController.h"

#include "PushStatusbarButton.h"
#include "PushStatusbarButtonContainer.h"
#include "StatusBar.h"

#include <shared/GlobalSettings.h>
#include <shared/Platform.h>
#include <shared/Settings.h>
#include <shared/widgets/JobTracker.h>
#include <ui/dialogs/WidgetFilterQuickshare.h>

#include <QEvent>
#include <QSpacerItem>
#include <QSplitter>

using namespace Qt::StringLiterals;

// Q_INIT_RESOURCE must not be used inside a namespace, hence this free function. It makes sure the
// icons are registered even when they are linked in from a static library.
static void registerStatusBarIcons()
{
    Q_INIT_RESOURCE(StatusBarIcons);
}

StatusBarController::StatusBarController(StatusBar *statusBar,
    WidgetFilterQuickshare *quickshareSwitcher, QSplitter *leftPaneSplitter, QSpacerItem *spacer,
    QWidget *parent)
    : QObject(parent)
    , m_quickshareSwitcher(quickshareSwitcher)
    , m_statusBar(statusBar)
    , m_leftPaneSplitter(leftPaneSplitter)
{
    setObjectName(u"statusBarController"_s);
    // A static local is initialised once, so further controllers do not register the icons again.
    static const bool iconsRegistered = [] {
        registerStatusBarIcons();
        return true;
    }();
    Q_UNUSED(iconsRegistered);
    m_buttons = new PushStatusbarButtonContainer(parent);
    m_buttons->setDrawLineLeftFirstButton(false);

    QList<PushStatusbarButton *> buttons;
    auto *filters = new PushStatusbarButton(
        QIcon(u":/icons/misc/actions/icon-filter.png"_s), QString(), m_buttons);
    filters->setObjectName(u"statusBarFiltersButton"_s);
    filters->setCheckable(true);
    filters->setToolTip(tr("Filter documents by author, tag or publication."));
    connect(filters, &QPushButton::clicked, this, &StatusBarController::buttonActivated);
    buttons.append(filters);

    // Read only here: a later change of the setting does not add or remove the button of an
    // existing controller.
    if (Settings::global()->value(Settings::Feature_QuicksharePane).toBool()) {
        auto *quickshare = new PushStatusbarButton(
            QIcon(u":/icons/misc/actions/icon-quickshare.png"_s), QString(), m_buttons);
        quickshare->setObjectName(u"statusBarQuickshareButton"_s);
        quickshare->setCheckable(true);
        quickshare->setToolTip(tr("Share documents with Quillery contacts or via e-mail."));
        quickshare->enableDragHover();
        connect(quickshare, &QPushButton::clicked, this, &StatusBarController::buttonActivated);
        // Both signals end in the same slot, which finds the button through sender(), so a resting
        // drag acts like a click.
        connect(quickshare, &PushStatusbarButton::dragHovered, this,
            &StatusBarController::buttonActivated);
        buttons.append(quickshare);
    }
    m_buttons->setButtons(buttons);
    if (m_quickshareSwitcher) {
        m_quickshareSwitcher->setButton(WidgetFilterQuickshare::FilterWidget, filters);
        // The second entry exists only when the feature is on.
        if (buttons.size() > 1)
            m_quickshareSwitcher->setButton(
                WidgetFilterQuickshare::QuickshareWidget, buttons.at(1));
    }

    if (m_statusBar) {
        m_statusBar->addLeftAlignedWidget(m_buttons);
        // setButtons() has already adjusted the row's size, so its height is valid here; a row 22
        // high makes the bar 23.
        m_statusBar->setContentsHeight(m_buttons->height());
        connect(m_statusBar, &StatusBar::splitterMoved, this,
            &StatusBarController::adjustLeftPaneSplitter);
        connect(m_statusBar, &StatusBar::sizeChanged, this,
            &StatusBarController::adjustStatusBarSplitter);
        connect(m_statusBar, &StatusBar::sizeChanged, this,
            &StatusBarController::updateWidthForMessage);
    }
    // The stored choice, now with the buttons that show it.
    if (m_quickshareSwitcher)
        m_quickshareSwitcher->loadSettings();
    if (m_leftPaneSplitter) {
        if (m_statusBar)
            connect(m_leftPaneSplitter, &QSplitter::splitterMoved, m_statusBar,
                &StatusBar::moveSplitter);
        // The sidebar also changes width with the window, without a move of its handle, and is
        // laid out after the status bar: the divider follows the sidebar's own resize.
        if (QWidget *sidebar = m_leftPaneSplitter->widget(0))
            sidebar->installEventFilter(this);
        if (m_statusBar)
            m_statusBar->insertSpacingAfterHandle(m_leftPaneSplitter->handleWidth());
    }
    if (spacer && Platform::operatingSystem() == Platform::Mac)
        spacer->changeSize(20, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
}

void StatusBarController::setJobTracker(JobTracker *tracker)
{
    // The mode is not worked out again here; the new tracker counts from the next setViewMode(),
    // trackerJobAdded() or allJobsFinished().
    m_jobTracker = tracker;
}

JobTracker *StatusBarController::jobTracker() const
{
    return m_jobTracker;
}

void StatusBarController::setViewMode(int viewMode)
{
    m_viewMode = viewMode;
    updateStatusBarMode();
}

bool StatusBarController::isMessageVisible() const
{
    return m_statusBar && m_statusBar->isMessageVisible();
}

void StatusBarController::allJobsFinished()
{
    updateStatusBarMode();
}

void StatusBarController::trackerJobAdded()
{
    updateStatusBarMode();
}

// In a viewer tab the message is centred under the page, and gives way to the job progress
// while jobs run; elsewhere the status bar keeps its normal look.
void StatusBarController::updateStatusBarMode()
{
    if (!m_statusBar)
        return;
    // Without a tracker no job counts as running, so a viewer tab gets the centred message.
    const int running = m_jobTracker ? m_jobTracker->activeJobs() : 0;
    StatusBar::Mode mode = StatusBar::NormalMode;
    if (m_viewMode == ViewerViewMode)
        mode = running <= 0 ? StatusBar::CenteredMessageMode : StatusBar::WidgetsAfterHandleMode;
    m_statusBar->setMode(mode);
    // Must follow setMode(), which sets the message's visibility by mode alone: with one job
    // running in NormalMode it turns the message on, and this line hides it.
    m_statusBar->setMessageVisible(running <= 0);
}

void StatusBarController::adjustLeftPaneSplitter()
{
    if (!m_statusBar || !m_leftPaneSplitter || m_leftPaneSplitter->count() < 2)
        return;
    const int position = m_statusBar->footerDividerPosition();
    QList<int> sizes = m_leftPaneSplitter->sizes();
    // With sizes 200 and 800 and a position of 250, the second pane becomes 800 + 200 - 250 = 750
    // and the first 250. Panes after the second keep their sizes.
    sizes[1] += sizes.at(0) - position;
    sizes[0] = position;
    m_leftPaneSplitter->setSizes(sizes);
}

bool StatusBarController::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && m_leftPaneSplitter
        && watched == m_leftPaneSplitter->widget(0))
        adjustStatusBarSplitter();
    // The resize is only observed; the sidebar still receives it.
    return QObject::eventFilter(watched, event);
}

void StatusBarController::adjustStatusBarSplitter()
{
    if (m_statusBar && m_leftPaneSplitter && m_leftPaneSplitter->count() > 1)
        m_statusBar->moveSplitter(m_leftPaneSplitter->sizes().at(0));
}

void StatusBarController::updateWidthForMessage()
{
    // value(0) yields 0 for a splitter without panes. With no splitter set, the bar keeps the
    // width it was given last.
    if (m_statusBar && m_pdfSplitter)
        m_statusBar->setWidthForMessage(m_pdfSplitter->sizes().value(0));
}

void StatusBarController::setPdfSplitter(QSplitter *splitter)
{
    // Disconnecting first also covers the same splitter being set again, which would otherwise be
    // connected twice.
    if (m_pdfSplitter)
        disconnect(m_pdfSplitter, nullptr, this, nullptr);
    if (splitter)
        connect(
            splitter, &QSplitter::splitterMoved, this, &StatusBarController::updateWidthForMessage);
    m_pdfSplitter = splitter;
    updateWidthForMessage();
}

QSplitter *StatusBarController::pdfSplitter() const
{
    return m_pdfSplitter;
}

void StatusBarController::buttonActivated()
{
    // sender() is null when the slot is called directly instead of by a signal, and nothing
    // happens then.
    auto *button = qobject_cast<PushStatusbarButton *>(sender());
    if (!button)
        return;
    // The switcher acts before the signal goes out, so receivers run after it has handled the
    // button.
    if (m_quickshareSwitcher)
        m_quickshareSwitcher->buttonActivated(button);
    Q_EMIT statusBarButtonActivated(button);
}
