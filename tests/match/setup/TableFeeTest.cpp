// The table the menu chose sets the fee every seat pays when an online game starts.
#include <string>

#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "harness/OnlineTable.h"

namespace matchtest {
namespace {

struct FeeCase {
    const char* id;
    int table;  // "goldenroom"
    int fee;
};

class TableFee : public OnlineSceneTest, public ::testing::WithParamInterface<FeeCase> {};

TEST_P(TableFee, TheStartTakesTheChosenTablesFeeFromEverySeat) {
    storage.set(SettingsKeys::goldenroom, GetParam().table);
    open();
    startGame({seat(kBen, "Ben"), seat(kMe, "Ana")});
    const int fee = GetParam().fee;
    EXPECT_EQ(scene->entryFee, fee);
    EXPECT_EQ(scene->pot, 2 * fee);
    EXPECT_EQ(storage.get(SettingsKeys::availablechips), 50000 - fee);
    EXPECT_EQ(scene->players[0].chips, 40000 - fee);
    // The tokens flying into the pot read the table's own fee.
    const std::string token = "/" + std::to_string(fee) + ".png";
    int flying = 0;
    for (engine::Node* child : scene->getChildren()) {
        auto* sprite = dynamic_cast<engine::Sprite*>(child);
        if (!sprite || !sprite->getTexture()) continue;
        const std::string& path = sprite->getTexture()->getPath();
        if (path.size() >= token.size() && path.compare(path.size() - token.size(), token.size(), token) == 0)
            ++flying;
    }
    EXPECT_EQ(flying, 2);
}

// Numbers that match no table, such as 7 and -1, are expected to cost the same 1000 as table 0.
INSTANTIATE_TEST_SUITE_P(Tables, TableFee,
                         ::testing::Values(FeeCase{"Table0", 0, 1000}, FeeCase{"Table1", 1, 2000},
                                           FeeCase{"Table3", 3, 10000}, FeeCase{"UnknownTable", 7, 1000},
                                           FeeCase{"NegativeTable", -1, 1000}),
                         [](const ::testing::TestParamInfo<FeeCase>& info) { return std::string(info.param.id); });

}  // namespace
}  // namespace matchtest
