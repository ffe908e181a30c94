#pragma once

#include "CitationStyleDialog.h"

#include <QObject>

class CslStyles;
class QAction;
class QActionGroup;
class QMenu;
class QTimer;

// Fills the window's "Citation Style" menu with the recently used styles, the current one
// checked, and the entries that open the citation style dialog. Rebuilt whenever the current
// style changes. Opening the menu has the engines of its styles built ahead, and the entry the
// pointer rests on goes first, so that the style chosen shows its references sooner.
class CitationStylesMenu final : public QObject
{
    Q_OBJECT
public:
    enum ActionType { Style = 0, MoreStyles = 1, Abbreviations = 2 };
    // How long the pointer rests on an entry before its style's engine is built first: entries
    // only passed over on the way to another start nothing.
    static constexpr int HoverRestMs = 100;

    // Neither the menu nor the registry is owned.
    CitationStylesMenu(QMenu *menu, CslStyles *styles, QObject *parent);
    ~CitationStylesMenu() override;

Q_SIGNALS:
    void showCitationStyleDialog(CitationStyleDialog::Tab tab);

private Q_SLOTS:
    // Rebuilds the menu and checks the entries titled styleName.
    void citationStyleChanged(const QString &styleName);
    void menuTriggered(QAction *action);

private:
    void rebuild();
    void entryHovered(QAction *action);
    void prepareHoveredStyle();

    QMenu *m_menu;
    CslStyles *m_styles;
    QActionGroup *m_styleGroup;
    QAction *m_moreStyles;
    QAction *m_abbreviations;
    QAction *m_separator;
    QTimer *m_hoverTimer;
    QString m_hoveredStyleId;
};
