#include "TestPaths.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <system_error>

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

// The build folder is the nearest folder above the running program that holds CMake's cache.
// It is found, not compiled in: this file would otherwise differ in every checkout, and so would
// every test program's objects once the folder reached them.
const std::string &findBuildRoot()
{
    static const std::string root = [] {
        std::error_code error;
        std::filesystem::path folder =
            std::filesystem::canonical("/proc/self/exe", error).parent_path();
        for (; !error && !folder.empty(); folder = folder.parent_path()) {
            if (std::filesystem::exists(folder / "CMakeCache.txt", error))
                return folder.generic_string();
            if (folder == folder.root_path())
                break;
        }
        return std::filesystem::current_path().generic_string();
    }();
    return root;
}

std::filesystem::path folderOf(const char *file)
{
    std::filesystem::path path(file);
    if (path.is_relative())
        path = std::filesystem::path(findBuildRoot()) / path;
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
    return findBuildRoot().c_str();
}

} // namespace QuilleryTest
