/*
 * Offers actions on the style at the current index, enabling them anew each time the menu is about
 * to show. Updating and uninstalling do no work here: they set a request flag in the style's
 * information and write it back through the model, which has to act on it. Editing and copying the
 * link need only the style's id.
 */
#include "StyleContextMenu.h"

#include <citationFormat/CslStyles.h>

#include <QAbstractItemModel>
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMimeData>
#include <QUrl>

using namespace Qt::StringLiterals;

// The model is the one the index belongs to and may differ from the styles object, which is asked
// only for the affected styles. The other constructor passes the same object for both.
StyleContextMenu::StyleContextMenu(QAbstractItemModel *model, CslStyles *styles, QWidget *parent)
    : QMenu(parent)
    , m_model(model)
    , m_styles(styles)
{
    setObjectName(u"styleContextMenu"_s);
    connect(this, &QMenu::aboutToShow, this, &StyleContextMenu::updateMenus);
}

StyleContextMenu::StyleContextMenu(CslStyles *styles, QWidget *parent)
    : StyleContextMenu(styles, styles, parent)
{
}

void StyleContextMenu::updateMenus()
{
    // The actions are created at the first showing and reused afterwards, so m_update stands for
    // all four.
    if (!m_update) {
        m_update = addAction(tr("Update Style"), this, &StyleContextMenu::updateStyle);
        m_update->setObjectName(u"updateStyleAction"_s);
        m_uninstall = addAction(tr("Uninstall Style"), this, &StyleContextMenu::uninstallStyle);
        m_uninstall->setObjectName(u"uninstallStyleAction"_s);
        m_edit = addAction(tr("Edit Style"), this, &StyleContextMenu::editStyle);
        m_edit->setObjectName(u"editStyleAction"_s);
        addSeparator();
        m_copy = addAction(tr("Copy Style Link"), this, &StyleContextMenu::copyStyleLink);
        m_copy->setObjectName(u"copyStyleLinkAction"_s);
    }
    // An index from another model would not answer the style roles as expected, so it counts as no
    // style and leaves all four actions disabled.
    const bool onStyle = m_model && m_index.isValid() && m_index.model() == m_model.data();
    for (QAction *action : { m_update, m_uninstall, m_edit, m_copy })
        action->setEnabled(onStyle);
    if (!onStyle)
        return;
    const auto style
        = m_index.data(CslStyles::StyleInformationRole).value<CslStyles::StyleInformation>();
    // Only the user's own styles can go; the installation's stay.
    m_uninstall->setEnabled(style.userStyle);
    // With the marker at 1, a visible style that needs no download cannot be updated; needing a
    // download or being hidden enables the action.
    m_update->setEnabled(style.installedListMarker == 1 && (style.needsDownload || !style.visible));
}

bool StyleContextMenu::ask(const QString &text)
{
    // A callback, when set, answers in place of the message box. With the box, any result but Yes
    // counts as a refusal.
    if (m_ask)
        return m_ask(text);
    return QMessageBox::question(this, u"Quillery Desktop"_s, text,
               QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
        == QMessageBox::Yes;
}

void StyleContextMenu::uninstallStyle()
{
    if (!m_model || !m_index.isValid())
        return;
    if (!ask(tr("Are you sure that you want to uninstall the style?")))
        return;
    // The information is read after the question, so the flag is added to the state at that
    // moment. The value is a copy: without setData() the model would never see the request.
    auto style = m_index.data(CslStyles::StyleInformationRole).value<CslStyles::StyleInformation>();
    style.deleteRequested = true;
    m_model->setData(m_index, QVariant::fromValue(style), CslStyles::StyleInformationRole);
}

void StyleContextMenu::updateStyle()
{
    if (!m_model || !m_index.isValid())
        return;
    const QString id = m_index.data(CslStyles::StyleIdRole).toString();
    const QStringList affected = m_styles ? m_styles->affectedStyles(id) : QStringList();
    // The question comes only when more than one style would change. A list of one, or the empty
    // list used without a styles object, goes ahead directly.
    if (affected.size() > 1
        && !ask(tr("The following styles:\n\n%1\n\nwill be updated, do you want to continue?")
                    .arg(affected.join(u'\n'))))
        return;
    auto style = m_index.data(CslStyles::StyleInformationRole).value<CslStyles::StyleInformation>();
    style.updateRequested = true;
    m_model->setData(m_index, QVariant::fromValue(style), CslStyles::StyleInformationRole);
}

void StyleContextMenu::editStyle()
{
    if (m_index.isValid())
        CslStyles::launchStyleEditor(m_index.data(CslStyles::StyleIdRole).toString());
}

void StyleContextMenu::copyStyleLink()
{
    if (!m_index.isValid())
        return;
    const QString id = m_index.data(CslStyles::StyleIdRole).toString();
    auto *data = new QMimeData; // the clipboard takes it
    // The id doubles as the link. It is offered as a URL and as plain text, so targets that accept
    // only one of the two can still paste it.
    data->setUrls({ QUrl(id) });
    data->setText(id);
    QGuiApplication::clipboard()->setMimeData(data);
}
