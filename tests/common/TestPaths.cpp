#include "TestPaths.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <string>

namespace QuilleryTest {

namespace {
// Folders handed out as C strings that live as long as the program.
const char *keep(const std::string &key, const std::filesystem::path &folder)
{
    static std::mutex mutex;
    static std::map<std::string, std::string> folders;
    const std::lock_guard lock(mutex);
    auto it = folders.find(key);
    if (it == folders.end())
        it = folders.emplace(key, folder.lexically_normal().generic_string()).first;
    return it->second.c_str();
}

std::filesystem::path folderOf(const char *file)
{
    std::filesystem::path path(file);
    if (path.is_relative())
        path = std::filesystem::path(QUILLERY_BUILD_ROOT) / path;
    return path.parent_path();
}
} // namespace

const char *sourceFolderOf(const char *file)
{
    return keep(std::string("source:") + file, folderOf(file));
}

const char *dataFolderOf(const char *file)
{
    return keep(std::string("data:") + file, folderOf(file) / "data");
}

const char *buildRoot()
{
    return QUILLERY_BUILD_ROOT;
}

} // namespace QuilleryTest
