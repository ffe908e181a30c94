#pragma once

class JobTracker;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;
class ThrobberWidget;
class WebKitLabel;

// The form of the import step's drop-and-browse pages: instructions above a dashed frame that
// takes drops, with a Browse button, the progress of the imports and an error line inside it.
// The frame's look follows its dynamic property "accepting".
class Ui_ImportDragWidget
{
public:
    ThrobberWidget *throbberWidget = nullptr;
    QVBoxLayout *verticalLayout = nullptr;
    WebKitLabel *topLabel = nullptr;
    QFrame *dragFrame = nullptr;
    QGridLayout *gridLayout_2 = nullptr;
    QLabel *dragIcon = nullptr;
    QLabel *dragLabel = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QLabel *orLabel = nullptr;
    QPushButton *browseButton = nullptr;
    JobTracker *importProgress = nullptr;
    QLabel *errorLabel = nullptr;

    void setupUi(QWidget *form);
    void retranslateUi(QWidget *form);
};
