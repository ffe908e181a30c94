#pragma once

#include <QString>
#include <QVariant>
#include <QWidget>

class QMenu;

// The search box as its users see it: text in and out, a hint, an optional drop-down menu of
// search fields and the insertion of a field term at the cursor.
class SearchField : public QWidget
{
    Q_OBJECT
public:
    explicit SearchField(QWidget *parent);

    // The menu is not owned.
    virtual void setDropDownMenu(QMenu *menu) { m_dropDownMenu = menu; }
    virtual QMenu *dropDownMenu() const { return m_dropDownMenu; }
    using QWidget::setFocus;
    virtual void setFocus(Qt::FocusReason reason) = 0;
    virtual void setDropDownEnabled(bool enabled) = 0;
    virtual bool isDropDownEnabled() const = 0;
    // Choosing another field right after one replaces the term added last.
    virtual void addSearchField(const QString &field);
    virtual QString text() const = 0;
    virtual bool isEnabled() const { return QWidget::isEnabled(); }
    virtual void setEnabled(bool enabled) { QWidget::setEnabled(enabled); }
    virtual void setHint(const QString &hint) = 0;
    virtual void setUpdateOnTextChange(bool updateOnTextChange) = 0;
    virtual void addSearchText(const QString &text) = 0;

    QString previousChanges() const { return m_savedText; }
    bool hasChanged() const { return text() != m_savedText; }
    void saveChanges() { m_savedText = text(); }

public Q_SLOTS:
    virtual void setText(const QString &text) = 0;

Q_SIGNALS:
    void searchUpdated(QString text);
    void menuItemSelected(QVariant value);
    void returnPressed();

private:
    QMenu *m_dropDownMenu = nullptr;
    QString m_savedText;
    QString m_textBeforeLastField;
};
