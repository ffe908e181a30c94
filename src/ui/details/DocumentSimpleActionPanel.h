#pragma once

#include <QWidget>

class QFrame;
class QGridLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

struct Ui_DocumentSimpleActionPanel
{
    QVBoxLayout *verticalLayout_3 = nullptr;
    QFrame *simpleActionFrame = nullptr;
    QGridLayout *gridLayout_2 = nullptr;
    QLabel *actionLabel = nullptr;
    QPushButton *actionButton = nullptr;

    void setupUi(QWidget *panel);
    void retranslateUi(QWidget *panel);
};

// A one-line message on a grey strip with an optional button, for the suggestion and
// catalogue-search views.
class DocumentSimpleActionPanel : public QWidget
{
    Q_OBJECT
public:
    explicit DocumentSimpleActionPanel(QWidget *parent = nullptr);

    void setActionText(const QString &text);
    void setButton(bool visible, const QString &text);

    const Ui_DocumentSimpleActionPanel &form() const { return ui; }

Q_SIGNALS:
    void triggered();

private:
    Ui_DocumentSimpleActionPanel ui;
};
