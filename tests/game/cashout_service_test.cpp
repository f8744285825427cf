// The cash-out client against the development service over real HTTPS on loopback, through the
// game binary: opening, the cache, closing, retries, refused connections.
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

using testing_game::readText;

std::string readFile(const fs::path& p) { return readText(p); }

// Each test gets a folder named after itself, with the client's data in one subfolder that
// outlives a single run. Tests that start the game several times depend on this: settings, the
// cached configuration and a held review carry over from one start to the next.
struct CashoutServiceTest : ::testing::Test {
    void SetUp() override {
        dir = testing_game::freshDataDir(std::string("cash-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        data = dir + "/data";
        fs::create_directories(data);
    }
    void TearDown() override {
        // The service keeps its log and certificate under dir, so it is stopped before the folder
        // is deleted.
        service.stop();
        fs::remove_all(dir);
    }

    // Runs the game on the data folder with a script; returns the exit status and keeps the
    // trace's events and the log.
    int run(const std::string& i_Script, const std::string& i_Flags = "") {
        const std::string script = dir + "/script.txt";
        // The temporary stream closes at the end of this statement, so the script is complete on
        // disk before the game is launched.
        std::ofstream(script) << i_Script;
        const std::string trace = dir + "/trace.jsonl";
        const testing_game::GameRun r =
            testing_game::runGame("--headless --seed 3 --data-dir " + data + " --script " + script + " --trace " + trace + " " + i_Flags, dir);
        // The trace path is the same for every run, and events, log and traceText are replaced
        // here. Checks made after a run therefore see that run alone, and anything needed from an
        // earlier one must be checked before the next call.
        events = testing_game::readTrace(trace);
        log = r.err + r.out;
        traceText = readText(trace);
        return r.status;
    }
    // Filters the latest run's events, keeping their order, so back() is the newest match. An
    // empty key matches on the event name alone. Values are compared as strings, so a numeric
    // field such as cash can't be matched this way. The contains() test has to come first, because
    // indexing a const json object with an absent key is undefined.
    std::vector<json> all(const std::string& i_Event, const std::string& i_Key = "", const std::string& i_Value = "") const {
        std::vector<json> out;
        for (const json& e : events)
            if (e["e"] == i_Event && (i_Key.empty() || (e.contains(i_Key) && e[i_Key] == i_Value))) out.push_back(e);
        return out;
    }
    bool has(const std::string& i_Event, const std::string& i_Key = "", const std::string& i_Value = "") const {
        return !all(i_Event, i_Key, i_Value).empty();
    }
    // Gives a null json when the run took no snapshot. Indexing that yields null again, so a
    // comparison with a number or a bool fails as an ordinary expectation instead of crashing.
    json lastBoard() const {
        auto boards = all("Board");
        return boards.empty() ? json() : boards.back();
    }

    std::string dir, data, log, traceText;
    std::vector<json> events;
    testing_game::CashoutService service;
};

const char* k_OpenScript = "until QxStatus status=QX_OPEN 20\nwait 0.2\nsnapshot\n";
// The limit is 60 s because an unreachable service is tried three times with ten seconds between
// tries, so the closed status can take over 20 s to come.
const char* k_CloseScript = "until QxStatus status=QX_CLOSE 60\nsnapshot\n";

}  // namespace

// The runs build on each other: the first writes the cache and counts day one, the second adds a
// day to the same stored count, and the third needs the cache the earlier ones left behind.
TEST_F(CashoutServiceTest, OpensCachesCountsDaysAndOpensFromTheCacheWhenDown) {
    ASSERT_TRUE(service.start(data, dir + "/svc"));
    ASSERT_EQ(run(k_OpenScript), 0) << log;
    EXPECT_TRUE(has("QxStatus", "status", "INITING"));
    EXPECT_EQ(lastBoard()["cashWork"], true);
    EXPECT_TRUE(fs::exists(data + "/qx_config.dat"));
    ASSERT_TRUE(has("QxClock"));
    EXPECT_EQ(all("QxClock").back()["activeDay"], 1);

    // The service's clock a day on: the next start counts a second active day.
    ASSERT_TRUE(service.start(data, dir + "/svc", {"--clock-offset", "86400"}));
    // 86400 seconds is exactly one day, so the count goes from 1 to 2 without the machine's own
    // clock being touched.
    ASSERT_EQ(run(k_OpenScript), 0) << log;
    EXPECT_EQ(all("QxClock").back()["activeDay"], 2);

    // Down: the cache opens it, also when the game starts on its loading screen as the window does.
    service.stop();
    ASSERT_EQ(run(k_OpenScript, "--loading-screen"), 0) << log;
    EXPECT_TRUE(has("QxConfig", "step", "fromCache"));
    EXPECT_EQ(lastBoard()["cashWork"], true);
}

TEST_F(CashoutServiceTest, ClosedAnswerIsCachedAndKeepsTheClientClosedOffline) {
    ASSERT_TRUE(service.start(data, dir + "/svc", {"--mode", "closed"}));
    ASSERT_EQ(run(k_CloseScript), 0) << log;
    auto closed = all("QxStatus", "status", "QX_CLOSE");
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_NE(closed[0]["reason"].get<std::string>().find("code 1"), std::string::npos) << closed[0];
    EXPECT_EQ(lastBoard()["cashWork"], false);
    EXPECT_TRUE(fs::exists(data + "/qx_config.dat"));

    service.stop();
    ASSERT_EQ(run(k_CloseScript), 0) << log;
    EXPECT_TRUE(has("QxConfig", "step", "fromCache"));
    // This looks at the offline run's events alone, so it shows that a cached closed answer
    // doesn't open the client even for a moment.
    EXPECT_FALSE(has("QxStatus", "status", "QX_OPEN"));
}

TEST_F(CashoutServiceTest, OfflineFirstStartTriesThreeTimesTenSecondsApart) {
    ASSERT_TRUE(service.start(data, dir + "/svc"));
    // Starting and stopping at once leaves the client's settings in the data folder but nothing
    // listening at the address they name, so requests fail at the connection.
    service.stop();
    // A damaged cache counts as none.
    std::ofstream(data + "/qx_config.dat") << R"({"state":{"code":0},"data":{"items":[)";
    ASSERT_EQ(run(k_CloseScript), 0) << log;
    auto tries = all("QxConfig", "step", "requested");
    ASSERT_EQ(tries.size(), 3u);
    EXPECT_GE(tries[1]["t"].get<double>() - tries[0]["t"].get<double>(), 10.0);
    EXPECT_GE(tries[2]["t"].get<double>() - tries[1]["t"].get<double>(), 10.0);
    // Two waits of ten seconds make 20, which leaves under 2 s for the failed attempts themselves.
    // A longer pause between tries would break this bound even though both lower bounds held.
    EXPECT_LT(tries[2]["t"].get<double>() - tries[0]["t"].get<double>(), 22.0);
    // at(0) throws when the event is absent, which the test framework reports as a failure; plain
    // indexing of an empty vector would be undefined.
    EXPECT_NE(all("QxStatus", "status", "QX_CLOSE").at(0)["reason"].get<std::string>().find("network error"), std::string::npos);
    EXPECT_FALSE(has("QxConfig", "step", "fromCache"));
    // The damaged file must stay byte for byte as it was: failing to reach the service neither
    // deletes nor rewrites it.
    EXPECT_EQ(readFile(data + "/qx_config.dat"), R"({"state":{"code":0},"data":{"items":[)");
}

TEST_F(CashoutServiceTest, WrongCertificateOrPlainHttpNeverReachTheService) {
    // Another service's certificate.
    ASSERT_TRUE(service.start(dir + "/other", dir + "/other-svc"));
    // This service was run just to obtain a certificate that doesn't belong to the one under test.
    // It has its own data folder, so the settings used below are not mixed with its own.
    service.stop();
    ASSERT_TRUE(service.start(data, dir + "/svc"));
    json settings = json::parse(readFile(data + "/cashout.json"));
    settings["caFile"] = dir + "/other-svc/cert.pem";
    std::ofstream(data + "/cashout.json") << settings.dump();
    ASSERT_EQ(run(k_CloseScript), 0) << log;
    // The handshake fails before any request is sent, so the service's log has no trace of the
    // configuration call.
    EXPECT_EQ(readFile(dir + "/svc/requests.log").find("/v1/rule/get"), std::string::npos);
    EXPECT_NE(all("QxStatus", "status", "QX_CLOSE").at(0)["reason"].get<std::string>().find("network error"), std::string::npos);

    // The right certificate is put back first, so the plain scheme is the one thing left that can
    // make the client refuse.
    settings["caFile"] = dir + "/svc/cert.pem";
    // Replaces the five letters of "https" with the four of "http"; the rest of the address, port
    // included, stays the same.
    settings["baseUrl"] = std::string(settings["baseUrl"]).replace(0, 5, "http");
    std::ofstream(data + "/cashout.json") << settings.dump();
    ASSERT_EQ(run(k_CloseScript), 0) << log;
    auto closed = all("QxStatus", "status", "QX_CLOSE");
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_NE(closed[0]["reason"].get<std::string>().find("baseUrl"), std::string::npos) << closed[0];
    // The address is rejected before the first try, unlike the certificate case, where the
    // connection is attempted and fails.
    EXPECT_FALSE(has("QxConfig", "step", "requested"));
    // The secret is in no log line and no trace line.
    const std::string secret = settings["secret"];
    EXPECT_EQ(log.find(secret), std::string::npos);
    EXPECT_EQ(traceText.find(secret), std::string::npos);
}

TEST_F(CashoutServiceTest, UntilFailsWithExitTwoWhenTheEventNeverComes) {
    // No service was started for this data folder, so the client can't open and the one-second
    // limit has to run out.
    EXPECT_EQ(run("until QxStatus status=QX_OPEN 1\n"), 2);
    EXPECT_NE(log.find("until: no QxStatus with status=QX_OPEN within 1 s"), std::string::npos) << log;
}

// ------------------------------------------------------------------------------ the panels

TEST_F(CashoutServiceTest, PanelsRefuseABadAddressThenAReviewLowersTheBalanceAndNothingSecretIsLogged) {
    ASSERT_TRUE(service.start(data, dir + "/svc"));
    // The first account has no domain, so the form is refused. After the failure panel is closed
    // only the account is typed again; the email from the first attempt is still in the form when
    // it is submitted the second time.
    const std::string script = R"(until QxStatus status=QX_OPEN 20
store int QX_SDK_cash_amount 25000
press QxCenterIcon
press QxAmountTargetImpl.ClickCashOut
type QxCenterCanvas.AccountInput pay.pal.account
type QxCenterCanvas.EmailInput player.mail@example.com
press QxCenterCanvas.SubmitInfo
press QxCenterCanvas.CloseParent.Fail
type QxCenterCanvas.AccountInput pay.pal.account@example.com
press QxCenterCanvas.SubmitInfo
until QxReview step=accepted 10
wait 0.2
snapshot
)";
    ASSERT_EQ(run(script, "--cash-panels"), 0) << log;
    auto panels = all("QxPanel");
    ASSERT_GE(panels.size(), 2u);
    EXPECT_EQ(panels[0]["panel"], "fail");
    EXPECT_EQ(panels[0]["text"], "CenterCanvas_FailPanel_PayPalFormatError");
    // The refused form sent nothing.
    EXPECT_EQ(all("QxReview", "step", "sent").size(), 1u);
    auto accepted = all("QxReview", "step", "accepted");
    ASSERT_EQ(accepted.size(), 1u);
    EXPECT_EQ(accepted[0]["reviewId"], "R000001");
    EXPECT_EQ(panels.back()["panel"], "success");
    EXPECT_EQ(panels.back()["reviewId"], "R000001");
    // The target of 20000 is taken from the 25000 stored by the script, which leaves 5000.
    EXPECT_EQ(lastBoard()["cash"], 5000);
    ASSERT_TRUE(has("OnBalanceChange"));
    EXPECT_EQ(all("OnBalanceChange").back()["cash"], 5000);

