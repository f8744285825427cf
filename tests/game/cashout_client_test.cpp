// The cash-out client's pieces without a service: wire formats, hostile answers, the store's
// registry, the active-day count and the pop rules.
#include <gtest/gtest.h>

#include <climits>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/services/Md5.h"
#include "engine/services/SettingsStore.h"
#include "game/cashout_client/QxLanguage.h"
#include "game/cashout_client/QxLog.h"
#include "game/cashout_client/QxPopManager.h"
#include "game/cashout_client/QxSdk.h"
#include "game/cashout_client/QxStore.h"
#include "game/cashout_client/QxUIImpl.h"
#include "game/cashout_client/QxWire.h"
#include "tests/game/GameFixture.h"

using namespace QxNS;

namespace {

// The well-formed answer that many hostile cases below change in one place. They find that place
// by its exact text, so spacing and quoting here matter. An item's value is a number in a string,
// while a param may be either a string or a plain number.
const char* k_Config = R"({"state":{"code":0},"data":{
  "items":[{"name":"g0","value":"20000","item_conditions":[]},
           {"name":"g1","value":"500","item_conditions":[{"name":"active_day","param":3,"text_id":"t","op":"moreThan"}]}],
  "pop_rules":[{"name":"event_with_interval","style":"flying","pick_condition":"direct","param":"2","event":"LevelUp"},
               {"name":"global_date_limit","style":"x","pick_condition":"y","param":"5"}],
  "cash_rule":{"name":"cost_total","params":["0,0.5,1.5"]},
  "text_map":{"t":{"en":"Days $","zh":"天 $"}},
  "global_config":{"config_version":"v7"}}})";

// Changes the first match only. A pattern that is missing fails the test, because the case would
// otherwise check the unchanged configuration.
std::string replaced(std::string i_Text, const std::string& i_From, const std::string& i_To) {
    const size_t at = i_Text.find(i_From);
    EXPECT_NE(at, std::string::npos) << i_From;
    if (at != std::string::npos) i_Text.replace(at, i_From.size(), i_To);
    return i_Text;
}

}  // namespace

