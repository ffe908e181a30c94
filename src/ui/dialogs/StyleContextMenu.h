#pragma once

#include <QMenu>
#include <QPersistentModelIndex>
#include <QPointer>

#include <functional>

class CslStyles;
class QAbstractItemModel;

// The right-click menu of the installed styles: update a style, uninstall it, edit it in the
// web style editor, copy its link. Uninstalling and updating are requests written into the
// row's record, which the registry carries out.
class StyleContextMenu final : public QMenu
{
    Q_OBJECT
public:
    // Answers a yes-or-no question; a message box unless the owner sets another.
    using QuestionHandler = std::function<bool(const QString &text)>;

    // The model is the list's (the registry's rows, possibly through a proxy); the registry
    // tells which styles an update brings along. Neither is owned.
    StyleContextMenu(QAbstractItemModel *model, CslStyles *styles, QWidget *parent);
    // On the registry's own rows.
    StyleContextMenu(CslStyles *styles, QWidget *parent);

    void setModelIndex(const QModelIndex &index) { m_index = index; }
    void setQuestionHandler(QuestionHandler handler) { m_ask = std::move(handler); }

    QAction *updateAction() const { return m_update; }
    QAction *uninstallAction() const { return m_uninstall; }
    QAction *editAction() const { return m_edit; }
    QAction *copyAction() const { return m_copy; }

    // Creates the actions on first use and enables those that fit the row.
    void updateMenus();
    void uninstallStyle();
    void updateStyle();
    void editStyle();
    void copyStyleLink();

private:
    bool ask(const QString &text);

    QPersistentModelIndex m_index;
    QPointer<QAbstractItemModel> m_model;
    QPointer<CslStyles> m_styles;
    QAction *m_update = nullptr;
    QAction *m_uninstall = nullptr;
    QAction *m_edit = nullptr;
    QAction *m_copy = nullptr;
    QuestionHandler m_ask;
};
