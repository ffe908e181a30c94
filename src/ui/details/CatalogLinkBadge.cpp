#include "CatalogLinkBadge.h"

CatalogLinkBadge::CatalogLinkBadge(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}
