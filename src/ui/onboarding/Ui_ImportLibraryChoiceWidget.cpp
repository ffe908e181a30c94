/*
 * Lays out a yes/no question in a grid of three columns: picture, text and buttons stand one below
 * the other in the middle, with expanding spacers on all four sides. Nothing is connected here, so
 * the code that uses the form gets the answer from the button box. The pointers can be used once
 * setupUi() has run, which ends with the texts from retranslateUi().
 */
#include "Ui_ImportLibraryChoiceWidget.h"

#include <shared/widgets/ThrobberWidget.h>

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QSpacerItem>

using namespace Qt::StringLiterals;

void Ui_ImportLibraryChoiceWidget::setupUi(QWidget *form)
{
    if (form->objectName().isEmpty())
        form->setObjectName("ImportLibraryChoiceWidget");
    form->resize(349, 347);
    form->setStyleSheet(
        u"QLabel#textLabel { font-family: \"Segoe UI\", \"Lucida Grande\", \"Ubuntu\"; "
        "color: rgb(51, 51, 51); background: transparent; }"_s);

    // Not part of the grid and not hidden, so its place and the time it is seen are up to the code
    // using the form.
    throbberWidget = new ThrobberWidget(form);
    throbberWidget->setObjectName("throbberWidget");
    throbberWidget->setMinimumSize(16, 16);

    gridLayout = new QGridLayout(form);
    gridLayout->setObjectName("gridLayout");
    gridLayout->setContentsMargins(10, 0, 10, 10);
    gridLayout->addItem(
        new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 1);

    imageLabel = new QLabel(form);
    imageLabel->setObjectName("imageLabel");
    imageLabel->setPixmap(QPixmap(u":/images/onboarding/documents.png"_s));
    imageLabel->setAlignment(Qt::AlignCenter);
    gridLayout->addWidget(imageLabel, 1, 1);

    gridLayout->addItem(
        new QSpacerItem(30, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 2, 0);
    textLabel = new QLabel(form);
    textLabel->setObjectName("textLabel");
    textLabel->setTextFormat(Qt::RichText);
    // Gives the word wrap a definite width, so a longer text grows downwards. At a form width of
    // 349 the margins take 20 and the text 250, which leaves 79 for both sides and the spacing.
    textLabel->setFixedWidth(250);
    textLabel->setAlignment(Qt::AlignCenter);
    textLabel->setWordWrap(true);
    gridLayout->addWidget(textLabel, 2, 1);
    gridLayout->addItem(
        new QSpacerItem(30, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 2, 2);

    buttonBox = new QDialogButtonBox(form);
    buttonBox->setObjectName("buttonBox");
    // Yes makes the box emit accepted(), No makes it emit rejected().
    buttonBox->setStandardButtons(QDialogButtonBox::Yes | QDialogButtonBox::No);
    buttonBox->setCenterButtons(true);
    gridLayout->addWidget(buttonBox, 3, 1);

    gridLayout->addItem(
        new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 4, 1);
    retranslateUi(form);
}

void Ui_ImportLibraryChoiceWidget::retranslateUi(QWidget *form)
{
    form->setWindowTitle(QCoreApplication::translate("ImportLibraryChoiceWidget", "Form"));
    textLabel->setText(u"PLACEHOLDER question PLACEHOLDER"_s);
}
