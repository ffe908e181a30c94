#include "Outer.h"

int lettersOf(const Word &word)
{
    return word.letters;
}
