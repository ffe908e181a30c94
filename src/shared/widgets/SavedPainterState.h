#pragma once

class QPainter;

// Saves a painter's state for the scope of the guard.
class SavedPainterState final
{
public:
    explicit SavedPainterState(QPainter *painter);
    ~SavedPainterState();
    SavedPainterState(const SavedPainterState &) = delete;
    SavedPainterState &operator=(const SavedPainterState &) = delete;

private:
    QPainter *m_painter;
};
