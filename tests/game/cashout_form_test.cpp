// The cash-out form of the balance window through the game binary against the development
// service: the target reached in play, the form opened from the window, typed, submitted, and
// what each kind of answer leaves in the balance.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/services/Json.h"
#include "engine/services/SettingsStore.h"
#include "tests/game/CashoutService.h"
#include "tests/game/GameFixture.h"
#include "tests/game/GameRun.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct CashOutForm : ::testing::Test {
    void SetUp() override {
        dir = testing_game::freshDataDir(std::string("form-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        data = dir + "/data";
        fs::create_directories(data);
        // Signed in already (in 2100): the day's calendar, which opens with the client, stays shut.
        engine::SettingsStore::open(data)->setString("DateSignInV5", "-8560991620854775808");
    }
    void TearDown() override {
        service.stop();
        fs::remove_all(dir);
    }

    int run(const std::string& i_Script) {
        const std::string script = dir + "/script.txt";
        std::ofstream(script) << i_Script;
        const std::string trace = dir + "/trace.jsonl";
        const std::string command = std::string(MERGE_GAME_BINARY) + " --headless --seed 3 --data-dir " + data + " --script " + script +
                                    " --trace " + trace + " >" + dir + "/out.txt 2>" + dir + "/log.txt";
        const int raw = std::system(command.c_str());
        events.clear();
        std::ifstream in(trace);
        for (std::string line; std::getline(in, line);) events.push_back(json::parse(line));
        log = testing_game::readText(dir + "/log.txt") + testing_game::readText(dir + "/out.txt");
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    std::vector<json> all(const std::string& i_Event, const std::string& i_Key = "", const std::string& i_Value = "") const {
        std::vector<json> out;
        for (const json& e : events)
            if (e["e"] == i_Event && (i_Key.empty() || (e.contains(i_Key) && e[i_Key] == i_Value))) out.push_back(e);
        return out;
    }
    int lastCash() const {
        auto boards = all("Board");
        return boards.empty() ? -1 : boards.back()["cash"].get<int>();
    }
    int storedCash() { return engine::SettingsStore::open(data)->getInt("QX_SDK_cash_amount", 0); }
    size_t reviewsAtService() const {
        const std::string requests = testing_game::readText(dir + "/svc/requests.log");
        size_t n = 0;
        for (size_t at = requests.find("POST /v1/cash/review"); at != std::string::npos; at = requests.find("POST /v1/cash/review", at + 1)) ++n;
        return n;
    }

    std::string dir, data, log;
    std::vector<json> events;
    testing_game::CashoutService service;
};

// The balance reaches the target in play: a cash claim's icons land on a balance just below it.
// Then the window, its CASH OUT and a filled form.
const char* k_ToFilledForm = R"(until QxStatus status=QX_OPEN 20
wait 0.6
press ButtonPlay
wait 0.6
store int QX_SDK_cash_amount 19950
claim 50 cash
wait 3
press PP_UI_Main
wait 0.5
press PayPalBalanceMainWindow.DownCashOut
wait 0.5
type QxCenterCanvas.AccountInput pay.pal.account@example.com
type QxCenterCanvas.EmailInput player.mail@example.com
)";

}  // namespace

TEST_F(CashOutForm, AtTheTargetTheWindowOpensTheFormAndAnAcceptedReviewLowersTheBalanceOnce) {
    ASSERT_TRUE(service.start(data, dir + "/svc"));
    const std::string script = std::string(k_ToFilledForm) + R"(snapshot
press QxCenterCanvas.SubmitInfo
until QxReview step=accepted 20
wait 0.5
snapshot
screenshot )" + dir + R"(/submitted.png
press QxCenterCanvas.CloseParent.Success
wait 0.5
press PayPalBalanceMainWindow.DownCashOut
wait 0.5
snapshot
)";
    ASSERT_EQ(run(script), 0) << log;
    ASSERT_EQ(all("Board").size(), 3u);
    EXPECT_EQ(all("Board")[0]["cash"], 20000) << "the claim reached the target";
    ASSERT_EQ(all("QxPanel", "panel", "form").size(), 1u) << "the window's CASH OUT opened the form";
    const auto success = all("QxPanel", "panel", "success");
    ASSERT_EQ(success.size(), 1u);
    EXPECT_EQ(success[0]["reviewId"], "R000001");
    EXPECT_EQ(all("Board")[1]["cash"], 0);
    EXPECT_EQ(lastCash(), 0) << "lowered once";
    EXPECT_EQ(storedCash(), 0);
    EXPECT_EQ(engine::SettingsStore::open(data)->getString("QX_SDK_review_ids", ""), "R000001");
    EXPECT_EQ(reviewsAtService(), 1u);
    EXPECT_EQ(all("QxReview", "step", "sent").size(), 1u);
    // Below the target again, CASH OUT shows the tip and no second form.
    EXPECT_EQ(all("QxPanel", "panel", "form").size(), 1u);
    EXPECT_TRUE(fs::exists(dir + "/submitted.png"));
    for (const std::string& secret : {std::string("player.mail@example.com"), std::string("pay.pal.account")})
        EXPECT_EQ(log.find(secret), std::string::npos) << secret;
}

