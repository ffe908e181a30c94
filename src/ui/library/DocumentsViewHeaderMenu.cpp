/*
 * Builds the context menu of the document table's header and turns its check marks into shown or
 * hidden columns. An ordered configuration of basic fields, kept in the global settings, sets the
 * order of the main menu, while the other permitted fields sit in an alphabetical submenu.
 * Toggling an entry rewrites the column list of the view's current mode and has the view apply and
 * store it. Dragging a column moves its entry in the configuration, so the menu follows the order
 * in the header. Check marks are taken afresh from the view whenever the main menu is built, so
 * the stored flags never decide which columns are shown.
 */
#include "DocumentsViewHeaderMenu.h"

#include "DocumentsView.h"

#include <data/models/DocumentsModel.h>
#include <shared/GlobalSettings.h>
#include <shared/Settings.h>
#include <shared/widgets/StretchHeaderView.h>

#include <QAction>
#include <QDataStream>
#include <QIODevice>
#include <QMenu>
#include <QMetaEnum>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Pinned, so that a later Qt writes and reads the stored configuration alike.
constexpr QDataStream::Version streamVersion = QDataStream::Qt_5_15;
// Field as qint32 and the flag as one byte.
constexpr qsizetype entrySize = 5;

} // namespace

// The view must already have its horizontal header and be able to report its columns, since both
// are used here. The view becomes the QObject parent and so deletes this object.
DocumentsViewHeaderMenu::DocumentsViewHeaderMenu(DocumentsView *view)
    : QObject(view)
    , m_view(view)
{
    m_captions.insert(Document::FavouriteField, tr("Favorite"));
    m_captions.insert(Document::ReadField, tr("Read / Unread"));
    m_captions.insert(Document::AttachmentIconField, tr("Attachment"));
    m_captions.insert(Document::IssueField, tr("Issue / Volume"));
    connect(view->horizontalHeader(), &QHeaderView::sectionMoved, this,
        &DocumentsViewHeaderMenu::sectionMoved);
    readMenuSetup();
}

DocumentsViewHeaderMenu::~DocumentsViewHeaderMenu() = default;

// The order matters: readMenuSetup appends fields that are neither stored nor shown in this
// sequence.
QList<Document::Field> DocumentsViewHeaderMenu::basicFields()
{
    return { Document::FavouriteField, Document::ReadField, Document::AttachmentIconField,
        Document::AuthorsField, Document::TitleField, Document::YearField,
        Document::PublicationField, Document::IssueField, Document::AddedField };
}

// Fields that setupMoreMenu never offers, so the user cannot turn them into columns from the menu.
QList<Document::Field> DocumentsViewHeaderMenu::blackListFields()
{
    return { Document::EditableSeparatorField, Document::LastField, Document::UserField,
        Document::ArticleColumnField, Document::DeletionPendingField,
        Document::HideFromQuilleryWebIndexField, Document::ImporterField, Document::LastUpdateField,
        Document::UserTypeField, Document::DeduplicatedField, Document::UuidField };
}

// Writes a four-byte count followed by five bytes per entry, so nine entries take 4 + 9 * 5 = 49
// bytes. configurationFromByteArray checks exactly this size, so a change to the layout has to be
// made in both and in entrySize.
QByteArray DocumentsViewHeaderMenu::configurationToByteArray(const QList<BasicField> &configuration)
{
    QByteArray data;
    QDataStream stream(&data, QIODevice::WriteOnly);
    stream.setVersion(streamVersion);
    stream << quint32(configuration.size());
    for (const BasicField &entry : configuration)
        stream << qint32(entry.field) << quint8(entry.checked ? 1 : 0);
    return data;
}

// Returns an empty list for anything malformed, including an empty blob, where reading the count
// already fails. A count of 2 needs 14 bytes: (14 - 4) / 5 gives 2 with no remainder, while 12
// bytes leave a remainder of 3 and are rejected.
QList<DocumentsViewHeaderMenu::BasicField> DocumentsViewHeaderMenu::configurationFromByteArray(
    const QByteArray &data)
{
    QDataStream stream(data);
    stream.setVersion(streamVersion);
    quint32 count = 0;
    stream >> count;
    // The count must match the bytes exactly: a longer or shorter blob is not ours.
    if (stream.status() != QDataStream::Ok || (data.size() - 4) / entrySize != count
        || (data.size() - 4) % entrySize != 0)
        return {};
    QList<BasicField> configuration;
    configuration.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        qint32 field = 0;
        quint8 checked = 0;
        stream >> field >> checked;
        // One bad entry discards the whole configuration, and readMenuSetup then rebuilds it from
        // the view's columns and the basic fields.
        if (stream.status() != QDataStream::Ok || field < 0 || field >= Document::LastField
            || checked > 1)
            return {};
        configuration.append({ Document::Field(field), checked == 1 });
    }
    return configuration;
}

