/*
 * Pairs QPainter::save() with restore() by scope, so the painter must outlive the guard.
 */
#include "SavedPainterState.h"

#include <QPainter>

SavedPainterState::SavedPainterState(QPainter *painter)
    : m_painter(painter)
{
    m_painter->save();
}

SavedPainterState::~SavedPainterState()
{
    m_painter->restore();
}
