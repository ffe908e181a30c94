#include <vector>

namespace {
int pages(int count)
{
    return count + 1;
}
}

int plusOne()
{
    return pages(int(std::vector<int>(1).size()));
}