QString DocumentsViewHeaderMenu::fieldName(Document::Field field) const
{
    const auto caption = m_captions.constFind(field);
    if (caption != m_captions.cend())
        return *caption;
    return DocumentsModel::headerDescription(field, QString()).toString();
}

void DocumentsViewHeaderMenu::showMenu(const QPoint &point)
{
    if (m_view->viewMode() != DocumentsView::TableView)
        return;
    // The main menu is rebuilt on each call to pick up the current order and check marks. The
    // submenu is a child of the view, not of this menu, so it survives the delete and can be added
    // again.
    delete m_menu;
    setupMoreMenu();
    m_menu = new QMenu(m_view);
    m_menu->setObjectName(u"documentsViewHeaderMenu"_s);
    QAction *fit = m_menu->addAction(tr("Fit columns to screen"));
    fit->setObjectName(u"fitColumnsToScreenAction"_s);
    connect(fit, &QAction::triggered, m_view, &DocumentsView::fitColumnsToScreen);
    m_menu->addSeparator();
    setBasicFields();
    m_menu->addMenu(m_moreMenu);
    const QHeaderView *header = m_view->horizontalHeader();
    m_menu->popup(header->viewport()->mapToGlobal(point));
}

void DocumentsViewHeaderMenu::fieldToggled(QAction *action, bool checked)
{
    const Document::Field field = fieldFromAction(action);
    // Starting from the visual order keeps columns the user has dragged where they are when the
    // list is configured anew.
    QList<Document::Field> columns = m_view->visualCurrentColumns();
    const QList<Document::Field> basic = basicFields();
    if (checked && basic.contains(field)) {
        // The new column goes right after the nearest checked field above it in the menu. With
        // Authors checked, Title unchecked and Year checked, ticking Title finds Authors at 0 and
        // inserts at 1, giving Authors, Title, Year. With no checked field above, indexOf gives -1
        // and the column goes first.
        const Document::Field anchor = previousEnabledInMenu(field);
        const int at = int(columns.indexOf(anchor));
        columns.insert(at < 0 ? 0 : at + 1, field);
    } else if (checked) {
        // Fields of the submenu have no place in the configuration, so they go to the end.
        columns.append(field);
    } else if (columns.size() > 1) {
        // Reached only while another column remains, so the table always keeps at least one.
        columns.removeAll(field);
    }
    if (columns.isEmpty())
        return;
    // This only stores the list, with its first column as the mode's default sort field; the two
    // calls after it bring the header up to date.
    m_view->setColumns(m_view->viewMode(), columns, columns.first());
    m_view->updateColumns();
    m_view->updateHeaderSections();
    // The shown set changed: a column shown or hidden resizes no other for certain, and the
    // stored layout is written only on a resize or a move otherwise.
    m_view->scheduleSaveColumns();
}

// Relies on sender(), so it works only as a slot: called directly, it finds no action and does
// nothing.
void DocumentsViewHeaderMenu::headerActionChanged(bool checked)
{
    if (auto *action = qobject_cast<QAction *>(sender()))
        fieldToggled(action, checked);
}

void DocumentsViewHeaderMenu::sectionMoved(int logicalIndex, int oldVisualIndex, int newVisualIndex)
{
    Q_UNUSED(logicalIndex);
    Q_UNUSED(oldVisualIndex);
    // The header already reports the new order here, so the moved field is found at its new index.
    // An index out of range yields NullField, which is not a basic field and ends the call below.
    const Document::Field field
        = m_view->visualCurrentColumns().value(newVisualIndex, Document::NullField);
    if (!basicFields().contains(field))
        return;
    // The old entry must go before the insertion, or the field would be listed twice and the
    // position would be off by one when moving right. With Authors, Title, Year all shown and
    // configured, moving Authors to index 2 leaves Title, Year, counts 2 basic columns before it
    // and appends Authors.
    basicFieldsConfigurationDelete(field);
    const int position = countBasicFieldsBeforePosition(newVisualIndex);
    m_configuration.insert(qBound(0, position, int(m_configuration.size())), { field, true });
    saveMenuSetup();
}

void DocumentsViewHeaderMenu::saveMenuSetup()
{
    Settings::global()->setValue(
        Settings::View_DocumentsMenu, configurationToByteArray(m_configuration));
}

// Stored entries keep their order, then come shown basic fields in visual order, then the
// remaining ones. With nothing stored and Title, Authors shown, the list starts Title, Authors,
// Favourite, Read. Every basic field is therefore present afterwards.
void DocumentsViewHeaderMenu::readMenuSetup()
{
    m_configuration = configurationFromByteArray(
        Settings::global()->value(Settings::View_DocumentsMenu).toByteArray());
    const QList<Document::Field> basic = basicFields();
    const QList<Document::Field> visual = m_view->visualCurrentColumns();
    for (const Document::Field field : visual) {
        if (!basicFieldsConfigurationContains(field) && basic.contains(field))
            m_configuration.append({ field, false });
    }
    for (const Document::Field field : basic) {
        if (!basicFieldsConfigurationContains(field))
            m_configuration.append({ field, false });
    }
    const QList<Document::Field> current = m_view->currentColumns();
    for (BasicField &entry : m_configuration) {
        if (current.contains(entry.field))
            entry.checked = true;
    }
}

