#pragma once

#include <shared/SqlQuery.h>

// Counts the failed statements handed to it.
class CountingSqlErrorHandler final : public SqlErrorHandler
{
public:
    void handleError(const SqlQuery &) override { ++failures; }
    int failures = 0;
};
