// What a damaged settings file or an unwritable data folder costs: the salvage at launch and the
// one notice the player sees.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "SettingsFixture.h"
#include "kit/PlayerSettings.h"
#include "kit/SettingsHealth.h"
#include "kit/StorageWrapper.h"

namespace {

using SettingsHealthTest = SettingsTest;

// A used install: a known account (or none), a wallet, and the wheel spun some days ago.
std::string storeText(const std::string& account, const std::string& chipsLine, const std::string& bonusLine) {
    return "gridlark-settings 1\n"
           "s\taccountid\t" + account + "\n"
           "b\tappInstalled\ttrue\n" +
           chipsLine + "\n" + bonusLine + "\n"
           "i\tbonusyear\t2026\n"
           "b\tisFacebookLogin\tfalse\n"
           "s\tplayername\tLily\n"
           "end\t7\n";
}

TEST_F(SettingsHealthTest, ALostLineIsSalvagedAndSaidOnce) {
    const std::string goodChips = "i\tavailablechips\t73000", goodBonus = "i\tbonustime\t90";
    struct {
        const char* id;
        std::string file;
        int chips;              // the wallet after the launch
        bool chipsFromServer;   // taken back at the next login
        bool spinGranted;       // on day 100 of 2026
        const char* notice;
    } cases[] = {
        {"nothing lost", storeText("64f0c2aa81b3", goodChips, goodBonus), 73000, false, true, ""},
        {"wallet lost, the server knows the account",
         storeText("64f0c2aa81b3", "i\tavailablechips\tlots", goodBonus), 0, true, true,
         SettingsHealth::kWalletFromServer},
        {"wallet line cut, the server knows the account",
         storeText("64f0c2aa81b3", "i\tavailablechips", goodBonus), 0, true, true, SettingsHealth::kWalletFromServer},
        {"wallet lost, never online", storeText("", "i\tavailablechips\t-x", goodBonus), 50000, false, true,
         SettingsHealth::kSettingsReset},
        {"spin day lost", storeText("64f0c2aa81b3", goodChips, "i\tbonustime\tninety"), 73000, false, false,
         SettingsHealth::kSettingsReset},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        engine::UserDefault::destroyInstance();
        std::ofstream(engine::UserDefault::getFilePath(), std::ios::trunc) << c.file;
        StorageWrapper store;
        store.setshareInstance();
        const SettingsHealth::Findings found = SettingsHealth::checkAtLaunch(store, day(2026, 100));
        EXPECT_EQ(store.get(SettingsKeys::availablechips), c.chips);
        EXPECT_EQ(store.get(SettingsKeys::chipsfromserver), c.chipsFromServer);
        EXPECT_EQ(PlayerSettings::isSpinGranted(store, day(2026, 100)), c.spinGranted);
        EXPECT_EQ(store.get(SettingsKeys::playername), "Lily");
        EXPECT_FALSE(found.cannotSave);
        EXPECT_EQ(SettingsHealth::noticeFor(found), c.notice);

        // The next start reads a whole file: nothing more to say, the wallet still awaited.
        engine::UserDefault::destroyInstance();
        StorageWrapper again;
        again.setshareInstance();
        const SettingsHealth::Findings later = SettingsHealth::checkAtLaunch(again, day(2026, 100));
        EXPECT_EQ(SettingsHealth::noticeFor(later), "");
        EXPECT_EQ(later.walletFromServer, c.chipsFromServer);
        again.remove(SettingsKeys::chipsfromserver);
    }
}

TEST_F(SettingsHealthTest, AFolderThatCannotBeWrittenIsSaid) {
    std::ofstream(dir + "/blocker") << "a file where the data folder should be";
    engine::UserDefault::setDataFolder(dir + "/blocker/");
    StorageWrapper store;
    store.setshareInstance();
    const SettingsHealth::Findings found = SettingsHealth::checkAtLaunch(store, day(2026, 100));
    EXPECT_TRUE(found.cannotSave);
    EXPECT_EQ(SettingsHealth::noticeFor(found), SettingsHealth::kCannotSave);
}

TEST_F(SettingsHealthTest, TheNoticeIsHandedOutOnce) {
    SettingsHealth::setPendingNotice(SettingsHealth::kCannotSave);
    EXPECT_EQ(SettingsHealth::takePendingNotice(), SettingsHealth::kCannotSave);
    EXPECT_EQ(SettingsHealth::takePendingNotice(), "");
}

}  // namespace
