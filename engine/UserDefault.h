// Persistent user settings: a flat key/value store in the data folder.
//
// Every set call has reached the disk when it returns, and the file is replaced atomically, so
// a crash never leaves a half-written store. A key holds one kind of value; reading it as
// another kind gives the default. A damaged file costs only the entries that cannot be read (the
// file as it was is kept beside the store and the log names them). Main thread only.
#pragma once

#include <map>
#include <string>
#include <variant>
#include <vector>

namespace engine {

class UserDefault {
public:
    enum class Kind { String, Integer, Bool, Float, Double };
    struct Entry {
        std::string key;
        Kind kind;
        std::string value;  // as the file holds it: backslash, tab, CR and LF escaped as \\ \t \r \n
    };
    static constexpr const char* kFileName = "UserDefault.txt";

    static UserDefault* getInstance();  // loads the store on first use
    // Both drop the current instance (pointers from getInstance dangle): start-up and tests only.
    static void destroyInstance();      // the next getInstance loads from disk again
    static void setDataFolder(const std::string& dir);  // sets FileUtils' writable path; reloads
    static std::string getFilePath();   // the store file in the current data folder

    // ---- reads: the default when the key is missing or holds another kind
    bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
    int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
    float getFloatForKey(const std::string& key, float defaultValue = 0) const;
    double getDoubleForKey(const std::string& key, double defaultValue = 0) const;
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "") const;
    bool hasKey(const std::string& key) const { return values_.count(key) != 0; }

    // ---- writes: each one saves the store before it returns (a new kind replaces the old one)
    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);
    void setDoubleForKey(const std::string& key, double value);
    void setStringForKey(const std::string& key, const std::string& value);
    void deleteValueForKey(const std::string& key);

    // Saves again if an earlier save failed; otherwise there is nothing to do.
    void flush();
    // Writes the store now (even unchanged); false when it could not reach the disk.
    bool saveNow();
    bool isSaving() const { return !dirty_; }  // false while the last save failed

    // What loading found: entries lost to a damaged or unreadable file, and the keys of those
    // lines that could still be named.
    bool wasDamaged() const { return damaged_; }
    const std::vector<std::string>& unreadKeys() const { return unreadKeys_; }

    std::vector<Entry> entries() const;  // every key in key order
    static const char* kindName(Kind kind);  // "string", "int", "bool", "float", "double"

private:
    using Value = std::variant<std::string, int, bool, float, double>;
    explicit UserDefault(std::string path);
    void load();
    bool setAside(const std::string& reason, bool salvaged);  // false: no copy could be made
    void set(const std::string& key, Value value);
    void save();
    template <typename T>
    T get(const std::string& key, T defaultValue) const;

    std::string path_;
    std::map<std::string, Value> values_;
    bool dirty_ = false;
    bool damaged_ = false;
    std::vector<std::string> unreadKeys_;
};

}  // namespace engine