    // No log line, trace line or service log line holds the secret, the addresses or the device's identifiers.
    const json settings = json::parse(readFile(data + "/cashout.json"));
    const json ids = json::parse(readFile(data + "/basalt_ids.json"));
    const std::string serviceLog = readFile(dir + "/svc/requests.log");
    // Without this check an empty or misplaced service log would pass all the searches below.
    ASSERT_NE(serviceLog.find("/v1/cash/review"), std::string::npos);
    // The account is given without its domain, so one search covers both the refused entry and the
    // complete address typed later.
    for (const std::string& secret : {settings["secret"].get<std::string>(), std::string("player.mail@example.com"), std::string("pay.pal.account"),
                                     ids["deviceid"].get<std::string>(), ids["idfa"].get<std::string>()}) {
        EXPECT_EQ(log.find(secret), std::string::npos) << secret;
        EXPECT_EQ(traceText.find(secret), std::string::npos) << secret;
        EXPECT_EQ(serviceLog.find(secret), std::string::npos) << secret;
    }
}

TEST_F(CashoutServiceTest, ACollectPressedTwiceCollectsOnceAndAFailedReviewKeepsTheBalance) {
    // The single item costs 300 and has no conditions, so three collected offers are enough to
    // reach it and nothing else keeps the form from submitting.
    json config = json::parse(R"({
      "items":[{"name":"g0","value":"300","item_conditions":[]}],
      "pop_rules":[{"name":"event_with_interval","style":"direct","pick_condition":"direct","param":"0","event":"LevelUp"}],
      "cash_rule":{"name":"cost_total","params":["0,1,1"]},
      "global_config":{"config_version":"t1"}})");
    std::ofstream(dir + "/config.json") << config.dump();
    ASSERT_TRUE(service.start(data, dir + "/svc", {"--config", dir + "/config.json", "--review", "refuse"}));
    const std::string script = R"(until QxStatus status=QX_OPEN 20
