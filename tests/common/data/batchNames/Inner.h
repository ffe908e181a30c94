#pragma once

struct Word
{
    int letters = 0;
};
