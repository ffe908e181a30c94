/*
 * Builds a form with the instructions on top and the drag frame below. Inside the frame is a grid
 * of three columns whose widgets sit in the middle one, with spacers around them to take up spare
 * room. setupUi() creates everything and finishes with the texts from retranslateUi(). No signal
 * is connected here: reacting to drops, to the button and to the imports is left to the code that
 * uses the form.
 */
#include "Ui_ImportDragWidget.h"

#include <shared/widgets/JobTracker.h>
#include <shared/widgets/ThrobberWidget.h>
#include <shared/widgets/WebKitLabel.h>

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Call it once per form: a second call would create all widgets again, while the form would keep
// its first layout.
void Ui_ImportDragWidget::setupUi(QWidget *form)
{
    if (form->objectName().isEmpty())
        form->setObjectName("ImportDragWidget");
    form->resize(420, 522);
    // The two rules for the frame differ only in the border colour. As long as "accepting" is
    // unset neither of them matches, so the code using the form has to set it. Qt does not restyle
    // a widget when a dynamic property changes; the style has to be applied again for the new
    // border to show.
    form->setStyleSheet(
        u"QLabel { font-family: \"Segoe UI\", \"Lucida Grande\", \"Ubuntu\"; "
        "background: transparent; color: rgb(119, 119, 119); }\n"
        "QFrame#dragFrame[accepting=\"false\"] { border: 2px dashed rgb(230,230,230); "
        "border-radius: 10px; padding: 2px; background: white; }\n"
        "QFrame#dragFrame[accepting=\"true\"] { border: 2px dashed rgb(196,226,251); "
        "border-radius: 10px; padding: 2px; background: white; }"_s);

    // Added to no layout, so its position is up to the code that uses the form.
    throbberWidget = new ThrobberWidget(form);
    throbberWidget->setObjectName("throbberWidget");
    throbberWidget->setMinimumSize(16, 16);

    verticalLayout = new QVBoxLayout(form);
    verticalLayout->setObjectName("verticalLayout");
    verticalLayout->setSpacing(10);
    verticalLayout->setContentsMargins(10, 0, 10, 10);

    topLabel = new WebKitLabel(form);
    topLabel->setObjectName("topLabel");
    topLabel->setProperty("adoptWidgetStyle", false);
    verticalLayout->addWidget(topLabel);

    dragFrame = new QFrame(form);
    dragFrame->setObjectName("dragFrame");
    // Only lets the drag events through. QFrame does nothing with them, so they have to be handled
    // elsewhere, such as in an event filter.
    dragFrame->setAcceptDrops(true);
    dragFrame->setAttribute(Qt::WA_StyledBackground);
    dragFrame->setFrameShape(QFrame::StyledPanel);
    dragFrame->setFrameShadow(QFrame::Raised);
    gridLayout_2 = new QGridLayout(dragFrame);
    gridLayout_2->setObjectName("gridLayout_2");
    // The expanding spacers in rows 0 and 8 take up spare height above and below the content; the
    // fixed ones in rows 1 and 4 stay 10 high.
    gridLayout_2->addItem(
        new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 1);
    gridLayout_2->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Fixed), 1, 1);

    dragIcon = new QLabel(dragFrame);
    dragIcon->setObjectName("dragIcon");
    dragIcon->setPixmap(QPixmap(u":/images/onboarding/dragDocuments.png"_s));
    dragIcon->setAlignment(Qt::AlignCenter);
    gridLayout_2->addWidget(dragIcon, 2, 1);

    gridLayout_2->addItem(
        new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 3, 0);
    dragLabel = new QLabel(dragFrame);
    dragLabel->setObjectName("dragLabel");
    // The text is read as HTML even when it has no tags, so plain text has to be escaped before it
    // is set.
    dragLabel->setTextFormat(Qt::RichText);
    dragLabel->setAlignment(Qt::AlignCenter);
    dragLabel->setWordWrap(true);
    gridLayout_2->addWidget(dragLabel, 3, 1);
    gridLayout_2->addItem(
        new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 3, 2);
    gridLayout_2->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Fixed), 4, 1);

    // Has no parent yet; addLayout() below hands it to the grid.
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName("horizontalLayout");
    horizontalLayout->addItem(
        new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    orLabel = new QLabel(dragFrame);
    orLabel->setObjectName("orLabel");
    horizontalLayout->addWidget(orLabel);
    browseButton = new QPushButton(dragFrame);
    browseButton->setObjectName("browseButton");
    // Push buttons in a dialog are auto-default, and Enter could then press Browse.
    browseButton->setAutoDefault(false);
    horizontalLayout->addWidget(browseButton);
    horizontalLayout->addItem(
        new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // The indexes follow the order of adding: spacer, label, button, spacer. The label keeps its
    // natural width, and the rest is shared 1 : 2 : 1, so of 400 pixels the button gets about 200.
    horizontalLayout->setStretch(0, 1);
    horizontalLayout->setStretch(1, 0);
    horizontalLayout->setStretch(2, 2);
    horizontalLayout->setStretch(3, 1);
    gridLayout_2->addLayout(horizontalLayout, 5, 1);

    importProgress = new JobTracker(dragFrame);
    importProgress->setObjectName("importProgress");
    gridLayout_2->addWidget(importProgress, 6, 1);

    errorLabel = new QLabel(dragFrame);
    errorLabel->setObjectName("errorLabel");
    errorLabel->setTextFormat(Qt::RichText);
    errorLabel->setAlignment(Qt::AlignCenter);
    errorLabel->setWordWrap(true);
    // Keeps room for a line while there is no error, so that the content moves less when one
    // appears.
    errorLabel->setMinimumHeight(20);
    gridLayout_2->addWidget(errorLabel, 7, 1);
    gridLayout_2->addItem(
        new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 8, 1);

    verticalLayout->addWidget(dragFrame);
    retranslateUi(form);
}

// Also empties the error line, so a call while an error is shown removes it.
void Ui_ImportDragWidget::retranslateUi(QWidget *form)
{
    form->setWindowTitle(QCoreApplication::translate("ImportDragWidget", "Form"));
    topLabel->setText(u"PLACEHOLDER instructions PLACEHOLDER"_s);
    dragLabel->setText(u"PLACEHOLDER drop here PLACEHOLDER"_s);
    orLabel->setText(QCoreApplication::translate("ImportDragWidget", "or"));
    browseButton->setText(QCoreApplication::translate("ImportDragWidget", "Browse"));
    errorLabel->setText(QString());
}
