#pragma once

#include <QWidget>

class QGridLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;

// Makes the catalogue views' pictures and texts available; safe to call more than once.
void initCatalogResources();

struct Ui_CatalogSearchInstructions
{
    QVBoxLayout *mainLayout = nullptr;
    QScrollArea *instructionsScrollArea = nullptr;
    QWidget *widget = nullptr;
    QGridLayout *gridLayout_2 = nullptr;
    QLabel *imageLabel = nullptr;
    QLabel *textLabel = nullptr;

    void setupUi(QWidget *form);
    void retranslateUi(QWidget *form);
};

// What the catalogue search view shows in place of its results before the first search: an
// illustration and a short text on how to search.
class CatalogSearchInstructions final : public QWidget
{
    Q_OBJECT
public:
    explicit CatalogSearchInstructions(QWidget *parent = nullptr);

    const Ui_CatalogSearchInstructions &form() const { return ui; }

private:
    Ui_CatalogSearchInstructions ui;
};
