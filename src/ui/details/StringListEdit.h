#pragma once

#include "ExpandingTextEdit.h"

#include <QPointer>
#include <QRegularExpression>
#include <QStringList>

#include <memory>

class QCompleter;
class QLabel;

// The word-list editor (tags, keywords): items separated by ";" on one line, or by line
// breaks. A typed or pasted comma becomes ";"; the commas of a list set in it stay, as items
// hold them ("Neoplasms, Lung"). While focused and editable a hint above the edit
// shows the form of the list.
class StringListEdit : public ExpandingTextEdit
{
    Q_OBJECT
public:
    // An item ends at a semicolon, a line feed or a carriage return.
    static const QRegularExpression SEPARATORS;

    explicit StringListEdit(QWidget *parent = nullptr);
    ~StringListEdit() override;

    // The hint reads "<name> 1; <name> 2; ...".
    void setItemName(const QString &name);
    // Not owned. Completes the item under the cursor.
    void setCompleter(QCompleter *completer);
    QCompleter *completer() const;

    // The trimmed, non-empty items in order; repeats stay.
    QStringList stringList() const;
    // stringList() without exact repeats, first occurrence kept.
    QStringList stringSet() const;
    int cursorPosition() const;

    static QString replaceCommasWithSemicolons(const QString &text);

    QLabel *hintLabel() const { return m_hintLabel.get(); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private Q_SLOTS:
    void acceptCompletionText(const QString &completionText);

private:
    // Puts the hint on the edit's top edge, or hides it while the edit is out of sight.
    void placeHint();
    // Watches the edit and the widgets around it for moves while the hint shows.
    void followMoves(bool follow);

    // A tool-tip window of its own, so it may lie outside the pane.
    std::unique_ptr<QLabel> m_hintLabel;
    QList<QPointer<QWidget>> m_followed;
    QPointer<QCompleter> m_completer;
};