offer LevelUp
press QxCollectPanel.ClickButton
press QxCollectPanel.ClickButton
press QxCollectPanel.ClickNoThink
wait 1
offer LevelUp
press QxCollectPanel.ClickButton
wait 1
offer LevelUp
press QxCollectPanel.ClickButton
wait 1
snapshot
press QxCenterIcon
press QxAmountTargetImpl.ClickCashOut
type QxCenterCanvas.AccountInput pay@example.com
type QxCenterCanvas.EmailInput me@example.com
press QxCenterCanvas.SubmitInfo
until QxReview step=refused 10
wait 0.2
snapshot
)";
    ASSERT_EQ(run(script, "--cash-panels"), 0) << log;
    // Four presses of the collect button over three offers give three collections: the second
    // press on the first offer adds nothing, and neither does the dismissal after it.
    EXPECT_EQ(all("QxPanel", "panel", "collected").size(), 3u);
    auto boards = all("Board");
    ASSERT_EQ(boards.size(), 2u);
    EXPECT_EQ(boards[0]["cash"], 300);
    // The second snapshot comes after the refusal, and the 300 from before the form is still
    // whole.
    EXPECT_EQ(boards[1]["cash"], 300);
    EXPECT_EQ(all("QxPanel").back()["text"], "CenterCanvas_FailPanel_ServerNoResponse");
}

