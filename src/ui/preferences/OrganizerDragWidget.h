#pragma once

#include <QLabel>
#include <QString>

// One field bubble of the pattern editor ("Author", "Year" ...) standing for a placeholder of
// the organiser's patterns. A left press starts a move drag whose source is the bubble itself;
// the frames of the editor recognise bubbles by that source.
class OrganizerDragWidget final : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(QString renameString READ renameString WRITE setOrganizerString)
    Q_PROPERTY(bool reusable READ reusable WRITE setReusable)
public:
    explicit OrganizerDragWidget(QWidget *parent = nullptr);

    QString renameString() const { return m_renameString; }
    void setOrganizerString(const QString &placeholder) { m_renameString = placeholder; }
    // A bubble that is not reusable hides while a copy of it is in the row.
    bool reusable() const { return m_reusable; }
    void setReusable(bool reusable) { m_reusable = reusable; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_renameString;
    bool m_reusable = false;
};
