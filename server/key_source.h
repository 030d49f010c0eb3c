// Secrets (the login signature key, the look-up's API key) come from a file or the environment,
// never from the command line, so they stay out of process listings and shell history.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace gridlark::server {

// The key in `file` (its trailing line ends cut) when one is named, else the environment
// variable `envName` when it is set and not empty, else none. A named file that is a directory,
// cannot be read, or holds no key sets `error` (naming the file, never the key) and gives none.
std::optional<std::string> loadKey(const std::optional<std::string>& file, const char* envName, const char* what,
                                   std::string& error);

// Several keys, one a line of `file` (blank lines skipped, each line's own line end cut), or
// the one key of `envName`; empty when neither names any. The file's errors are loadKey's.
std::vector<std::string> loadKeyList(const std::optional<std::string>& file, const char* envName, const char* what,
                                     std::string& error);

}  // namespace gridlark::server
