/*
 * Gives the abstract hidden page its virtual destructor, defaulted out of line.
 */
#include "HiddenWebPage.h"

HiddenWebPage::~HiddenWebPage() = default;