TEST_F(CashoutServiceTest, AReviewWhoseAnswerIsLostHoldsItsAmountUntilTheSameRequestIsAnswered) {
    const std::string form = R"(press QxCenterIcon
press QxAmountTargetImpl.ClickCashOut
type QxCenterCanvas.AccountInput pay@example.com
type QxCenterCanvas.EmailInput me@example.com
press QxCenterCanvas.SubmitInfo
)";
    // The service takes the request but its answer is lost: 200.00 of 250.00 are held and 50.00
    // stay spendable; asking again sends that same request, never a second one.
    ASSERT_TRUE(service.start(data, dir + "/svc", {"--review", "lost"}));
    // The second attempt presses submit without typing anything. It goes out as "resent", not
    // "sent", and its answer is lost too, which is why one sent and one resent event go with two
    // unknown ones.
    ASSERT_EQ(run("until QxStatus status=QX_OPEN 20\nstore int QX_SDK_cash_amount 25000\n" + form +
                      "until QxReview step=unknown 10\nwait 0.2\nsnapshot\npress QxCenterCanvas.CloseParent.Fail\n"
                      "press QxAmountTargetImpl.ClickCashOut\npress QxCenterCanvas.SubmitInfo\nwait 1\nsnapshot\n",
                  "--cash-panels"),
              0)
        << log;
    EXPECT_EQ(all("QxReview", "step", "sent").size(), 1u);
    EXPECT_EQ(all("QxReview", "step", "resent").size(), 1u);
    EXPECT_EQ(all("QxReview", "step", "unknown").size(), 2u);
    EXPECT_EQ(lastBoard()["cash"], 5000) << "held, not spendable";
    {
        // The store lives in its own block so that this handle is gone before the next run of the
        // game opens the same settings.
        auto store = engine::SettingsStore::open(data);
        // The stored balance isn't lowered while the outcome is unknown. The spendable amount is
        // the stored one less the hold: 25000 - 20000 = 5000, as the snapshot showed.
        EXPECT_EQ(store->getInt("QX_SDK_cash_amount", 0), 25000);
        EXPECT_EQ(store->getInt("QX_SDK_review_held_value", 0), 20000);
        EXPECT_EQ(store->getString("QX_SDK_all_keys", "").find("review_held"), std::string::npos) << "never reported with the achievements";
    }
    service.stop();

    // The next start sends the held request once more; accepted, its amount leaves the balance once.
    ASSERT_TRUE(service.start(data, dir + "/svc", {"--review", "accept"}));
    // The script presses nothing, so the resend comes from the client's own start and not from the
    // form.
    ASSERT_EQ(run("until QxReview step=accepted 20\nwait 0.2\nsnapshot\n"), 0) << log;
    EXPECT_EQ(all("QxReview", "step", "resent").size(), 1u);
    EXPECT_TRUE(all("QxReview", "step", "sent").empty());
    EXPECT_EQ(lastBoard()["cash"], 5000);
    {
        auto store = engine::SettingsStore::open(data);
        // Acceptance turns the hold into a real deduction, 25000 - 20000 = 5000. The spendable
        // amount is the same as before, since the hold had already been left out of it.
        EXPECT_EQ(store->getInt("QX_SDK_cash_amount", 0), 5000);
        // Both the amount and the request body must go. A hold left behind would be subtracted
        // again from the lowered balance.
        EXPECT_FALSE(store->hasKey("QX_SDK_review_held_value"));
        EXPECT_FALSE(store->hasKey("QX_SDK_review_held_body"));
    }
    service.stop();

    // A refusal releases a hold: the whole balance is spendable again.
    ASSERT_TRUE(service.start(data, dir + "/svc", {"--review", "lost"}));
    // The balance is set back to 25000 and a new hold is made, because the previous one was
    // settled by the acceptance.
    ASSERT_EQ(run("until QxStatus status=QX_OPEN 20\nstore int QX_SDK_cash_amount 25000\n" + form + "until QxReview step=unknown 10\n", "--cash-panels"), 0) << log;
    service.stop();
    ASSERT_TRUE(service.start(data, dir + "/svc", {"--review", "refuse"}));
    ASSERT_EQ(run("until QxReview step=refused 20\nwait 0.2\nsnapshot\n"), 0) << log;
    // With the hold released nothing is subtracted any more, so the spendable amount returns from
    // 5000 to the full 25000.
    EXPECT_EQ(lastBoard()["cash"], 25000);
}

