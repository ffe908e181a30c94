#pragma once

#include "ViewAction.h"

// A count badge: a ViewAction sized to the text of its number, at least as wide as two digits.
class CountAction : public ViewAction
{
public:
    CountAction(const QModelIndex &index, int type, ViewAction::InteractionMode mode, int value);

    int value() const { return m_value; }

    // The badge rectangle for the value, at the origin.
    static QRect rect(int value);

private:
    int m_value = 0;
};
