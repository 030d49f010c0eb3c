// A fresh settings store in a temporary data folder per test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/Director.h"
#include "engine/UserDefault.h"

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/gridlark-app-test-XXXXXX";
        dir = mkdtemp(tmpl);
        engine::UserDefault::setDataFolder(dir + "/");
    }
    void TearDown() override {
        engine::UserDefault::destroyInstance();
        engine::Director::destroyInstance();
        std::filesystem::remove_all(dir);
    }
    // Local time for a given year and 0-based day of the year.
    static std::tm day(int year, int yday) {
        std::tm t{};
        t.tm_year = year - 1900;
        t.tm_yday = yday;
        return t;
    }
    std::string dir;
};