TEST_F(CashOutForm, ARefusalATimeOutOrGarbageShowsTheFailureAndKeepsTheBalance) {
    // A refusal releases the amount; after a time-out or an answer that is not one, the outcome
    // is unknown and the amount stays held under review: stored, but not spendable.
    struct Case {
        const char* review;
        const char* step;  // what the client records
        int seconds;
        int spendable;
    };
    for (const Case& c : {Case{"refuse", "refused", 20, 20000}, Case{"garbage", "unknown", 20, 0}, Case{"silent", "unknown", 40, 0}}) {
        fs::remove(data + "/settings.db");
        fs::remove(data + "/settings.db-wal");
        fs::remove(data + "/settings.db-shm");
        SCOPED_TRACE(c.review);
        fs::remove(data + "/qx_config.dat");
        ASSERT_TRUE(service.start(data, dir + "/svc", {"--review", c.review}));
        const std::string script = std::string(k_ToFilledForm) + "press QxCenterCanvas.SubmitInfo\nuntil QxReview step=" + c.step + " " +
                                   std::to_string(c.seconds) + R"(
wait 0.5
snapshot
press QxCenterCanvas.CloseParent.Fail
wait 0.3
press QxCenterCanvas.CloseCenter
wait 0.3
snapshot
)";
        ASSERT_EQ(run(script), 0) << log;
        const auto fails = all("QxPanel", "panel", "fail");
        ASSERT_EQ(fails.size(), 1u);
        EXPECT_EQ(fails[0]["text"], "CenterCanvas_FailPanel_ServerNoResponse");
        EXPECT_TRUE(all("QxPanel", "panel", "success").empty());
        EXPECT_EQ(lastCash(), c.spendable);
        EXPECT_EQ(storedCash(), 20000);
        service.stop();
        fs::remove_all(dir + "/svc");
    }
}

TEST_F(CashOutForm, ClosingSendsNothingAndAnUnmetCheckKeepsSubmitShut) {
    // The target item needs five active days; a first-day player fails that check.
    json config = json::parse(R"({
      "items":[{"name":"g0","value":"20000","item_conditions":[{"name":"active_day","param":5,"text_id":"days","op":"moreThan"}]}],
      "pop_rules":[],
      "cash_rule":{"name":"cost_total","params":["0,1,2"]},
      "text_map":{"days":{"en":"Play on $ days"}},
      "global_config":{"config_version":"t2"}})");
    std::ofstream(dir + "/config.json") << config.dump();
    ASSERT_TRUE(service.start(data, dir + "/svc", {"--config", dir + "/config.json"}));
    const std::string script = std::string(k_ToFilledForm) + R"(press QxCenterCanvas.SubmitInfo
wait 1
press QxCenterCanvas.CloseCenter
wait 0.5
press PayPalBalanceMainWindow.DownCashOut
wait 0.5
press QxCenterCanvas.CloseCenter
wait 0.5
snapshot
)";
    ASSERT_EQ(run(script), 0) << log;
    EXPECT_EQ(all("QxPanel", "panel", "form").size(), 2u);
    EXPECT_TRUE(all("QxReview").empty());
    EXPECT_EQ(reviewsAtService(), 0u);
    EXPECT_EQ(lastCash(), 20000);
}
