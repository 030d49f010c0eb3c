#include "engine/UserDefault.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "engine/FileUtils.h"
#include "engine/Log.h"

// The file is plain text, one key per line, so a person can read it:
//
//   gridlark-settings 1
//   <kind letter> TAB <key> TAB <value>     (s, i, b, f or d; key and value escaped)
//   end TAB <number of keys>
//
// The closing line catches a file cut short by something other than our own writer.

namespace engine {
namespace {

UserDefault* instance = nullptr;
constexpr const char* kHeader = "gridlark-settings 1";
using Value = std::variant<std::string, int, bool, float, double>;  // index = UserDefault::Kind
using Values = std::map<std::string, Value>;

// Raw tabs and line feeds separate fields and lines in the file, so none may survive inside a key
// or value. The backslash is doubled so that unescape can tell an escape from plain text.
std::string escape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default: out += c;
        }
    }
    return out;
}

// Strict inverse of escape: an unknown escape or a lone backslash at the end fails, and out then
// holds only the part decoded so far.
bool unescape(const std::string& text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (++i == text.size()) return false;
        switch (text[i]) {
            case '\\': out += '\\'; break;
            case 't': out += '\t'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            default: return false;
        }
    }
    return true;
}

template <typename T>
bool parseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
#ifdef __EMSCRIPTEN__
    // The browser build's C++ library has no floating-point from_chars.
    if constexpr (std::is_floating_point_v<T>) {
        if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return false;
        char* stop = nullptr;
        errno = 0;
        double d = std::strtod(text.c_str(), &stop);
        out = static_cast<T>(d);
        return errno == 0 && stop == end;
    } else
#endif
    {
        auto [p, ec] = std::from_chars(text.data(), end, out);
        return !text.empty() && ec == std::errc() && p == end;
    }
}

template <typename T>
std::string formatNumber(T value) {
    char buf[64];
#ifdef __EMSCRIPTEN__
    // No floating-point to_chars there either: the shortest text that reads back the same.
    if constexpr (std::is_floating_point_v<T>) {
        for (int digits = 1; digits <= 17; ++digits) {
            std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(value));
            if (static_cast<T>(std::strtod(buf, nullptr)) == value) break;
        }
        return buf;
    } else
#endif
    {
        auto [p, ec] = std::to_chars(buf, buf + sizeof buf, value);
        return ec == std::errc() ? std::string(buf, p) : std::string("0");
    }
}

// The letters stand in the order of Kind, which is also the order of the variant's alternatives:
// Float is 3 and gives 'f'. Reordering one of the three without the others would write values
// under the wrong letter.
char kindLetter(UserDefault::Kind k) { return "sibfd"[static_cast<int>(k)]; }

// Decodes one value line's kind letter and value text.
bool parseValue(char kind, const std::string& text, Value& out) {
    switch (kind) {
        case 's': {
            std::string s;
            if (!unescape(text, s)) return false;
            out = std::move(s);
            return true;
        }
        case 'i': { int v; if (!parseNumber(text, v)) return false; out = v; return true; }
        case 'f': { float v; if (!parseNumber(text, v)) return false; out = v; return true; }
        case 'd': { double v; if (!parseNumber(text, v)) return false; out = v; return true; }
        case 'b':
            if (text != "true" && text != "false") return false;
            out = text == "true";
            return true;
        default: return false;
    }
}

// Appends to out and sets error only on failure. A read that fails midway leaves the earlier
// chunks in out, so callers must go by the result.
bool readWholeFile(const std::string& path, std::string& out, int& error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return false;
    }
    char buf[8192];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            // Saved before close, which may overwrite errno.
            error = errno;
            ::close(fd);
            return false;
        }
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

bool pathExists(const std::string& path) {
    struct stat st;
    // lstat does not follow links, so a dangling symbolic link also counts as a taken name.
    return ::lstat(path.c_str(), &st) == 0;
}

// Moves `path` to the first free name of path.corrupt, path.corrupt-2, ...; never replaces a file.
std::string moveAside(const std::string& path) {
    for (int i = 1; i <= 1000; ++i) {
        std::string target = path + ".corrupt" + (i == 1 ? std::string() : "-" + std::to_string(i));
        // link fails with EEXIST when the target exists, where rename would replace it, so the
        // test and the claim of the name are one step. The old name is dropped only after the new
        // one stands.
        if (::link(path.c_str(), target.c_str()) == 0) {
            ::unlink(path.c_str());
            return target;
        }
        if (errno == EEXIST) continue;
        // No hard links here (or a folder in the way): rename, having checked the name is free.
        if (pathExists(target)) continue;
        if (::rename(path.c_str(), target.c_str()) == 0) return target;
        return {};
    }
    // Reached when each of the 1000 names is taken; the file stays where it was.
    return {};
}