TEST_F(CashoutServiceTest, ClaimedCashReachesTheBalanceOnlyWhileTheClientIsOpen) {
    // The first wait names no status, so any status event ends it. No service has been started
    // yet, and the client ends up closed before the claim is made.
    const std::string script = "until QxStatus 20\nwait 1.2\nclaim 150 cash\nwait 3\nsnapshot\n";
    ASSERT_EQ(run(script), 0) << log;
    EXPECT_TRUE(has("QxStatus", "status", "QX_CLOSE"));
    EXPECT_FALSE(has("OnBalanceChange"));
    EXPECT_EQ(lastBoard()["cash"], 0);

    ASSERT_TRUE(service.start(data, dir + "/svc"));
    ASSERT_EQ(run("until QxStatus status=QX_OPEN 20\nclaim 150 cash\nwait 3\nsnapshot\n"), 0) << log;
    auto changes = all("OnBalanceChange");
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.back()["cash"], 150);
    // The second run uses the same data folder, so 150 also shows that the first claim was dropped
    // and not saved for later; otherwise the total would be 300.
    EXPECT_EQ(lastBoard()["cash"], 150);
}

TEST_F(CashoutServiceTest, AnAnswerOverTheSizeCapIsRefused) {
    json config = json::parse(R"({"items":[],"pop_rules":[],"cash_rule":{"name":"cost_total","params":[]},"global_config":{"config_version":"x"}})");
    // 300 * 1024 is 307200 letters in one text. The configuration is otherwise well formed, so its
    // size is what gets it refused.
    config["text_map"]["big"]["en"] = std::string(300 * 1024, 'a');
    std::ofstream(dir + "/config.json") << config.dump();
    ASSERT_TRUE(service.start(data, dir + "/svc", {"--config", dir + "/config.json"}));
    ASSERT_EQ(run(k_CloseScript), 0) << log;
    const std::string reason = all("QxStatus", "status", "QX_CLOSE").at(0)["reason"];
    EXPECT_NE(reason.find("larger than"), std::string::npos) << reason;
    // A refused answer must not reach the cache, or a later offline start would read it from
    // there.
    EXPECT_FALSE(fs::exists(data + "/qx_config.dat"));
}

