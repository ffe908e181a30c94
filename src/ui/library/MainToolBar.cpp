/*
 * Builds the main window's tool bar, styles it and shows or hides its entry texts. populateToolBar
 * turns the action table into entries and adds the search field after a stretching spacer;
 * loadSettings has to follow it, since it sets the text of entries already in the bar. One
 * checkable action serves the context menu and the other menus, and triggering it saves the
 * choice. In full-screen mode the bar is hidden, and except on the Mac an event filter on the
 * window brings it back when the pointer reaches the top edge.
 */
#include "MainToolBar.h"

#include "LibraryImages.h"
#include "ToolBarActionWidget.h"

#include <shared/GlobalSettings.h>
#include <shared/Platform.h>
#include <shared/Settings.h>
#include <shared/widgets/SearchField.h>

#include <QAction>
#include <QActionGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QHoverEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMetaMethod>
#include <QToolBar>
#include <QWidgetAction>

using namespace Qt::StringLiterals;

namespace {

// Pixels from the window's top edge within which a hover brings the hidden bar back.
constexpr int RevealEdge = 4;

// The four numbers run top, right, bottom, left, as in CSS, and serve both as cuts into the image
// and as border widths: 2, 19, 2, 6 keeps a right edge 19 pixels wide. Each arg call fills the
// lowest-numbered marker left, so the calls must follow the order of the markers.
QString borderRule(
    const QString &prefix, const QString &image, const QString &suffix, int a, int b, int c, int d)
{
    return u"border-image: url(:images/%1/%2%3.png) %4 %5 %6 %7 stretch stretch;"
           "border-width: %4px %5px %6px %7px;"_s.arg(prefix)
               .arg(image)
               .arg(suffix)
               .arg(a)
               .arg(b)
               .arg(c)
               .arg(d);
}

// a and b cut the image, c is the width of the left border and d the left padding. With 2, 6, 0, 6
// the left border has no width, so the segment joins its neighbour without an edge, and the
// padding of 6 puts the content where a left border of 6 would.
QString segmentRule(
    const QString &prefix, const QString &image, const QString &suffix, int a, int b, int c, int d)
{
    return u"border-image: url(:images/%1/%2%3.png) %4 %5 %4 %5 stretch stretch;"
           "border-width: %4px %5px %4px %6px;padding: 0px 0px 0px %7px;"_s.arg(prefix)
               .arg(image)
               .arg(suffix)
               .arg(a)
               .arg(b)
               .arg(c)
               .arg(d);
}

QString pixels(const QString &rule, int value)
{
    return rule.arg(value);
}

// The least spacer: an empty widget of the given extent whose horizontal policy decides
// whether it takes the free room.
QWidget *makeSpacer(int extent, QSizePolicy::Policy policy, QWidget *parent)
{
    auto *spacer = new QWidget(parent);
    spacer->setObjectName(u"toolBarSpacer"_s);
    auto *layout = new QHBoxLayout(spacer);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addSpacerItem(new QSpacerItem(extent, 0, policy, QSizePolicy::Minimum));
    spacer->setSizePolicy(policy, QSizePolicy::Expanding);
    return spacer;
}

// Widgets of another type, such as the spacer, fail the cast and are skipped.
void showEntryTexts(QToolBar *toolBar, bool show)
{
    for (QAction *action : toolBar->actions()) {
        if (auto *entry = qobject_cast<ToolBarActionWidget *>(toolBar->widgetForAction(action)))
            entry->setTextVisible(show);
    }
}

} // namespace

MainToolBar::MainToolBar(QMenu *layoutMenu, SearchField *searchField, QMainWindow *window)
    : MainToolBarBase(window)
    , m_searchField(searchField)
{
    initLibraryImages();
    m_toolBar = new QToolBar(window);
    m_toolBar->setObjectName(u"mainWindowToolbar"_s);
    m_toolBar->setWindowTitle(tr("Main Toolbar"));
    m_toolBar->setMovable(false);
    // With this policy a right click emits customContextMenuRequested instead of opening the
    // window's own menu of tool bars.
    m_toolBar->setContextMenuPolicy(Qt::CustomContextMenu);
    // Keeps the bar out of the window's menu of tool bars, where it could be switched off.
    m_toolBar->toggleViewAction()->setVisible(false);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    applyPlatformStyling();

    m_contextMenu = new QMenu(m_toolBar);
    m_contextMenu->setObjectName(u"mainWindowToolbarContextMenu"_s);
    m_showText = m_contextMenu->addAction(tr("Show Text"));
    m_showText->setObjectName(u"showToolbarTextAction"_s);
    m_showText->setCheckable(true);
    m_showText->setChecked(true);
    if (Platform::operatingSystem() != Platform::Mac)
        connect(m_toolBar, &QWidget::customContextMenuRequested, this,
            &MainToolBar::showToolbarContextMenu);
    // Unlike toggled, triggered is not emitted by setChecked, so loadSettings can set the check
    // mark without saving it.
    connect(m_showText, &QAction::triggered, this, &MainToolBar::toggleToolbarText);

    if (layoutMenu)
        layoutMenu->addAction(m_showText);
    if (window)
        window->addToolBar(m_toolBar);
}

