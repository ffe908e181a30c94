#pragma once

#include <QFuture>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>

class QWidget;

// Sets, for each enumerator of each enumeration object's class declares or inherits, a property
// of the enumerator's name holding its value as an integer.
void mapEnumsToProperties(QObject *object);

// The script module "ui": lets a page use the program's own pop-up menus, message prompts and
// clipboard. Menus and prompts belong to the widget the module serves (the page's view); menu
// positions are in its coordinates. A menu or prompt returns at once: the page's callback gets the
// answer when the user gives it, and nothing waits in a nested event loop meanwhile. A menu or
// prompt that goes unanswered (its widget or the module deleted) answers as dismissed.
class JSNativeUi : public QObject
{
    Q_OBJECT
    // The enumerators, readable by pages as properties of the module ("ui.CancelButton").
    Q_PROPERTY(int InfoMessage READ infoMessage CONSTANT)
    Q_PROPERTY(int QuestionMessage READ questionMessage CONSTANT)
    Q_PROPERTY(int WarningMessage READ warningMessage CONSTANT)
    Q_PROPERTY(int OkButton READ okButton CONSTANT)
    Q_PROPERTY(int YesButton READ yesButton CONSTANT)
    Q_PROPERTY(int NoButton READ noButton CONSTANT)
    Q_PROPERTY(int CancelButton READ cancelButton CONSTANT)
public:
    enum MessageType {
        InfoMessage = 0,
        QuestionMessage = 1,
        WarningMessage = 2,
    };
    Q_ENUM(MessageType)

    // The values of the toolkit's message-box buttons: a set of buttons is their bitwise or.
    enum DialogButtons {
        OkButton = QMessageBox::Ok,
        YesButton = QMessageBox::Yes,
        NoButton = QMessageBox::No,
        CancelButton = QMessageBox::Cancel,
    };
    Q_ENUM(DialogButtons)

    // widget is not owned.
    JSNativeUi(QWidget *widget, QObject *parent);

    QWidget *widget() const { return m_widget.data(); }

public Q_SLOTS:
    // Comes to the index of the chosen item, or -1 when the menu was dismissed. The item at
    // checkedItemIndex is shown checked.
    QFuture<int> showMenu(int x, int y, const QStringList &items, int checkedItemIndex);
    QFuture<int> showMenu(int x, int y, const QStringList &items);
    // Comes to the value of the button pressed; the escape button's when the prompt is closed
    // otherwise, and no button's when it goes unanswered.
    QFuture<int> showPrompt(int type, const QString &title, const QString &text,
        const QString &informativeText, const QVariantList &buttons, int defaultButton);
    void copyToClipboard(const QString &text);

private:
    int infoMessage() const { return InfoMessage; }
    int questionMessage() const { return QuestionMessage; }
    int warningMessage() const { return WarningMessage; }
    int okButton() const { return OkButton; }
    int yesButton() const { return YesButton; }
    int noButton() const { return NoButton; }
    int cancelButton() const { return CancelButton; }

    QPointer<QWidget> m_widget;
};
