#include "desktop/TestEventFile.h"

#include <cerrno>
#include <cstring>

#include "engine/TestEventJson.h"

namespace gridlark {

std::unique_ptr<TestEventFile> TestEventFile::open(const std::string& path, std::string& error) {
    if (path == "-") return std::unique_ptr<TestEventFile>(new TestEventFile(stdout, false));
    // Mode w empties an earlier file; the e keeps child programs from inheriting the handle.
    std::FILE* file = std::fopen(path.c_str(), "we");
    if (!file) {
        error = "cannot write the events file " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    return std::unique_ptr<TestEventFile>(new TestEventFile(file, true));
}

TestEventFile::TestEventFile(std::FILE* file, bool owned) : file_(file), owned_(owned) {
    // The listener captures this, so the object must stay at one address; open() hands it out only
    // by pointer.
    listening_ = std::make_unique<engine::TestEventListening>([this](const engine::TestEvent& e) { write(e); });
}

TestEventFile::~TestEventFile() {
    listening_.reset();  // an emit on another thread finishes before the file goes
    // Standard output is not this object's to close, so it is only flushed.
    if (owned_) std::fclose(file_);
    else std::fflush(file_);
}

std::string TestEventFile::jsonLine(const engine::TestEvent& event) { return engine::testEventJson(event); }

void TestEventFile::write(const engine::TestEvent& event) {
    if (failed_) return;
    const std::string line = jsonLine(event) + "\n";
    // Output is buffered, so a write error may show only at the flush; both results are checked.
    if (std::fputs(line.c_str(), file_) == EOF || std::fflush(file_) != 0) {
        failed_ = true;  // a full disk or a closed pipe: say so once, then stop trying
        std::fprintf(stderr, "gridlark: cannot write the events file: %s\n", std::strerror(errno));
    }
}

}  // namespace gridlark
