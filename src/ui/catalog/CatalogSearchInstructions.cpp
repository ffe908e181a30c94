/*
 * Builds the panel with a picture and a text that stands in for the results table. The constructor
 * registers the resources, lets setupUi() create and lay out the widgets, and then replaces the
 * label's preliminary text with HTML from the resources. That order matters, since both the
 * picture and the text are read from resource paths.
 */
#include "CatalogSearchInstructions.h"

#include <shared/widgets/UiUtilities.h>

#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QSpacerItem>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// At global scope, as Q_INIT_RESOURCE requires.
static void registerCatalogResources()
{
    Q_INIT_RESOURCE(CatalogResources);
}

void initCatalogResources()
{
    // The static's initialiser runs once, at the first call, so later calls cost next to nothing.
    // Explicit registration is needed when resources sit in a static library, where the linker may
    // otherwise drop them.
    static const bool registered = [] {
        registerCatalogResources();
        return true;
    }();
    Q_UNUSED(registered);
}

void Ui_CatalogSearchInstructions::setupUi(QWidget *form)
{
    // A name the caller has already given the form is kept.
    if (form->objectName().isEmpty())
        form->setObjectName("CatalogSearchInstructions");
    form->resize(518, 461);
    mainLayout = new QVBoxLayout(form);
    mainLayout->setObjectName("mainLayout");
    mainLayout->setSpacing(0);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    instructionsScrollArea = new QScrollArea(form);
    instructionsScrollArea->setObjectName("instructionsScrollArea");
    // The selectors match by object name, so renaming the scroll area would lose its border and
    // background. The variants with os apply where the widget has a property of that name and
    // value.
    instructionsScrollArea->setStyleSheet(
        u"QScrollArea#instructionsScrollArea { background-color: #EDEDED; "
        "border: 1px solid #787878; }\n"
        "QScrollArea#instructionsScrollArea[os=\"windows\"] { border: none; "
        "border-top: 1px solid #B1B1B1; }\n"
        "QScrollArea#instructionsScrollArea[os=\"mac\"] { border: none; "
        "border-top: 1px solid #B1B1B1; }"_s);
    instructionsScrollArea->setWidgetResizable(true);
    widget = new QWidget();
    widget->setObjectName("widget");
    gridLayout_2 = new QGridLayout(widget);
    gridLayout_2->setObjectName("gridLayout_2");
    gridLayout_2->setSpacing(10);
    gridLayout_2->setContentsMargins(0, 0, 0, 0);
    // The expanding spacers in rows 0 and 3 and in columns 0 and 2 share the spare room, which
    // keeps picture and text in the middle.
    gridLayout_2->addItem(
        new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 1);
    imageLabel = new QLabel(widget);
    imageLabel->setObjectName("imageLabel");
    imageLabel->setPixmap(QPixmap(u":/images/catalogsearch/search-pane-image.png"_s));
    imageLabel->setAlignment(Qt::AlignCenter);
    imageLabel->setMargin(10);
    gridLayout_2->addWidget(imageLabel, 1, 1);
    gridLayout_2->addItem(
        new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 2, 0);
    textLabel = new QLabel(widget);
    textLabel->setObjectName("textLabel");
    textLabel->setAlignment(Qt::AlignCenter);
    textLabel->setMargin(10);
    textLabel->setOpenExternalLinks(true);
    // The panel is as narrow as the table beside the details pane: the text wraps to it.
    textLabel->setWordWrap(true);
    gridLayout_2->addWidget(textLabel, 2, 1);
    gridLayout_2->addItem(
        new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 2, 2);
    gridLayout_2->addItem(
        new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 3, 1);
    // The widget was made without a parent; the scroll area takes ownership of it here.
    instructionsScrollArea->setWidget(widget);
    mainLayout->addWidget(instructionsScrollArea);
    retranslateUi(form);
}

void Ui_CatalogSearchInstructions::retranslateUi(QWidget *form)
{
    form->setWindowTitle(u"Form"_s);
    textLabel->setText(u"PLACEHOLDER Search Quillery's catalog PLACEHOLDER"_s);
}

CatalogSearchInstructions::CatalogSearchInstructions(QWidget *parent)
    : QWidget(parent)
{
    initCatalogResources();
    ui.setupUi(this);
    // Must follow setupUi(), which sets a preliminary text through retranslateUi(). Calling
    // retranslateUi() again later would bring that text back.
    ui.textLabel->setText(UiUtilities::getLabelHtmlFromResource(
        u":/uitext/main/CatalogSearchInstructions.html"_s, u":/uitext/main/base.css"_s, true));
}
