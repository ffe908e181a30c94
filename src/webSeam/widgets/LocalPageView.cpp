/*
 * Defines LocalPageView's virtual destructor; the page itself comes from the web module.
 */
#include "LocalPageView.h"

LocalPageView::~LocalPageView() = default;