// What reading the file found. A file that is not ours (no header) is unusable as a whole;
// anything else costs only the lines that cannot be read, each named in `problems`.
struct ParseResult {
    bool usable = true;
    std::vector<std::string> problems;
    std::vector<std::string> unreadKeys;  // keys that could be named on lines that were lost
};

// The key of a line that cannot be read as a whole, when it can still be named.
void nameUnreadKey(const std::string& line, std::vector<std::string>& unreadKeys) {
    if (line.size() < 3 || line[1] != '\t') return;
    size_t end = line.find('\t', 2);
    std::string key;
    if (unescape(line.substr(2, end == std::string::npos ? std::string::npos : end - 2), key) && !key.empty())
        unreadKeys.push_back(key);
}

// Reads one entry line into `values`; says what is wrong with it otherwise.
bool parseEntry(const std::string& line, Values& values, std::string& problem,
                std::vector<std::string>& unreadKeys) {
    size_t tab1 = line.find('\t');
    size_t tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
    if (tab1 != 1 || tab2 == std::string::npos || line.find('\t', tab2 + 1) != std::string::npos) {
        problem = "a malformed entry";
        nameUnreadKey(line, unreadKeys);
        return false;
    }
    std::string key;
    if (!unescape(line.substr(2, tab2 - 2), key)) {
        problem = "a bad escape in a key";
        return false;
    }
    Value value;
    if (!parseValue(line[0], line.substr(tab2 + 1), value)) {
        problem = "key \"" + key + "\" has a value that cannot be read";
        unreadKeys.push_back(key);
        return false;
    }
    if (!values.emplace(key, std::move(value)).second) {
        problem = "key \"" + key + "\" appears twice (the first is kept)";
        return false;
    }
    return true;
}

// Parses the file line by line into `values`, keeping every entry that can be read.
ParseResult parseStore(const std::string& text, Values& values) {
    ParseResult result;
    if (text.compare(0, std::strlen(kHeader) + 1, std::string(kHeader) + "\n") != 0) {
        result.usable = false;
        result.problems.push_back("not a settings file");
        return result;
    }
    size_t pos = std::strlen(kHeader) + 1, lineNo = 1;
    bool ended = false;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        ++lineNo;
        auto problem = [&](const std::string& what) {
            result.problems.push_back("line " + std::to_string(lineNo) + ": " + what);
        };
        if (nl == std::string::npos) {  // the file was cut in the middle of this line
            problem("cut short");
            break;
        }
        std::string line = text.substr(pos, nl - pos);
        pos = nl + 1;
        if (ended) problem("text after the closing line");
        if (line.rfind("end\t", 0) == 0) {
            size_t count = 0;
            if (!parseNumber(line.substr(4), count) || count != values.size()) problem("wrong key count");
            ended = true;
            continue;
        }
        std::string what;
        if (!parseEntry(line, values, what, result.unreadKeys)) problem(what);
    }
    if (!ended) result.problems.push_back("the closing line is missing");
    return result;
}

// The problems as one bounded text for the log.
std::string problemList(const std::vector<std::string>& problems) {
    constexpr size_t kListed = 8;
    std::string out;
    for (size_t i = 0; i < problems.size() && i < kListed; ++i) out += (i ? "; " : "") + problems[i];
    // Ten problems give eight in full and "; and 2 more".
    if (problems.size() > kListed) out += "; and " + std::to_string(problems.size() - kListed) + " more";
    return out;
}

std::string valueText(const Value& v) {
    return std::visit(
        [](const auto& x) -> std::string {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::string>) return escape(x);
            else if constexpr (std::is_same_v<T, bool>) return x ? "true" : "false";
            else return formatNumber(x);
        },
        v);
}

}  // namespace

UserDefault::UserDefault(std::string path) : path_(std::move(path)) { load(); }

UserDefault* UserDefault::getInstance() {
    if (!instance) instance = new UserDefault(getFilePath());
    return instance;
}

// Deleting does not save. If an earlier save failed, flush first or those changes are lost.
void UserDefault::destroyInstance() {
    delete instance;
    instance = nullptr;
}

// The folder is set before the instance is dropped, because the next getInstance builds its path
// from the folder then in force.
void UserDefault::setDataFolder(const std::string& dir) {
    FileUtils::getInstance()->setWritablePath(dir);
    destroyInstance();
}

std::string UserDefault::getFilePath() { return FileUtils::getInstance()->getWritablePath() + kFileName; }