// The first two digests are known MD5 values and check the hash itself, so the last line can rely
// on it. Body and secret are joined with nothing between them.
TEST(QxWire, SignIsMd5OfBodyThenSecret) {
    EXPECT_EQ(engine::Md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(engine::Md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(QxWire::Sign("{\"a\":1}", "abcdefghijklmnopqr"), engine::Md5Hex("{\"a\":1}abcdefghijklmnopqr"));
}

// Kinds this client does not know still parse and fall back to direct and ad, so one unknown word
// does not cost the whole configuration. An index past the end, 4 with two items, gives the first
// item.
TEST(QxWire, ParsesAWellFormedConfiguration) {
    auto config = QxWire::ParseConfig(k_Config);
    ASSERT_TRUE(config);
    EXPECT_TRUE(config->IsOK());
    EXPECT_EQ(config->configVersion, "v7");
    ASSERT_EQ(config->items.size(), 2u);
    EXPECT_EQ(config->items[1].value, 500);
    ASSERT_EQ(config->items[1].conditions.size(), 1u);
    EXPECT_EQ(config->items[1].conditions[0].value, 3);
    ASSERT_EQ(config->popRules.size(), 2u);
    EXPECT_EQ(config->popRules[0].style, PopStyle::flying);
    EXPECT_EQ(config->popRules[0].pickCondition, PickCondition::direct);
    EXPECT_EQ(config->popRules[1].style, PopStyle::direct);        // unknown style
    EXPECT_EQ(config->popRules[1].pickCondition, PickCondition::ad);  // unknown pick condition
    EXPECT_EQ(config->popRules[1].eventName, "");
    EXPECT_EQ(config->GetQxItemByIndex(1)->value, 500);
    EXPECT_EQ(config->GetQxItemByIndex(4)->name, "g0");
    EXPECT_EQ(config->textMap.m.at("t").at("zh"), "天 $");

    // A closing answer needs nothing but its code.
    auto closed = QxWire::ParseConfig(R"({"state":{"code":1}})");
    ASSERT_TRUE(closed);
    EXPECT_EQ(closed->code, 1);
    EXPECT_FALSE(closed->IsOK());
}

TEST(QxWire, HostileAnswersGiveNoConfiguration) {
    // A hundred thousand open brackets would exhaust the call stack of a parser that recurses
    // without a limit; here the text must simply be refused.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // After the malformed texts come wrong types and ranges. The code must be a whole number that
    // fits, so a quoted 0, 1.5 and a far too long value are refused. Code 0 promises data and is
    // refused without it, unlike code 1 above. A value of 99999999999 is beyond a 32-bit int, and
    // the bytes ff fe are not UTF-8.
    const std::string cases[] = {
        "",
        "not json",
        "[1,2]",
        deep,
        "{\"state\":{\"code\":0},\"data\":" + std::string(5000, '{') + std::string(5000, '}') + "}",
        R"({"state":{"code":"0"}})",
        R"({"state":{"code":1.5}})",
        R"({"state":{"code":99999999999999999999999}})",
        R"({"state":{"code":0}})",
        replaced(k_Config, R"("value":"500")", R"("value":"5x0")"),
        replaced(k_Config, R"("value":"500")", R"("value":"99999999999")"),
        replaced(k_Config, R"("value":"500")", R"("value":500)"),
        replaced(k_Config, R"("param":"2")", R"("param":"two")"),
        replaced(k_Config, R"("param":"2")", R"("param":"2.5")"),
        replaced(k_Config, R"("param":3)", R"("param":"3x")"),
        replaced(k_Config, R"("param":3)", R"("param":1e400)"),
        replaced(k_Config, R"("items":[)", R"("items":{"a":[)"),
        replaced(k_Config, R"("name":"cost_total")", R"("name":7)"),
        replaced(k_Config, R"("config_version":"v7")", R"("config_version":null)"),
        replaced(k_Config, R"("en":"Days $")", R"("en":["Days"])"),
        replaced(k_Config, "Days", "\xff\xfe"),
    };
    for (const std::string& text : cases) EXPECT_FALSE(QxWire::ParseConfig(text)) << text.substr(0, 120);
}

// The signature covers the body's exact text, so the bodies are compared as whole strings; a
// reordered member would change the sum.
TEST(QxWire, RequestBodiesKeepTheirMemberOrder) {
    InitInfo info{"game", "idfa-1", "gameversion", "device-1", "Organic"};
    QxDeviceInfo device;
    device.packageName = "com.example";
    // The clock is given in seconds together with the offset from UTC, also in seconds. The body
    // carries 1700000000 as milliseconds in a string and 8 * 3600 as +8.
    const std::string body = QxWire::Dump(QxWire::ConfigRequest(info, device, {1700000000, 8 * 3600}, "v0.0.4"));
    EXPECT_EQ(body,
              R"({"device_id":"device-1","idfa":"idfa-1","isVPN":"false","timezone":"+8","channel":"Organic",)"
              R"("device_info":{"country":"US","language":"English","brand":"","model":"Desktop","system":"android","system_ver":"1.0"},)"
              R"("package_info":{"pn":"com.example","game_version":"gameversion","game_id":"game"},"sdk_version":"v0.0.4","timestamp":"1700000000000"})");
    EXPECT_EQ(QxWire::TimezoneText(-5 * 3600), "-5");
    EXPECT_EQ(QxWire::TimezoneText(0), "+0");

    QxItem item{"g0", 20000, {}};
    auto review = QxWire::ReviewRequest(info, device, 25000, "pay@example.com", "me@example.com", item, "v7", {{"QX_SDK_active_day-1", "2"}});
    EXPECT_EQ(QxWire::Dump(review),
              R"({"game_id":"game","pn":"com.example","device_id":"device-1","cash_info":{"amount":25000,"paypal_account":"pay@example.com",)"
              R"("email":"me@example.com","item_name":"g0","item_value":20000},"condition_info":{"config_version":"v7","achievement":{"QX_SDK_active_day-1":"2"}}})");
    // The search runs over the whole dumped text, so an account, email or device id that turned up
    // under another member would be found too.
    const std::string masked = QxWire::Dump(QxWire::MaskedReview(review));
    for (const char* secret : {"pay@example.com", "me@example.com", "device-1"}) EXPECT_EQ(masked.find(secret), std::string::npos) << secret;
}

TEST(QxSettings, EachWrongSettingIsNamed) {
    // The letters a to r, 18 in lowercase, pass as a secret, while 17 letters or a capital A are
    // refused. The address has to be https, and a file that is named must exist.
    struct Case {
        const char* text;
        const char* error;  // empty: valid
    } cases[] = {
        {R"({"baseUrl":"https://127.0.0.1:9000","secret":"abcdefghijklmnopqr"})", ""},
        {R"({"baseUrl":"http://127.0.0.1:9000","secret":"abcdefghijklmnopqr"})", "baseUrl"},
        {R"({"secret":"abcdefghijklmnopqr"})", "baseUrl"},
        {R"({"baseUrl":"https://127.0.0.1:9000","secret":"abcdefghijklmnopq"})", "secret"},
        {R"({"baseUrl":"https://127.0.0.1:9000","secret":"Abcdefghijklmnopqr"})", "secret"},
        {R"({"baseUrl":"https://127.0.0.1:9000","secret":"abcdefghijklmnopqr","caFile":"/no/such/file"})", "caFile"},
        {"nonsense", "is not valid JSON"},
        {"[1, 2]", "is not a JSON object"},
        {R"({"baseUrl":1e999})", "holds a number out of range"},
    };
    for (const Case& c : cases) {
        std::string error;
        auto settings = QxSettings::Parse(c.text, error);
        EXPECT_EQ(settings.has_value(), std::string(c.error).empty()) << c.text;
        // The error names the setting but must not repeat its value. Searching for the first 16
        // letters also finds a secret that is shorter than the valid one, such as the 17-letter
        // case.
        if (!settings) {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            EXPECT_EQ(error.find("abcdefghijklmnop"), std::string::npos) << "the secret is never in an error";
        }
    }
}

struct QxStoreTest : ::testing::Test {
    void SetUp() override {
        engine::Log::setEnabled(false);
        dir = testing_game::freshDataDir("qxstore");
        store = engine::SettingsStore::open(dir);
        QxStore::Bind(store.get());
    }
    // QxStore is unbound before the store is destroyed, so it is not left pointing at a dead
    // object. The directory goes last, once the store has let go of its files.
    void TearDown() override {
        QxStore::Bind(nullptr);
        store.reset();
        std::filesystem::remove_all(dir);
    }
    std::string dir;
    std::unique_ptr<engine::SettingsStore> store;
};

// An entry is the prefixed key, a dash, a type and a comma, where 1 marks an int and 2 a string.
// Three writes to the cash amount leave one entry, worth 150 + 50 - 20 = 180. The keys a and ba
// share an ending and must still get an entry each.
TEST_F(QxStoreTest, RegistryListsEveryKeyOnce) {
    QxAchievementManager a;
    a.AddCash(150);
    a.AddCash(50);
    a.SubCash(20);
    a.SaveReviewID("R1");
    QxStore::SetInt("a", 1);
    QxStore::SetInt("ba", 2);
    EXPECT_EQ(store->getString("QX_SDK_all_keys"), "QX_SDK_cash_amount-1,QX_SDK_review_ids-2,QX_SDK_a-1,QX_SDK_ba-1,");
    auto all = a.GetAllAchievement();
    EXPECT_EQ(all.at("QX_SDK_cash_amount-1"), "180");
    EXPECT_EQ(all.at("QX_SDK_review_ids-2"), "R1");
    EXPECT_EQ(a.GetCash(), 180);
}

// Each answer becomes a local date from milliseconds and an offset in seconds. 20:00 UTC is the
// same day at offset 0 but 04:00 on the 25th at UTC+8, so the count goes to 2 and the day's
// collections return to 0. Forty days on it rises by just one, since active days are counted, not
// elapsed ones.
TEST_F(QxStoreTest, ActiveDaysFollowTheClockAnswerInLocalTime) {
    QxAchievementManager a;
    const int64_t day = 86400000;
    const int64_t t0 = int64_t{1798070400} * 1000;  // 2026-12-24 00:00 UTC
    a.OnClock(t0 + 3600000, 0);
    EXPECT_EQ(a.GetAchievement("active_day"), 1);
    a.SetAchievement("today_get_cash_number", 4);
    a.OnClock(t0 + 20 * 3600000, 0);  // same date
    EXPECT_EQ(a.GetAchievement("active_day"), 1);
    EXPECT_EQ(a.GetAchievement("today_get_cash_number"), 4);
    a.OnClock(t0 + 20 * 3600000, 8 * 3600);  // 04:00 the next day at UTC+8
    EXPECT_EQ(a.GetAchievement("active_day"), 2);
    EXPECT_EQ(a.GetAchievement("today_get_cash_number"), 0);
    EXPECT_EQ(store->getString("QX_SDK_last_date"), "2026-12-25");
    a.OnClock(t0 + 40 * day, 0);
    EXPECT_EQ(a.GetAchievement("active_day"), 3);
    // Only a later day counts: dates that go back and forth, or that no service could mean, do not.
    const struct {
        int64_t ms;
        int activeDays;
    } answers[] = {{t0 + 39 * day, 3}, {t0 + 40 * day, 3}, {t0 + 39 * day, 3}, {t0 + 41 * day, 4},
                   {int64_t{253402214400} * 1000, 4}, {-day, 4}, {t0 + 42 * day, 5}};
    // Days 39 and 40 add nothing after day 40, and 41 gives 4. The far future and the negative
    // time must also leave the stored date alone: had the first been saved, day 42 would no longer
    // be later and the last answer could not give 5.
    for (const auto& answer : answers) {
        a.OnClock(answer.ms, 0);
        EXPECT_EQ(a.GetAchievement("active_day"), answer.activeDays) << answer.ms;
    }
    // A balance stored below 0 reads as 0 and a collection starts from there.
    a.SetAchievement("cash_amount", INT_MIN);
    // INT_MIN is the lowest value an int can hold, so as a real balance it would swallow the 25.
    // Counting starts from 0 instead.
    EXPECT_EQ(a.GetCash(), 0);
    a.GrantCash(25);
    EXPECT_EQ(a.GetCash(), 25);
    EXPECT_EQ(a.GetAchievement("today_get_cash_number"), 1) << "every collection counts toward the day's limit";
    EXPECT_EQ(QxAchievementManager::DateText(0), "1970-01-01");
    EXPECT_EQ(QxAchievementManager::DateText(951782400), "2000-02-29");
}

// ------------------------------------------------------------------------------ pop rules

namespace {

PopRule rule(const char* i_Name, const char* i_Param, const char* i_Event = "", PickCondition i_Pick = PickCondition::ad) {
    PopRule r;
    r.name = i_Name;
    r.param = i_Param;
    r.eventName = i_Event;
    r.pickCondition = i_Pick;
    return r;
}

// Stands in for the game: it feeds the manager a balance, a count and prepared draws. The lambdas
// hold this, so a Rig must outlive the manager built from its context and must stay in place. They
// read the fields when called, so a test can change them between decisions.
struct Rig {
    int balance = 0;
    int today = 0;
    std::vector<int> draws;  // random answers, in order; then the range's minimum
    std::vector<std::pair<int, int>> ranges;
    QxPopContext context() {
        QxPopContext c;
        c.cashBalance = [this] { return balance; };
        c.todayCollectCount = [this] { return today; };
        c.randomRange = [this](int i_Min, int i_Max) {
            // The range is noted even when no draw is prepared. A prepared value is returned
            // without being fitted to the range.
            ranges.push_back({i_Min, i_Max});
            if (draws.empty()) return i_Min;
            int v = draws.front();
            draws.erase(draws.begin());
            return v;
        };
        return c;
    }
};

// The default bracket draws from 50 to 150 cents at any balance from 0 up. A Rig without draws
// answers with the minimum, which is why granted offers read ok 50.
QxConfig configWith(std::vector<PopRule> i_Rules, std::vector<std::string> i_Brackets = {"0,0.5,1.5"}) {
    QxConfig c;
    c.popRules = std::move(i_Rules);
    c.cashRule = {"cost_total", std::move(i_Brackets)};
    return c;
}

std::string outcome(const CanShowResult& r) { return r.canShow ? "ok " + std::to_string(r.value) : r.reason; }

}  // namespace

TEST(QxPopManager, DecisionsAsATable) {
    struct Step {
        const char* event;
        int today;
        const char* expected;
    };
    struct Case {
        const char* name;
        std::vector<PopRule> rules;
        std::vector<Step> steps;
    };
    // Interval 2 blocks two requests after a grant, counting down 2, 1. In the limit case the
    // refusals at 2 and 3 collections leave the interval alone, so the second request is granted
    // and the fourth is blocked with 1 still to go. Of the rules 5 and 0 the second must win, as
    // the first would block the repeat.
    const std::vector<Case> cases = {
        {"interval 2: granted, refused twice, granted",
         {rule("event_with_interval", "2", "LevelUp")},
         {{"LevelUp", 0, "ok 50"}, {"LevelUp", 0, "block by interval 2"}, {"LevelUp", 0, "block by interval 1"}, {"LevelUp", 0, "ok 50"}}},
        {"interval 0 always grants", {rule("event_with_interval", "0", "Combo")}, {{"Combo", 0, "ok 50"}, {"Combo", 0, "ok 50"}}},
        {"no rule for the event", {rule("event_with_interval", "0", "Combo")}, {{"Gocha", 0, "not found this event pop manager"}}},
        {"daily limit before the event rule: a refusal does not advance the interval",
         {rule("global_date_limit", "2"), rule("event_with_interval", "1", "LevelUp")},
         {{"LevelUp", 2, "block by GlobalDateLimit 2 2"}, {"LevelUp", 1, "ok 50"}, {"LevelUp", 3, "block by GlobalDateLimit 3 2"},
          {"LevelUp", 0, "block by interval 1"}}},
        {"the later of two rules for one event holds",
         {rule("event_with_interval", "5", "LevelUp"), rule("event_with_interval", "0", "LevelUp")},
         {{"LevelUp", 0, "ok 50"}, {"LevelUp", 0, "ok 50"}}},
        {"unknown kinds are ignored", {rule("event_with_magic", "1", "LevelUp")}, {{"LevelUp", 0, "not found this event pop manager"}}},
    };
    for (const Case& c : cases) {
        Rig rig;
        QxPopManager manager(configWith(c.rules), rig.context());
        for (const Step& s : c.steps) {
            rig.today = s.today;
            EXPECT_EQ(outcome(manager.CanShow(s.event)), s.expected) << c.name;
        }
    }
}

// The draws are read in pairs of amount and rate: 60 with 49 is granted, 70 with 50 is blocked
// because 50 is not below 50, and 80 with 0 is granted. A blocked decision still uses up its
// amount.
TEST(QxPopManager, RateGrantsBelowItsPercentage) {
    Rig rig;
    QxPopManager manager(configWith({rule("event_with_rate", "50", "Task", PickCondition::direct)}), rig.context());
    // Each decision draws the amount first, then the rate.
    rig.draws = {60, 49, 70, 50, 80, 0};
    auto granted = manager.CanShow("Task");
    EXPECT_TRUE(granted.canShow);
    EXPECT_EQ(granted.value, 60);
    EXPECT_EQ(granted.pickCondition, PickCondition::direct);
    EXPECT_EQ(outcome(manager.CanShow("Task")), "block by rate 50 50");
    EXPECT_EQ(outcome(manager.CanShow("Task")), "ok 80");
    EXPECT_EQ(rig.ranges[1], std::make_pair(0, 100));

    Rig always, never;
    QxPopManager all(configWith({rule("event_with_rate", "100", "Task")}), always.context());
    QxPopManager none(configWith({rule("event_with_rate", "0", "Task")}), never.context());
    always.draws = {50, 99};
    never.draws = {50, 0};
    EXPECT_TRUE(all.CanShow("Task").canShow);
    EXPECT_FALSE(none.CanShow("Task").canShow);
}

TEST(QxPopManager, AmountBracketsFollowTheBalance) {
    Rig rig;
    QxPopContext context = rig.context();
    // A bracket is a least balance, a lowest and a highest amount, written in whole units and kept
    // in cents. Three of the six survive; the others lack a part or hold a word where a number
    // belongs. The bracket with the highest least balance not above the current one is picked, so
    // 999 uses the first and 1000 the second.
    CostTotalCashRule cash({"cost_total", {"0,0.5,1.5", "bad", "10,0.2", "10,0.3,1", "x,1,2", "50,0.1,0.5"}}, context);
    ASSERT_EQ(cash.Params().size(), 3u);
    EXPECT_EQ(cash.Params()[0].randMin, 50);
    EXPECT_EQ(cash.Params()[0].randMax, 150);
    const struct {
        int balance, minAmount;
    } cases[] = {{0, 0}, {999, 0}, {1000, 1000}, {4999, 1000}, {5000, 5000}, {1000000, 5000}};
    for (const auto& c : cases) EXPECT_EQ(cash.PickParam(c.balance).minAmount, c.minAmount) << c.balance;

    // A first bracket above zero still serves smaller balances.
    CostTotalCashRule high({"cost_total", {"5,1,2", "10,3,4"}}, context);
    EXPECT_EQ(high.PickParam(0).minAmount, 500);
    // Equal bounds give the lower one without a draw.
    CostTotalCashRule fixed({"cost_total", {"0,1,1"}}, context);
    rig.ranges.clear();
    EXPECT_EQ(fixed.GetNextValue(), 100);
    EXPECT_TRUE(rig.ranges.empty());
    // The draw is in [randMin, randMax).
    rig.balance = 1200;
    cash.GetNextValue();
    EXPECT_EQ(rig.ranges.back(), std::make_pair(30, 100));

    // Without a usable bracket there is no amount, and the offer is refused.
    Rig other;
    QxPopManager manager(configWith({rule("event_with_interval", "0", "LevelUp")}, {"nothing"}), other.context());
    EXPECT_FALSE(manager.CanShow("LevelUp").canShow);
}

TEST(QxPopManager, AmountsOfZeroOrLessAreNeverOfferedNorCashedOut) {
    // Brackets that can only draw 0 or less are left out; a draw of 0 is refused.
    const struct {
        std::vector<std::string> brackets;
        std::vector<int> draws;
        const char* expected;
    } cases[] = {
        {{"0,-100,-50"}, {}, "no cash rule to draw an amount"},
        {{"0,-1,1"}, {}, "no cash rule to draw an amount"},
        {{"0,0,0.5"}, {0}, "amount 0 is not above 0"},
        {{"0,0,0.5"}, {7}, "ok 7"},
    };
    // A bracket with a negative lower bound is dropped even when its upper bound is above 0, as
    // 0,-1,1 shows. One that starts at 0 stays, so the drawn amount is checked as well: 0 is
    // refused and 7 passes.
    for (const auto& c : cases) {
        Rig rig;
        rig.draws = c.draws;
        QxPopManager manager(configWith({rule("event_with_interval", "0", "LevelUp")}, c.brackets), rig.context());
        EXPECT_EQ(outcome(manager.CanShow("LevelUp")), c.expected) << c.brackets[0];
    }
    // An item worth nothing or less is left out of the configuration.
    auto config = QxWire::ParseConfig(R"({"state":{"code":0},"data":{"items":[{"name":"g0","value":"-5000"},{"name":"g1","value":"0"},)"
                                      R"({"name":"g2","value":"300"}],"pop_rules":[],"cash_rule":{"name":"cost_total","params":[]},)"
                                      R"("global_config":{"config_version":"1"}}})");
    ASSERT_TRUE(config);
    ASSERT_EQ(config->items.size(), 1u);
    EXPECT_EQ(config->GetQxItemByIndex(0)->value, 300);
}

// ------------------------------------------------------------------------------ panel rules

TEST(QxPanels, AmountTextsComparisonsAndAddresses) {
    // The sign needs care below one unit: -5 has a whole part of 0, which carries no minus, yet
    // must read -0.05.
    EXPECT_EQ(CentToString(20000), "200.00");
    EXPECT_EQ(CentToString(5), "0.05");
    EXPECT_EQ(CentToString(-250), "-2.50");
    EXPECT_EQ(CentToString(-5), "-0.05");
    // lessThan and moreThan include equality, less and more do not. Names are matched with their
    // case, so Equal is unknown, and an unknown or empty name fails the condition.
    const struct {
        int ori;
        const char* op;
        int value;
        bool passed;
    } ops[] = {{3, "lessThan", 3, true}, {4, "lessThan", 3, false}, {3, "moreThan", 3, true}, {2, "moreThan", 3, false},
               {2, "less", 3, true},     {3, "less", 3, false},     {4, "more", 3, true},     {3, "more", 3, false},
               {3, "equal", 3, true},    {3, "Equal", 3, false},    {3, "", 3, false}};
    for (const auto& c : ops) EXPECT_EQ(JudgeOp(c.ori, c.op, c.value), c.passed) << c.ori << " " << c.op << " " << c.value;
    // One letter after the last dot is too short, so example.c is refused, while an IP address in
    // square brackets is accepted. A letter outside ASCII is not.
    const struct {
        const char* text;
        bool ok;
    } addresses[] = {{"user@example.com", true},  {"first.last-1_x@mail.example.co", true}, {"a@[10.0.0.1]", true},
                     {"user@example", false},     {"user@@example.com", false},             {"user example@x.com", false},
                     {"", false},                 {"user@example.c", false},                {"üser@example.com", false}};
    for (const auto& a : addresses) EXPECT_EQ(CheckEmail(a.text), a.ok) << a.text;
    EXPECT_FALSE(CheckEmail(std::string(300, 'a') + "@example.com"));
}

TEST(QxPanels, TextTableAndServiceTexts) {
    // The language is shared static state: each lookup follows the last one set, and the switch to
    // en below leaves English for later tests.
    QxLanguage::SetLanguage(QX_LANGUAGE::zh);
    EXPECT_EQ(QxLanguage::GetLanguage(), "zh");
    EXPECT_EQ(QxLanguage::GetText("CollectCanvas_Adbutton"), "收 集");
    // The Chinese table has no rule title: it reads in English.
    EXPECT_EQ(QxLanguage::GetText("CenterCanvas_TargetAmount_RuleTitle"), "Rule");
    TextMap map;
    map.m["t"]["zh"] = "天 $";
    EXPECT_EQ(map.GetText("t"), "天 $");
    EXPECT_EQ(map.GetText("missing"), "$name needs $");
    QxLanguage::SetLanguage(QX_LANGUAGE::en);
    // The key t exists but has no English text, and the answer is the same default as for a
    // missing key. The Chinese text is not borrowed.
    EXPECT_EQ(map.GetText("t"), "$name needs $");
    EXPECT_EQ(QxLanguage::Fill("$ more to cash out", "50.00"), "50.00 more to cash out");
}
