#pragma once

#include <data/records/Document.h>

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

class QWidget;

// Tells the user's edits of field editors apart from values the program puts in: an editor's
// text is recorded when it gains the focus and compared when it loses it. Values set while an
// editor is unfocused are never reported.
class UserEditDetector : public QObject
{
    Q_OBJECT
public:
    struct WidgetInformation
    {
        Document::Field field = Document::Field(0);
        QString text;
    };

    explicit UserEditDetector(QObject *parent = nullptr);

    // Text edits, line edits, combo boxes and the rich note editor; any other widget is
    // ignored. Registering again takes the new field.
    void registerEditor(Document::Field field, QWidget *editor);
    // ok, when given, is false for an editor of another kind.
    static QString text(QObject *editor, bool *ok = nullptr);
    void saveText(QObject *editor);

Q_SIGNALS:
    void textChangedManually(
        Document::Field field, const QString &original, const QString &modified);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void forget(QObject *editor);

    QHash<QObject *, WidgetInformation> m_editors;
    QSet<QObject *> m_focusedEditors;
    // Widgets whose focus events stand for a registered editor's (a note editor's text area).
    QHash<QObject *, QObject *> m_focusSources;
};
