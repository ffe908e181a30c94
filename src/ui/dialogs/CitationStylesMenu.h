#pragma once

#include "CitationStyleDialog.h"

#include <QObject>

class CslStyles;
class QAction;
class QActionGroup;
class QMenu;

// Fills the window's "Citation Style" menu with the recently used styles, the current one
// checked, and the entries that open the citation style dialog. Rebuilt whenever the current
// style changes.
class CitationStylesMenu final : public QObject
{
    Q_OBJECT
public:
    enum ActionType { Style = 0, MoreStyles = 1, Abbreviations = 2 };

    // Neither the menu nor the registry is owned.
    CitationStylesMenu(QMenu *menu, CslStyles *styles, QObject *parent);
    ~CitationStylesMenu() override;

Q_SIGNALS:
    void showCitationStyleDialog(CitationStyleDialog::Tab tab);

private:
    void citationStyleChanged(const QString &styleName);
    void rebuild();
    void menuTriggered(QAction *action);

    QMenu *m_menu;
    CslStyles *m_styles;
    QActionGroup *m_styleGroup;
    QAction *m_moreStyles;
    QAction *m_abbreviations;
    QAction *m_separator;
};
