// Finding and reading the app's files, and the writable data folder.
//
// Names are looked up in the search paths in order (by default the asset folder, then the
// current folder); the game's font names fall back to free faces installed on the system.
#pragma once

#include <string>
#include <vector>

namespace engine {

class FileUtils {
public:
    static FileUtils* getInstance();
    static void destroyInstance();  // back to the default search paths and data folder (tests)

    // ---- search paths
    void setSearchPaths(const std::vector<std::string>& paths);  // replaces the list
    void addSearchPath(const std::string& path, bool front = false);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

    // ---- lookup
    std::string fullPathForFilename(const std::string& name) const;  // empty when not found
    bool isFileExist(const std::string& name) const;                  // a regular file, found as above
    static bool isDirectoryExist(const std::string& path);

    // ---- reading (a name is looked up first; empty result when missing or unreadable)
    std::vector<unsigned char> getDataFromFile(const std::string& name) const;
    std::string getStringFromFile(const std::string& name) const;

    // ---- the data folder
    std::string getWritablePath() const;           // always ends with '/'
    void setWritablePath(const std::string& dir);  // empty restores the default
    static bool createDirectory(const std::string& path);  // with missing parents; true if it exists after
    // Replaces the file at fullPath atomically and durably (see writeFileAtomically).
    static bool writeDataToFile(const std::vector<unsigned char>& data, const std::string& fullPath);
    static bool writeStringToFile(const std::string& text, const std::string& fullPath);

private:
    FileUtils();
    std::vector<std::string> searchPaths_;
    std::string writablePath_;  // empty: the default under the user's home
};

// Writes the bytes to a temporary file beside `path`, flushes it to disk, renames it over `path`
// and flushes the folder, so `path` holds either the old or the new content, never a mix, even
// if the process dies. On failure returns false and, when `error` is given, says what failed.
bool writeFileAtomically(const std::string& path, const void* data, size_t size, std::string* error);

// The folder part of a path ("a/b/c.txt" -> "a/b", "c.txt" -> ".").
std::string parentFolder(const std::string& path);

}  // namespace engine
