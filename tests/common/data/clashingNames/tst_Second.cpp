// Defines Row outside an anonymous namespace, as tst_First.cpp does; Fixtures::Row and Kept are
// names of their own.
namespace Fixtures {
struct Base
{
};
} // namespace Fixtures

struct Row final : Fixtures::Base
{
    int number;
};

namespace Fixtures {
struct Row final : Base
{
    int number;
};
} // namespace Fixtures

namespace {
struct Kept
{
    double value;
};
} // namespace

struct Hidden;
