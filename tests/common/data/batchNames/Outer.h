#pragma once

#include "Inner.h"

int lettersOf(const Word &word);