void UserDefault::load() {
    std::string text;
    int error = 0;
    if (!readWholeFile(path_, text, error)) {
        if (error != ENOENT) {
            damaged_ = true;
            setAside(std::strerror(error), false);
        }
        return;
    }
    ParseResult result = parseStore(text, values_);
    if (!result.usable) values_.clear();
    if (result.problems.empty()) return;
    damaged_ = true;
    unreadKeys_ = std::move(result.unreadKeys);
    // The salvaged keys go back to disk at once: a store left only in the set-aside copy would
    // read as a fresh install at the next start. Without a copy the file stays as it is.
    if (setAside(problemList(result.problems), result.usable) && result.usable) save();
}

// Moves the damaged file away and logs the outcome. salvaged only selects the wording, and the
// count in it is the size of values_, so parsing must be finished before the call.
bool UserDefault::setAside(const std::string& reason, bool salvaged) {
    const std::string outcome = salvaged ? "the keys named take their defaults, the other " +
                                               std::to_string(values_.size()) + " settings are kept"
                                         : "the settings start empty";
    std::string kept = moveAside(path_);
    if (kept.empty()) {
        log("UserDefault: the settings file %s cannot be read in full (%s) and could not be set aside (%s); %s",
            path_.c_str(), reason.c_str(), std::strerror(errno), outcome.c_str());
        return false;
    }
    log("UserDefault: the settings file %s cannot be read in full (%s); it was kept as %s and %s", path_.c_str(),
        reason.c_str(), kept.c_str(), outcome.c_str());
    return true;
}

template <typename T>
T UserDefault::get(const std::string& key, T defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    // The stored type must match exactly and nothing is converted: an int 1 read as a float or
    // bool gives the default.
    if (const T* v = std::get_if<T>(&it->second)) return *v;
    return defaultValue;
}

bool UserDefault::getBoolForKey(const std::string& key, bool d) const { return get<bool>(key, d); }
int UserDefault::getIntegerForKey(const std::string& key, int d) const { return get<int>(key, d); }
float UserDefault::getFloatForKey(const std::string& key, float d) const { return get<float>(key, d); }
double UserDefault::getDoubleForKey(const std::string& key, double d) const { return get<double>(key, d); }
std::string UserDefault::getStringForKey(const std::string& key, const std::string& d) const {
    return get<std::string>(key, d);
}

// The setters differ only in the type they pass on. It selects the variant's alternative, and
// through its index the kind letter in the file.
void UserDefault::setBoolForKey(const std::string& key, bool v) { set(key, v); }
void UserDefault::setIntegerForKey(const std::string& key, int v) { set(key, v); }
void UserDefault::setFloatForKey(const std::string& key, float v) { set(key, v); }
void UserDefault::setDoubleForKey(const std::string& key, double v) { set(key, v); }
void UserDefault::setStringForKey(const std::string& key, const std::string& v) { set(key, v); }

void UserDefault::deleteValueForKey(const std::string& key) {
    // Removing an absent key needs no write, unless an earlier save is still owed.
    if (values_.erase(key) == 0 && !dirty_) return;
    save();
}

void UserDefault::set(const std::string& key, Value value) {
    auto it = values_.find(key);
    // Variants are equal only when kind and value both match, so changing int 1 to float 1 still
    // saves. With dirty_ set, even an equal value is written, because the disk may be behind.
    if (it != values_.end() && it->second == value && !dirty_) return;  // already on disk
    values_[key] = std::move(value);
    save();
}

void UserDefault::flush() {
    if (dirty_) save();
}

bool UserDefault::saveNow() {
    save();
    return !dirty_;
}

// Rewrites the whole store in key order. One int setting volume = 7 gives the header, then i TAB
// volume TAB 7, then end TAB 1, the form parseStore expects.
void UserDefault::save() {
    std::string text = std::string(kHeader) + "\n";
    for (const auto& [key, value] : values_) {
        text += kindLetter(static_cast<Kind>(value.index()));
        text += '\t' + escape(key) + '\t' + valueText(value) + '\n';
    }
    text += "end\t" + std::to_string(values_.size()) + "\n";
    std::string error;
    FileUtils::createDirectory(parentFolder(path_));
    // On failure the map keeps the new values and only the disk lags, so reads stay right for this
    // run.
    dirty_ = !writeFileAtomically(path_, text.data(), text.size(), &error);
    if (dirty_) log("UserDefault: the settings were not saved: %s", error.c_str());
}

std::vector<UserDefault::Entry> UserDefault::entries() const {
    std::vector<Entry> out;
    out.reserve(values_.size());
    for (const auto& [key, value] : values_)
        out.push_back({key, static_cast<Kind>(value.index()), valueText(value)});
    return out;
}

const char* UserDefault::kindName(Kind kind) {
    switch (kind) {
        case Kind::String: return "string";
        case Kind::Integer: return "int";
        case Kind::Bool: return "bool";
        case Kind::Float: return "float";
        case Kind::Double: return "double";
    }
    // Reached only by a Kind cast from a number outside the enum.
    return "?";
}

}  // namespace engine