void MainToolBar::loadSettings()
{
    // Only shown: writing the choice back would rewrite the settings file on every start.
    m_showText->setChecked(Settings::global()->value(Settings::Toolbar_ShowText).toBool());
    showEntryTexts(m_toolBar, m_showText->isChecked());
}

QList<QAction *> MainToolBar::populateToolBar(const MainToolBarBase::ActionTable &actions)
{
    const QList<QAction *> viewerActions = insertToolBarActions(actions);
    // The spacer takes the free width, which pushes the search field to the far end.
    QWidget *spacer = addSeparatorWidget(QSizePolicy::MinimumExpanding);
    spacer->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    insertSearchWidget();
    return viewerActions;
}

QList<QAction *> MainToolBar::insertToolBarActions(const MainToolBarBase::ActionTable &actions)
{
    // Viewer tools exclude one another.
    auto *tools = new QActionGroup(this);
    // An action group is exclusive by default, so checking one tool unchecks the others. It holds
    // the table's own actions, not the proxies from widgetAction.
    for (const int key : { Pan, Select, Highlight, AddNote, RemoveAnnotation }) {
        if (QAction *action = actions.value(key))
            tools->addAction(action);
    }

    const auto single = [this, &actions](int key) {
        if (QAction *action = actions.value(key))
            addAction(widgetAction(action));
    };
    // Missing members are dropped: with only ZoomIn in the table the entry has one member, and
    // with neither zoom action no entry is added.
    const auto group = [this, &actions](std::initializer_list<int> keys, const QString &label) {
        QVector<QAction *> members;
        for (const int key : keys) {
            if (QAction *action = actions.value(key))
                members.append(widgetAction(action));
        }
        if (!members.isEmpty())
            addCombinedActions(members, label);
    };
    single(Pan);
    single(Select);
    single(Highlight);
    single(AddNote);
    group({ RotateAnticlockwise, RotateClockwise }, tr("Rotate"));
    group({ ZoomOut, ZoomIn }, tr("Zoom"));
    single(FullScreen);
    single(ViewerSendEmail);
    single(NewDocument);
    group({ NewFolder, RemoveCollection }, tr("Folders"));
    single(Recommend);
    single(SendEmailLibrary);
    single(Synchronize);
    single(EmptyTrash);
    single(RestoreDocument);
    group({ SendCitation, CancelCitation }, QString());
    return {};
}

void MainToolBar::insertSearchWidget()
{
    auto *search = new QWidgetAction(this);
    search->setObjectName(u"searchFieldAction"_s);
    search->setIconText(tr("Search"));
    // The widget action takes ownership of the field and hides it, hence the explicit show at the
    // end.
    search->setDefaultWidget(m_searchField);
    addAction(widgetAction(search));
    m_searchField->setEnabled(true);
    m_searchField->setVisible(true);
}

void MainToolBar::addAction(QAction *action)
{
    (new ToolBarActionWidget(m_toolBar, action))->addToToolBar(); // the tool bar owns it
}

void MainToolBar::addCombinedActions(const QVector<QAction *> &actions, const QString &label)
{
    (new ToolBarActionWidget(m_toolBar, actions, label))->addToToolBar(); // the tool bar owns it
}

QAction *MainToolBar::widgetAction(QAction *action) const
{
    // Shared actions belong to a higher layer: they are recognised by their invokable
    // actionForWidget(QWidget*), which hands each widget a proxy of its own.
    const QMetaObject *meta = action->metaObject();
    // The signature must stay in Qt's normalized form, without spaces, or the lookup gives -1 and
    // the shared action itself goes into the bar.
    const int method = meta->indexOfMethod("actionForWidget(QWidget*)");
    if (method < 0)
        return action;
    QAction *proxy = nullptr;
    QWidget *toolBar = m_toolBar;
    // A queued call could not return a value. If the call fails, proxy stays null and the action
    // itself is used.
    meta->method(method).invoke(
        action, Qt::DirectConnection, Q_RETURN_ARG(QAction *, proxy), Q_ARG(QWidget *, toolBar));
    return proxy ? proxy : action;
}

QWidget *MainToolBar::addSeparatorWidget(QSizePolicy::Policy policy)
{
    QWidget *spacer = makeSpacer(20, policy, m_toolBar);
    m_toolBar->addWidget(spacer);
    spacer->move(spacer->x(), 0);
    return spacer;
}

void MainToolBar::populateToolBarMenu(QMenu *menu)
{
    menu->addAction(m_showText);
}

QWidget *MainToolBar::qtWidget() const
{
    return m_toolBar;
}

void MainToolBar::toggleToolbarText()
{
    // The action has already flipped its check mark when triggered arrives, so this is the new
    // choice.
    const bool show = m_showText->isChecked();
    Settings::global()->setValue(Settings::Toolbar_ShowText, show);
    showEntryTexts(m_toolBar, show);
}

void MainToolBar::showToolbarContextMenu(const QPoint &position)
{
    m_contextMenu->popup(m_toolBar->mapToGlobal(position));
}

