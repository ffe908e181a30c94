#pragma once
#include "Sibling.h"
#include <low/Low.h>