// Built once and reused; later calls return at once, and the check marks then change only through
// the user's toggles.
void DocumentsViewHeaderMenu::setupMoreMenu()
{
    if (m_moreMenu)
        return;
    m_moreMenu = new QMenu(tr("More"), m_view);
    m_moreMenu->setObjectName(u"documentsViewHeaderMoreMenu"_s);
    const QMetaEnum fields = QMetaEnum::fromType<Document::Field>();
    const QList<Document::Field> basic = basicFields();
    const QList<Document::Field> blackList = blackListFields();
    const QList<Document::Field> current = m_view->currentColumns();
    QList<QAction *> actions;
    for (int i = 0; i < fields.keyCount(); ++i) {
        const auto field = Document::Field(fields.value(i));
        if (basic.contains(field) || blackList.contains(field) || field < Document::ConfirmedField
            || field > Document::LastField)
            continue;
        auto *action = new QAction(fieldName(field), m_moreMenu);
        action->setCheckable(true);
        action->setData(int(field));
        action->setChecked(current.contains(field));
        connect(action, &QAction::toggled, this, &DocumentsViewHeaderMenu::headerActionChanged);
        actions.append(action);
    }
    // The enum's order means nothing to the user, so entries are sorted by their translated text.
    std::sort(actions.begin(), actions.end(), &DocumentsViewHeaderMenu::actionLessThan);
    m_moreMenu->addActions(actions);
}

// Needs a fresh m_menu. Refreshing the checked flags here also matters to previousEnabledInMenu,
// which reads them when an entry is toggled.
void DocumentsViewHeaderMenu::setBasicFields()
{
    const QList<Document::Field> current = m_view->currentColumns();
    for (BasicField &entry : m_configuration) {
        auto *action = new QAction(fieldName(entry.field), m_menu);
        action->setObjectName(u"headerMenu%1Action"_s.arg(Document::nameFromField(entry.field)));
        action->setCheckable(true);
        action->setData(int(entry.field));
        entry.checked = current.contains(entry.field);
        action->setChecked(entry.checked);
        // Connected after the check state is set, so building the menu changes no column.
        connect(action, &QAction::toggled, this, &DocumentsViewHeaderMenu::headerActionChanged);
        m_menu->addAction(action);
    }
    saveMenuSetup();
}

Document::Field DocumentsViewHeaderMenu::fieldFromAction(QAction *action)
{
    return Document::Field(action->data().toInt());
}

bool DocumentsViewHeaderMenu::actionLessThan(QAction *const &first, QAction *const &second)
{
    return first->text() < second->text();
}

// The field's own flag is never looked at, as the walk stops on reaching it. NullField means that
// nothing before it is checked.
Document::Field DocumentsViewHeaderMenu::previousEnabledInMenu(Document::Field field) const
{
    Document::Field previous = Document::NullField;
    for (const BasicField &entry : m_configuration) {
        if (entry.field == field)
            return previous;
        if (entry.checked)
            previous = entry.field;
    }
    return previous;
}

// Counts shown basic columns left of the visual position, skipping those from the submenu.
int DocumentsViewHeaderMenu::countBasicFieldsBeforePosition(int position) const
{
    const QList<Document::Field> basic = basicFields();
    const QList<Document::Field> visual = m_view->visualCurrentColumns();
    int count = 0;
    for (int i = 0; i < position && i < visual.size(); ++i) {
        if (basic.contains(visual.at(i)))
            ++count;
    }
    return count;
}

// Reads the live check marks of the open menu rather than the configuration. Returns -1 without a
// menu or when the field has no entry in it; plain actions and the separator are passed over.
int DocumentsViewHeaderMenu::howManyCheckedBefore(Document::Field field) const
{
    if (!m_menu)
        return -1;
    int checked = 0;
    const QList<QAction *> actions = m_menu->actions();
    for (QAction *action : actions) {
        if (!action->isCheckable())
            continue;
        if (fieldFromAction(action) == field)
            return checked;
        if (action->isChecked())
            ++checked;
    }
    return -1;
}

bool DocumentsViewHeaderMenu::basicFieldsConfigurationContains(Document::Field field) const
{
    return std::any_of(m_configuration.cbegin(), m_configuration.cend(),
        [field](const BasicField &entry) { return entry.field == field; });
}

void DocumentsViewHeaderMenu::basicFieldsConfigurationDelete(Document::Field field)
{
    for (int i = 0; i < m_configuration.size(); ++i) {
        if (m_configuration.at(i).field == field) {
            m_configuration.removeAt(i);
            return;
        }
    }
}
