/*
 * Finds the app's files by name, reads them whole, and writes files so that a crash leaves no
 * half-written result. Every read goes through fullPathForFilename, which tries the search paths
 * and then the system fonts. Writes take a full path, skip that lookup and end in
 * writeFileAtomically. The search paths and data folder live in one shared object made on first
 * use; the folder creation and writing functions need no instance.
 */
#include "engine/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>

#include "engine/Log.h"

#ifndef GRIDLARK_ASSET_DIR
// Used when the build sets no folder. Being relative, it depends on the directory the program is
// started from.
#define GRIDLARK_ASSET_DIR "assets"
#endif

namespace engine {
namespace {

FileUtils* instance = nullptr;

// The game asks for fonts we may not ship; each name maps to free faces, best first.
struct FontAlias {
    const char* name;
    std::vector<const char*> candidates;
};

// Built on the first call and kept for the life of the program, so returning a reference is fine.
const std::vector<FontAlias>& fontAliases() {
    static const std::vector<FontAlias> aliases = {
        {"fonts/Arial Bold.ttf", {"/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf",
                                  "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf"}},
        {"fonts/arial.ttf", {"/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
                             "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"}},
        {"fonts/Marker Felt.ttf", {"/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf",
                                   "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"}},
    };
    return aliases;
}

// stat follows symbolic links, so a link to a file counts. Folders, empty paths and paths that
// cannot be examined give false.
bool isRegularFile(const std::string& path) {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// "data" becomes "data/" and "data/" is unchanged. An empty string stays empty, because a slash
// would turn the current folder into the root.
std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

// A relative XDG_DATA_HOME is ignored. With HOME set to /home/u the result is
// /home/u/.local/share/gridlark/. Only the text is built; the folder is not created.
std::string defaultWritablePath() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') return withSlash(xdg) + "gridlark/";
    if (const char* home = std::getenv("HOME"); home && home[0]) return withSlash(home) + ".local/share/gridlark/";
    return "./gridlark-data/";
}

// Reads errno, so call it straight after the failure, before a close or unlink can overwrite the
// value.
std::string errnoText(const char* what, const std::string& path) {
    return std::string(what) + " " + path + ": " + std::strerror(errno);
}

bool writeAll(int fd, const char* p, size_t n) {
    while (n > 0) {
        // write may accept fewer bytes than asked: if 4 of 10 go out, the next round sends the
        // other 6. An interrupted call is simply repeated.
        ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

// A rename or a new folder is a change to the parent's entries, which need their own flush to
// survive a power cut.
bool syncFolder(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

// The empty entry adds nothing to a name, which is how the current folder gets searched.
FileUtils::FileUtils() : searchPaths_{withSlash(GRIDLARK_ASSET_DIR), ""} {}

FileUtils* FileUtils::getInstance() {
    if (!instance) instance = new FileUtils();
    return instance;
}

void FileUtils::destroyInstance() {
    // Pointers taken from getInstance earlier are dangling after this.
    delete instance;
    instance = nullptr;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    searchPaths_.clear();
    for (const auto& p : paths) searchPaths_.push_back(withSlash(p));
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::string p = withSlash(path);
    if (front)
        searchPaths_.insert(searchPaths_.begin(), p);
    else
        searchPaths_.push_back(p);
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return {};
    // An absolute path is taken as it is and gets neither the search paths nor the font fallback.
    if (name.front() == '/') return isRegularFile(name) ? name : std::string();
    for (const auto& dir : searchPaths_) {
        std::string candidate = dir + name;
        if (isRegularFile(candidate)) return candidate;
    }
    // Comes after the search paths, so a font shipped with the game wins over a system one. The
    // name must match exactly, including case and the "fonts/" part.
    for (const auto& alias : fontAliases()) {
        if (name != alias.name) continue;
        for (const char* c : alias.candidates)
            if (isRegularFile(c)) return c;
    }
    return {};
}

bool FileUtils::isFileExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }

bool FileUtils::isDirectoryExist(const std::string& path) {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// An existing file of zero bytes also gives an empty result; use isFileExist to tell the cases
// apart.
std::vector<unsigned char> FileUtils::getDataFromFile(const std::string& name) const {
    std::string path = fullPathForFilename(name);
    if (path.empty()) return {};
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string FileUtils::getStringFromFile(const std::string& name) const {
    std::vector<unsigned char> data = getDataFromFile(name);
    return std::string(data.begin(), data.end());
}

std::string FileUtils::getWritablePath() const {
    return writablePath_.empty() ? defaultWritablePath() : writablePath_;
}

void FileUtils::setWritablePath(const std::string& dir) { writablePath_ = withSlash(dir); }

// Works from the top down by calling itself on the parent first: for "a/b/c" it reaches ".", which
// exists, then makes a, a/b and a/b/c.
bool FileUtils::createDirectory(const std::string& path) {
    if (path.empty()) return false;
    if (isDirectoryExist(path)) return true;
    std::string parent = parentFolder(path);
    // "/" and "." are their own parents; without this test the recursion would not end there.
    if (parent != path && !createDirectory(parent)) return false;
    // Another process may create the folder after the check above, so EEXIST is no failure. The
    // last line still rejects the path if a plain file has that name.
    if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) {
        log("FileUtils: cannot create the folder %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    syncFolder(parent);  // so the new folder itself survives a power cut
    return isDirectoryExist(path);
}

bool FileUtils::writeDataToFile(const std::vector<unsigned char>& data, const std::string& fullPath) {
    std::string error;
    if (writeFileAtomically(fullPath, data.data(), data.size(), &error)) return true;
    log("FileUtils: %s", error.c_str());
    return false;
}

bool FileUtils::writeStringToFile(const std::string& text, const std::string& fullPath) {
    std::string error;
    if (writeFileAtomically(fullPath, text.data(), text.size(), &error)) return true;
    log("FileUtils: %s", error.c_str());
    return false;
}

// Trailing and doubled slashes are skipped: "a/b/" and "a//b" both give "a", and "/a" gives "/".
std::string parentFolder(const std::string& path) {
    size_t end = path.find_last_not_of('/');
    if (end == std::string::npos) return "/";
    size_t slash = path.rfind('/', end);
    if (slash == std::string::npos) return ".";
    size_t keep = path.find_last_not_of('/', slash);
    return keep == std::string::npos ? "/" : path.substr(0, keep + 1);
}

bool writeFileAtomically(const std::string& path, const void* data, size_t size, std::string* error) {
    auto fail = [&](std::string text) {
        if (error) *error = std::move(text);
        return false;
    };
    // Kept in the same folder because rename cannot replace a file across file systems.
    const std::string temp = path + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail(errnoText("cannot create", temp));
    // The flush must come before the rename, or a power cut could leave the final name on
    // incomplete data.
    if (!writeAll(fd, static_cast<const char*>(data), size) || ::fsync(fd) != 0) {
        // The text is made first because close and unlink may change errno.
        std::string text = errnoText("cannot write", temp);
        ::close(fd);
        ::unlink(temp.c_str());
        return fail(text);
    }
    if (::close(fd) != 0) {
        std::string text = errnoText("cannot close", temp);
        ::unlink(temp.c_str());
        return fail(text);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        std::string text = errnoText("cannot replace", path);
        ::unlink(temp.c_str());
        return fail(text);
    }
    // The new content is already in place here, so false means only that its survival of a power
    // cut is not confirmed.
    if (!syncFolder(parentFolder(path))) return fail(errnoText("cannot flush the folder of", path));
    return true;
}

}  // namespace engine
