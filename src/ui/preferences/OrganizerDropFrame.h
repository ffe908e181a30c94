#pragma once

#include <QFrame>
#include <QHash>
#include <QList>
#include <QString>

class OrganizerDragWidget;
class QHBoxLayout;
class QLabel;

// The ordered row of field bubbles that makes a pattern. Each bubble in the row is a copy of a
// field bubble of the unused-fields area; the row remembers which, so that a copy taken out
// gives its field back.
class OrganizerDropFrame final : public QFrame
{
    Q_OBJECT
public:
    explicit OrganizerDropFrame(QWidget *parent = nullptr);

    // Adds a copy of widget at index of the row (at the end without an index); emits nothing.
    void addDragWidget(OrganizerDragWidget *widget, int index);
    void addDragWidget(OrganizerDragWidget *widget);
    // The placeholders of the row in order, with nothing between them ("%a%y%t").
    QString renameScheme() const;
    bool isEmpty() const { return m_widgets.isEmpty(); }
    // What a drop of widget at x (in the frame) does: a copy of a field bubble goes in before
    // the first row bubble that starts right of x; a row copy moves there. Emits schemeChanged.
    void dropDragWidget(OrganizerDragWidget *widget, int x);
    QList<OrganizerDragWidget *> widgets() const { return m_widgets; }

public Q_SLOTS:
    void widgetRemoved(OrganizerDragWidget *widget);
    void setSeparators(const QString &separator);

Q_SIGNALS:
    void schemeChanged();

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QHash<OrganizerDragWidget *, OrganizerDragWidget *> m_sources;
    QList<OrganizerDragWidget *> m_widgets;
    QList<QLabel *> m_separatorLabels;
    QHBoxLayout *m_layout;
    QLabel *m_hint;
    QString m_separator = QStringLiteral(" - ");
};
