/*
 * Checks how file names become full paths, and how files and folders are read, written and
 * created. The fixture fills two temporary folders and makes them the search paths, with a file of
 * the same name but different content in both, so a result shows which folder was used. The file
 * utilities are a shared instance that is destroyed after each fixture test, which discards
 * changed paths.
 */
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TempFolder.h"
#include "engine/FileUtils.h"

using engine::FileUtils;

namespace {

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder has to exist before the stream below can create a file in it.
        FileUtils::createDirectory(first.file("fonts"));
        std::ofstream(first.file("a.png")) << "first";
        std::ofstream(second.file("a.png")) << "second";
        std::ofstream(second.file("b.png")) << "b";
        std::ofstream(first.file("fonts/font.fnt")) << "info";
        // One path is given without a closing slash and one with it, and lookups must join both
        // correctly.
        FileUtils::getInstance()->setSearchPaths({first.path(), second.path() + "/"});
    }
    void TearDown() override { FileUtils::destroyInstance(); }
    TempFolder first, second;
};

TEST_F(FileUtilsTest, SearchPathsAreTriedInOrder) {
    auto* f = FileUtils::getInstance();
    EXPECT_EQ(f->fullPathForFilename("a.png"), first.file("a.png"));
    EXPECT_EQ(f->fullPathForFilename("b.png"), second.file("b.png"));
    EXPECT_EQ(f->fullPathForFilename("fonts/font.fnt"), first.file("fonts/font.fnt"));
    // A failed lookup gives an empty string, not the name that was asked for.
    EXPECT_EQ(f->fullPathForFilename("missing.png"), "");
    EXPECT_EQ(f->fullPathForFilename("fonts"), "") << "a folder is not a file";
    EXPECT_EQ(f->fullPathForFilename(second.file("a.png")), second.file("a.png")) << "absolute paths as they are";
    // The second argument puts the path in front of the others, so a.png now comes from the second
    // folder.
    f->addSearchPath(second.path(), true);
    EXPECT_EQ(f->fullPathForFilename("a.png"), second.file("a.png"));
}

TEST_F(FileUtilsTest, DefaultSearchPathsAreTheAssetFolderThenTheCurrentFolder) {
    // Drops the instance set up by the fixture, so the next getInstance builds one with its
    // default paths.
    FileUtils::destroyInstance();
    EXPECT_EQ(FileUtils::getInstance()->getSearchPaths(),
              (std::vector<std::string>{std::string(GRIDLARK_ASSET_DIR) + "/", ""}));
}

TEST_F(FileUtilsTest, ReadsBytesAndText) {
    auto* f = FileUtils::getInstance();
    EXPECT_EQ(f->getStringFromFile("b.png"), "b");
    EXPECT_EQ(f->getDataFromFile("a.png"), (std::vector<unsigned char>{'f', 'i', 'r', 's', 't'}));
    // A missing file reads as empty data, so a caller that must tell it from an empty file needs
    // isFileExist.
    EXPECT_TRUE(f->getDataFromFile("missing.png").empty());
    EXPECT_TRUE(f->isFileExist("b.png"));
    EXPECT_FALSE(f->isFileExist("c.png"));
}

// The game's font names resolve to free faces installed on the system.
TEST_F(FileUtilsTest, GameFontsResolveToInstalledFreeFaces) {
    struct Case {
        const char* name;
        const char* expectedPart;
    };
    // Neither temporary folder holds these names, so they resolve through the substitution of
    // system fonts, and the test needs those fonts installed. Only part of the file name is
    // compared, which leaves the install folder open.
    for (const Case& c : {Case{"fonts/Arial Bold.ttf", "LiberationSans-Bold"},
                          Case{"fonts/arial.ttf", "LiberationSans-Regular"}, Case{"fonts/Marker Felt.ttf", "Bold"}}) {
        std::string path = FileUtils::getInstance()->fullPathForFilename(c.name);
        EXPECT_NE(path.find(c.expectedPart), std::string::npos) << c.name << " -> " << path;
    }
}

TEST_F(FileUtilsTest, WritablePathEndsWithASlashAndWritesReplaceWholeFiles) {
    auto* f = FileUtils::getInstance();
    f->setWritablePath(first.path());
    // The path was set without a closing slash, and the getter adds one, so names can be appended
    // directly.
    EXPECT_EQ(f->getWritablePath(), first.path() + "/");
    std::string target = f->getWritablePath() + "snapshot.txt";
    ASSERT_TRUE(FileUtils::writeStringToFile("a longer first text", target));
    // The second text is shorter on purpose: any bytes left over from the first would show up
    // after "ok".
    ASSERT_TRUE(FileUtils::writeDataToFile({'o', 'k'}, target));
    EXPECT_EQ(f->getStringFromFile(target), "ok");
    EXPECT_FALSE(f->isFileExist(target + ".tmp"));
    // Writing does not create missing parent folders; the call fails instead.
    EXPECT_FALSE(FileUtils::writeStringToFile("x", first.file("no/such/folder/x.txt")));
}

TEST_F(FileUtilsTest, CreateDirectoryMakesMissingParents) {
    EXPECT_TRUE(FileUtils::createDirectory(first.file("x/y/z")));
    EXPECT_TRUE(FileUtils::isDirectoryExist(first.file("x/y/z")));
    // A folder that already exists counts as success, also when its name ends in a slash.
    EXPECT_TRUE(FileUtils::createDirectory(first.file("x/y/z/")));
}

TEST(ParentFolder, SplitsOffTheLastName) {
    struct Case {
        const char* path;
        const char* parent;
    };
    // Closing and doubled slashes are ignored: "/a//b/" loses its last name b and gives "/a". A
    // bare name has the parent ".", and the root is its own parent.
    for (const Case& c : {Case{"a/b/c.txt", "a/b"}, Case{"c.txt", "."}, Case{"/c.txt", "/"}, Case{"/a//b/", "/a"},
                          Case{"/", "/"}})
        EXPECT_EQ(engine::parentFolder(c.path), c.parent) << c.path;
}

}  // namespace
