#pragma once

#include <QDateTime>
#include <QModelIndex>
#include <QPersistentModelIndex>
#include <QWidget>

class QLabel;
class QPushButton;

// The editor row of a style list: the style's name, its authors and last update, and one
// button that installs the style or uses it.
class EditDelegateWidget final : public QWidget
{
    Q_OBJECT
public:
    enum Action { NoAction = 0, UseThisStyleAction = 1 };

    explicit EditDelegateWidget(QWidget *parent = nullptr, Qt::WindowFlags flags = {});

    Action action() const { return m_action; }
    void setModelIndex(const QModelIndex &index) { m_index = index; }
    void setName(const QString &name);
    void setAuthors(const QString &authors) { m_authors = authors; }
    void setUpdated(const QDateTime &updated);
    void setSemiHighlightTextColor(const QColor &color);
    QLabel *nameLabel() const { return m_name; }
    QLabel *authorsUpdatedLabel() const { return m_authorsUpdated; }
    QPushButton *button() const { return m_button; }

Q_SIGNALS:
    void closeEditWidget();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void useThisStyleClicked();

    QLabel *m_name;
    QLabel *m_authorsUpdated;
    QPushButton *m_button;
    Action m_action = NoAction;
    QPersistentModelIndex m_index;
    QString m_authors;
    QString m_updated;
};
