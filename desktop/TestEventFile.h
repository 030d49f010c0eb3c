// Writes every test event as one JSON line, {"event":"fee-paid","fields":{"amount":1000}},
// flushed at once, so a tool following the file sees each event as it happens.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "engine/TestEvents.h"

namespace gridlark {

class TestEventFile {
public:
    // "-" writes to standard output. Null (with `error` set) when the file cannot be opened.
    static std::unique_ptr<TestEventFile> open(const std::string& path, std::string& error);
    ~TestEventFile();

    static std::string jsonLine(const engine::TestEvent& event);  // without the line end

private:
    TestEventFile(std::FILE* file, bool owned);
    void write(const engine::TestEvent& event);

    std::FILE* file_;
    bool owned_;
    bool failed_ = false;
    std::unique_ptr<engine::TestEventListening> listening_;  // stopped before the file closes
};

}  // namespace gridlark
