#pragma once
#include <QPushButton>
#include <low/Low.h>
