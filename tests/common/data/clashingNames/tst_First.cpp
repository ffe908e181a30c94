// Defines Row outside an anonymous namespace, as tst_Second.cpp does; the braces in the raw
// string open nothing.
#include <QString>

struct Row
{
    QString text;
};

namespace {
struct Kept
{
    int value;
};
} // namespace

const char *json = R"({"struct": "Hidden { }"})";
