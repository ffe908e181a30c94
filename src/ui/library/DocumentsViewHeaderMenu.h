#pragma once

#include <data/records/Document.h>

#include <QHash>
#include <QList>
#include <QMenu>
#include <QObject>
#include <QPointer>

class DocumentsView;
class QAction;

// The document table's column menu: "Fit columns to screen", the basic fields as check entries
// in the order of the user's column moves, and "More" with every other field a user may show.
// Its parent is the table. The basic entries' order and flags are kept in the settings.
class DocumentsViewHeaderMenu : public QObject
{
    Q_OBJECT
public:
    struct BasicField
    {
        Document::Field field = Document::NullField;
        // The field's column was shown when the flag was last set.
        bool checked = false;
        bool operator==(const BasicField &other) const = default;
    };

    explicit DocumentsViewHeaderMenu(DocumentsView *view);
    ~DocumentsViewHeaderMenu() override;

    QList<BasicField> basicFieldsConfiguration() const { return m_configuration; }
    // Null until first shown.
    QMenu *menu() const { return m_menu; }
    QMenu *moreMenu() const { return m_moreMenu; }
    QString fieldName(Document::Field field) const;

    static QList<Document::Field> basicFields();
    static QList<Document::Field> blackListFields();

    // A blob that is truncated, has bytes left over or names no field gives an empty list.
    static QByteArray configurationToByteArray(const QList<BasicField> &configuration);
    static QList<BasicField> configurationFromByteArray(const QByteArray &data);

public Q_SLOTS:
    // The point is in the header's viewport; the menu opens only in the table mode.
    void showMenu(const QPoint &point);

private Q_SLOTS:
    void headerActionChanged(bool checked);
    void sectionMoved(int logicalIndex, int oldVisualIndex, int newVisualIndex);
    void saveMenuSetup();

private:
    void readMenuSetup();
    void setupMoreMenu();
    void setBasicFields();
    static Document::Field fieldFromAction(QAction *action);
    static bool actionLessThan(QAction *const &first, QAction *const &second);
    Document::Field previousEnabledInMenu(Document::Field field) const;
    int countBasicFieldsBeforePosition(int position) const;
    int howManyCheckedBefore(Document::Field field) const;
    bool basicFieldsConfigurationContains(Document::Field field) const;
    void basicFieldsConfigurationDelete(Document::Field field);
    void fieldToggled(QAction *action, bool checked);

    QPointer<QMenu> m_menu;
    QPointer<QMenu> m_moreMenu;
    DocumentsView *m_view = nullptr;
    QHash<Document::Field, QString> m_captions;
    QList<BasicField> m_configuration;
};
