/*
 * Keeps a menu's style entries in step with the style registry and turns hovers and clicks on them
 * into registry calls or a request for the dialog. A chosen entry goes to the registry first; its
 * styleChanged signal then leads back to citationStyleChanged, which rebuilds the entries and sets
 * the check mark. Membership of the action group tells style entries, whose data is a style id,
 * from the fixed entries, whose data is an action number.
 */
#include "CitationStylesMenu.h"

#include <citationFormat/CslStyles.h>

#include <shared/GlobalSettings.h>
#include <shared/Settings.h>

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A menu entry takes "&" for the mark of its shortcut letter: a style's title shows as written.
QString entryText(QString title)
{
    // For example, "Science & Nature" becomes "Science && Nature", which the menu shows with a
    // single "&".
    return title.replace(u'&', u"&&"_s);
}

} // namespace

CitationStylesMenu::CitationStylesMenu(QMenu *menu, CslStyles *styles, QObject *parent)
    : QObject(parent)
    , m_menu(menu)
    , m_styles(styles)
    , m_styleGroup(new QActionGroup(menu))
    , m_moreStyles(new QAction(QObject::tr("More Styles..."), this))
    , m_abbreviations(new QAction(QObject::tr("Journal Abbreviations..."), this))
    , m_separator(new QAction(this))
    , m_hoverTimer(new QTimer(this))
{
    m_moreStyles->setObjectName(u"moreCitationStylesAction"_s);
    m_moreStyles->setData(int(MoreStyles));
    m_abbreviations->setObjectName(u"journalAbbreviationsAction"_s);
    m_abbreviations->setData(int(Abbreviations));
    m_separator->setSeparator(true);
    connect(m_styles, &CslStyles::styleChanged, this, &CitationStylesMenu::citationStyleChanged);
    connect(m_menu, &QMenu::triggered, this, &CitationStylesMenu::menuTriggered);
    m_hoverTimer->setSingleShot(true);
    m_hoverTimer->setInterval(HoverRestMs);
    connect(m_hoverTimer, &QTimer::timeout, this, &CitationStylesMenu::prepareHoveredStyle);
    connect(m_menu, &QMenu::hovered, this, &CitationStylesMenu::entryHovered);
    connect(m_menu, &QMenu::aboutToShow, m_styles, &CslStyles::prepareRecentStyles);
    // A rest that began just before the menu closed must not fire afterwards.
    connect(m_menu, &QMenu::aboutToHide, m_hoverTimer, &QTimer::stop);
    // The configuration is read before the name lookup and the first rebuild, as both take their
    // answers from the registry.
    m_styles->readStylesConfiguration();
    citationStyleChanged(m_styles->nameFromStyleId(
        Settings::global()->value(Settings::View_CitationStyle).toString()));
}

CitationStylesMenu::~CitationStylesMenu() = default;

void CitationStylesMenu::rebuild()
{
    const QList<QAction *> styleEntries = m_styleGroup->actions();
    for (QAction *entry : styleEntries) {
        m_styleGroup->removeAction(entry);
        m_menu->removeAction(entry);
        // A rebuild can run while one of these entries is still delivering its triggered signal,
        // so deletion waits for the event loop.
        entry->deleteLater();
    }
    // clear() deletes the actions that the menu owns. The fixed entries belong to this object and
    // survive to be added again.
    m_menu->clear();
    const QList<CslStyles::StyleInformation> styles = m_styles->recentlyUsedStyles();
    for (const CslStyles::StyleInformation &style : styles) {
        auto *entry = new QAction(entryText(style.title), m_menu);
        entry->setData(style.id);
        entry->setCheckable(true);
        m_styleGroup->addAction(entry);
        m_menu->addAction(entry);
    }
    m_menu->addAction(m_moreStyles);
    m_menu->addAction(m_separator);
    m_menu->addAction(m_abbreviations);
}

void CitationStylesMenu::citationStyleChanged(const QString &styleName)
{
    // The new entries start unchecked. Titles are compared in their escaped form on both sides,
    // and when no recent style has the name, nothing is checked.
    rebuild();
    const QList<QAction *> styleEntries = m_styleGroup->actions();
    for (QAction *entry : styleEntries)
        entry->setChecked(entry->text() == entryText(styleName));
}

void CitationStylesMenu::entryHovered(QAction *action)
{
    // A fixed entry yields an empty id, which cancels a pending rest. Moving to another style
    // entry restarts the full wait.
    m_hoveredStyleId
        = action->actionGroup() == m_styleGroup ? action->data().toString() : QString();
    if (m_hoveredStyleId.isEmpty())
        m_hoverTimer->stop();
    else
        m_hoverTimer->start();
}

void CitationStylesMenu::prepareHoveredStyle()
{
    if (!m_hoveredStyleId.isEmpty())
        m_styles->prepareStyle(m_hoveredStyleId);
}

void CitationStylesMenu::menuTriggered(QAction *action)
{
    // The choice is made, so building a hovered style ahead has no more use.
    m_hoverTimer->stop();
    if (action->actionGroup() == m_styleGroup) {
        const bool showAccess
            = Settings::global()->value(Settings::View_CitationStyleShowAccess).toBool();
        // A style refused (its file cannot be loaded) leaves the mark on the one still selected.
        if (!m_styles->setSelectedStyleId(action->data().toString(), showAccess, true))
            citationStyleChanged(m_styles->nameFromStyleId(m_styles->selectedStyleId()));
        return;
    }
    // Data that is not a number, such as the separator's, reads as 0 and ends in the default
    // branch.
    switch (action->data().toInt()) {
    case MoreStyles:
        Q_EMIT showCitationStyleDialog(CitationStyleDialog::InstalledTab);
        break;
    case Abbreviations:
        Q_EMIT showCitationStyleDialog(CitationStyleDialog::AbbreviationsTab);
        break;
    default:
        break;
    }
}
