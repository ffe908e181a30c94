#pragma once

class QDialogButtonBox;
class QGridLayout;
class QLabel;
class QWidget;
class ThrobberWidget;

// The form of the import step's yes/no question: a picture, the question and Yes / No.
class Ui_ImportLibraryChoiceWidget
{
public:
    ThrobberWidget *throbberWidget = nullptr;
    QGridLayout *gridLayout = nullptr;
    QLabel *imageLabel = nullptr;
    QLabel *textLabel = nullptr;
    QDialogButtonBox *buttonBox = nullptr;

    void setupUi(QWidget *form);
    void retranslateUi(QWidget *form);
};
