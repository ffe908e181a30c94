#include "TestPaths.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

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

// The checkout this build folder was configured from, as CMake's cache records it.
const std::filesystem::path &findSourceRoot()
{
    static const std::filesystem::path root = [] {
        std::ifstream cache(std::filesystem::path(findBuildRoot()) / "CMakeCache.txt");
        const std::string key = "CMAKE_HOME_DIRECTORY:INTERNAL=";
        for (std::string line; std::getline(cache, line);) {
            if (line.compare(0, key.size(), key) == 0)
                return std::filesystem::path(line.substr(key.size())).lexically_normal();
        }
        return std::filesystem::path();
    }();
    return root;
}

bool isWithin(const std::filesystem::path &path, const std::filesystem::path &folder)
{
    const auto relative = path.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != "..";
}

// A __FILE__ is normally relative to the build folder, but the compiler cache may hand over an
// object compiled in another checkout whose __FILE__ names that checkout's absolute path. Such a
// folder may since have gone, or hold other versions of the files: the same file in this checkout
// is the one that ends in the longest part of that path.
std::filesystem::path inThisCheckout(const std::filesystem::path &path)
{
    const std::filesystem::path &root = findSourceRoot();
    if (root.empty() || isWithin(path, root) || isWithin(path, findBuildRoot()))
        return path;
    std::vector<std::filesystem::path> parts(path.begin(), path.end());
    std::error_code error;
    for (std::size_t first = 1; first < parts.size(); ++first) {
        std::filesystem::path candidate = root;
        for (std::size_t i = first; i < parts.size(); ++i)
            candidate /= parts[i];
        if (std::filesystem::exists(candidate, error))
            return candidate;
    }
    return path;
}

std::filesystem::path fileOf(const char *file)
{
    std::filesystem::path path(file);
    if (path.is_relative())
        path = std::filesystem::path(findBuildRoot()) / path;
    return inThisCheckout(path.lexically_normal());
}

std::filesystem::path folderOf(const char *file)
{
    return fileOf(file).parent_path();
}
} // namespace

const char *sourceFileOf(const char *file)
{
    return keep(std::string("file:") + file, fileOf(file));
}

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