TEST_F(CashoutServiceTest, WithTheClientOpenANewHighestAsksForCashAtItsRewardMoment) {
    ASSERT_TRUE(service.start(data, dir + "/svc"));
    // Signed in already (in 2100): the day's calendar, which opens with the client, stays shut.
    engine::SettingsStore::open(data)->setString("DateSignInV5", "-8560991620854775808");
    // The board is laid out by hand with 5 as its highest number, so a merge that goes above 5
    // counts as a new highest. Advertisements are set to be available without delay, so the reward
    // moment doesn't depend on loading time.
    const std::string script = R"(ads fill on
ads load-delay 0
until QxStatus status=QX_OPEN 20
press ButtonPlay
wait 0.6
board 1 2 3 1 2  3 1 2 3 1  2 3 1 2 3  1 2 3 1 2  5 5 4 2 3
tap 2 0
rest
wait 1
)";
    ASSERT_EQ(run(script), 0) << log;
    auto pops = all("QxPop", "event", "LevelUp");
    ASSERT_EQ(pops.size(), 1u) << traceText.substr(0, 2000);
    EXPECT_EQ(pops[0]["granted"], true);
    // The check asks for a positive value, not an exact one, because the amount comes from the
    // service's configuration.
    EXPECT_GT(pops[0]["value"].get<int>(), 0);
}

TEST_F(CashoutServiceTest, ALevelUpOfferTakenByVideoRaisesTheStoredBalanceByExactlyTheOffer) {
    ASSERT_TRUE(service.start(data, dir + "/svc"));
    // As in the test above, this keeps the day's calendar shut while the script plays.
    engine::SettingsStore::open(data)->setString("DateSignInV5", "-8560991620854775808");
    // The pause before the press gives the offer time to appear, and the long one after it lets
    // the video finish and the cash arrive before the snapshot.
    const std::string script = R"(ads fill on
ads load-delay 0
until QxStatus status=QX_OPEN 20
press ButtonPlay
wait 0.6
board 1 2 3 1 2  3 1 2 3 1  2 3 1 2 3  1 2 3 1 2  5 5 4 2 3
tap 2 0
rest
wait 1.5
press CongratulationPaypalController.DownCollectRV
wait 8
snapshot
)";
    ASSERT_EQ(run(script), 0) << log;
    const auto offers = all("CashOffer", "entry", "LevelUp");
    ASSERT_EQ(offers.size(), 1u) << traceText.substr(0, 3000);
    // The expected amount is read from the offer itself, so the test holds for whatever sum the
    // client proposes.
    const int amount = offers[0]["amount"].get<int>();
    EXPECT_GT(amount, 0);
    const auto board = all("Board");
    ASSERT_EQ(board.size(), 1u);
    // The folder is new and the balance starts at zero, so the total must equal the offer. Paying
    // it twice, or paying a different sum after the video, would show here.
    EXPECT_EQ(board[0]["cash"], amount);
    EXPECT_EQ(board[0]["cashWork"], true);
    // The snapshot shows what the running game believes; this reads the settings after it has
    // exited, to prove the amount was also saved.
    EXPECT_EQ(engine::SettingsStore::open(data)->getInt("QX_SDK_cash_amount", 0), amount);
}
