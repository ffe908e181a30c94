#pragma once

// The error value now lives with the other web-service records.
#include <data/records/ApiError.h>