void MainToolBar::setFullScreenMode(bool fullScreen)
{
    // A repeated call with true would otherwise hide a bar that the hover has just brought back.
    if (fullScreen == m_fullScreen)
        return;
    m_toolBar->setVisible(!fullScreen);
    m_fullScreen = fullScreen;
    QWidget *window = m_toolBar->window();
    if (fullScreen)
        window->installEventFilter(this);
    else
        window->removeEventFilter(this);
}

bool MainToolBar::eventFilter(QObject *watched, QEvent *event)
{
    if (m_fullScreen && event->type() == QEvent::HoverMove && watched == m_toolBar->window()
        && Platform::operatingSystem() != Platform::Mac) {
        // In the window's coordinates, like the bar's geometry. For a bar 40 pixels high at the
        // very top, bottom() is 39: y from 0 to 4 shows it, 5 to 38 leaves it as it is, and 39 or
        // more hides it.
        const int y = qRound(static_cast<QHoverEvent *>(event)->position().y());
        if (y <= RevealEdge) {
            if (m_toolBar->isHidden())
                m_toolBar->show();
        } else if (m_toolBar->isVisible() && y >= m_toolBar->geometry().bottom()) {
            m_toolBar->hide();
        }
    }
    return MainToolBarBase::eventFilter(watched, event);
}

void MainToolBar::applyPlatformStyling()
{
    if (Platform::operatingSystem() == Platform::Mac)
        return;
    m_toolBar->setStyleSheet(platformStyleSheet(Platform::stylingOperatingSystemIconPrefix()));
}

QString MainToolBar::platformStyleSheet(const QString &p)
{
    // Of rules with equal weight the later one wins, so the order counts: a button both checked
    // and disabled gets the disabled image.
    const struct
    {
        QString pseudoState;
        QString suffix;
    } states[] = {
        { QString(), QString() },
        { u":hover"_s, u"-hover"_s },
        { u":pressed"_s, u"-press"_s },
        { u":checked"_s, u"-selected"_s },
        { u":disabled"_s, u"-disabled"_s },
    };
    const QString maxWidth = pixels(u"max-width: %1px;"_s, 80);

    QString sheet = u"QToolBar {"_s + borderRule(p, u"background-shine"_s, QString(), 21, 0, 1, 0)
        + pixels(u"max-height: %1px;"_s, 33)
        + u"\tpadding: 8px;\tspacing: 10px;}QLabel {\tpadding: 0px;\tmargin: 0px;}QToolButton {"_s;
    sheet += borderRule(p, u"button"_s, QString(), 2, 6, 2, 6) + pixels(u"min-width: %1px;"_s, 29)
        + pixels(u"max-width: %1px;"_s, 29) + pixels(u"min-height: %1px;"_s, 19)
        + pixels(u"max-height: %1px;"_s, 19) + u"icon-size: %1px %2px;"_s.arg(24).arg(16);
    sheet
        += u"\tpadding: 0px;\tmargin: 0px;}QToolButton:menu-button {\tborder: 0px;\tpadding: 0px;"_s
        + pixels(u"width: %1px;"_s, 20)
        + u"\tsubcontrol-position: right center;}QToolButton:menu-button:hover {}"
          "QToolButton[popupMode=\"2\"] {"_s
        + maxWidth + u"}QToolButton:menu-arrow {"_s
        + u"image: url(:images/%1/button-down-arrow.png);"_s.arg(p)
        + u"}QToolButton:menu-arrow:open {}"_s;
    // Starts at 1 because the normal state of a plain button was written above, together with its
    // sizes.
    for (size_t i = 1; i < std::size(states); ++i) {
        sheet += (u"QToolButton%1 {"_s + borderRule(p, u"button"_s, states[i].suffix, 2, 6, 2, 6)
            + u"}"_s)
                     .arg(states[i].pseudoState);
    }
    // A rule with an object name outweighs the plain state rules above, so each segment needs its
    // own rule for all five states. The %1 in the selector is filled last, which works because
    // segmentRule and borderRule return text with no markers left.
    for (const auto &state : states) {
        sheet += (u"QToolButton#leftMostButton%1 {"_s
            + segmentRule(p, u"left-button"_s, state.suffix, 2, 6, 6, 0) + maxWidth + u"}"_s)
                     .arg(state.pseudoState);
        sheet += (u"QToolButton#middleButton%1 {"_s
            + segmentRule(p, u"left-button"_s, state.suffix, 2, 6, 0, 6) + maxWidth + u"}"_s)
                     .arg(state.pseudoState);
        sheet += (u"QToolButton#rightMostButton%1 {"_s
            + segmentRule(p, u"button"_s, state.suffix, 2, 6, 0, 6) + maxWidth + u"}"_s)
                     .arg(state.pseudoState);
        sheet += (u"QToolButton[popupMode=\"1\"]%1 {"_s
            + borderRule(p, u"split-button"_s, state.suffix, 2, 19, 2, 6) + u"}"_s)
                     .arg(state.pseudoState);
    }
    return sheet;
}
