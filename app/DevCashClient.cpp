/*
 * Stands in for the cash-out service with fixed answers. Settings parsed from the launch option go
 * into a client that the cash bridge then owns; opening it sets the status, and each lookup reads
 * the settings afresh, so script commands change later offers by editing them in place. The
 * balance lives in the player preferences, not in the client, so it does not depend on one client
 * object.
 */
#include "app/DevCashClient.h"

#include <limits>

#include "app/TextNumbers.h"
#include "game/frame/PlayerPrefs.h"

namespace app {

using VarnokSDKSlim::PlayerPrefs;
using VarnokSDKSlim::Tamro::eQxStatus;
using VarnokSDKSlim::Tamro::PPWrapper;

namespace {
bool parseCents(const std::string& i_Text, int& o_Cents) {
    long long n = 0;
    // The range is checked while the number is still a long long, so narrowing it to int cannot
    // change it. Zero is allowed here; callers that need more check for themselves.
    if (!parseWhole(i_Text, n) || n < 0 || n > 1000000) return false;
    o_Cents = static_cast<int>(n);
    return true;
}
}  // namespace

std::optional<DevCashSettings> parseDevCash(const std::string& i_Text, std::string& o_Error) {
    DevCashSettings s;
    std::vector<std::string> parts;
    size_t from = 0;
    for (size_t at; (at = i_Text.find(':', from)) != std::string::npos; from = at + 1) parts.push_back(i_Text.substr(from, at - from));
    // The piece after the last colon is added outside the loop, so there is at least one part even
    // for empty text and parts[0] can be read. "open:200:free" gives three.
    parts.push_back(i_Text.substr(from));
    const bool ok = [&] {
        if (parts[0] == "closed") {
            s.open = false;
            return parts.size() == 1;
        }
        if (parts[0] != "open" || parts.size() > 3) return false;
        // Parts left out keep the defaults, so plain "open" grants 150 cents for a video. "open:0"
        // is valid too: the client opens but refuses each lookup, whereas "closed" never opens.
        if (parts.size() >= 2 && !parseCents(parts[1], s.amount)) return false;
        if (parts.size() == 3) {
            if (parts[2] != "free" && parts[2] != "video") return false;
            s.free = parts[2] == "free";
        }
        return true;
    }();
    if (!ok) {
        o_Error = "--dev-cash needs open, open:CENTS, open:CENTS:free, open:CENTS:video or closed, got '" + i_Text + "'";
        return std::nullopt;
    }
    return s;
}

void DevCashOutClient::Init(const InitInfo&, std::function<void()> i_Success, std::function<void(const std::string&)> i_Fail) {
    if (!m_Settings.open) {
        m_Status = eQxStatus::QX_CLOSE;
        if (i_Fail) i_Fail("did not pass the rule");
        return;
    }
    m_HasConfig = true;
    m_Status = eQxStatus::QX_OPEN;
    if (i_Success) i_Success();
}

void DevCashOutClient::ShowCollectWithEvent(const std::string& i_EventName, VarnokSDKSlim::Tamro::PPResult& o_Result) {
    // A refusal leaves o_Result as the caller passed it and logs nothing.
    if (m_Status != eQxStatus::QX_OPEN || m_Settings.amount <= 0) return;
    o_Result.CashCollectAmount = m_Settings.amount;
    o_Result.IsFree = m_Settings.free;
    if (m_Log) m_Log("dev_cash_offer", {{"event", i_EventName}, {"value", std::to_string(m_Settings.amount)}});
}

void DevCashOutClient::AddCash(int i_Cents) {
    // Added as long long so the sum cannot overflow before it is clamped. SubCash comes through
    // here with a negative amount: 100 less 250 gives -150, stored as 0.
    const long long sum = static_cast<long long>(GetCash()) + i_Cents;
    const long long clamped = sum < 0 ? 0 : (sum > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : sum);
    PlayerPrefs::SetInt(k_BalanceKey, static_cast<int>(clamped));
}

int DevCashOutClient::GetCash() const { return PlayerPrefs::GetInt(k_BalanceKey, 0); }

DevCashOutClient* InstallDevCashClient(const DevCashSettings& i_Settings) {
    auto client = std::make_unique<DevCashOutClient>(i_Settings);
    // Taken before the move, which empties the unique_ptr. The bridge owns the client, so the
    // returned pointer must not be deleted.
    DevCashOutClient* raw = client.get();
    PPWrapper::SetClient(std::move(client));
    PPWrapper::Init({"merge-game", "", "gameversion", "", "development"});
    return raw;
}

bool ApplyDevCashScriptCommand(const std::vector<std::string>& i_Words, std::string& o_Error) {
    // The cast gives null both when no client is installed and when it is of another kind, so one
    // check covers both.
    auto* client = dynamic_cast<DevCashOutClient*>(PPWrapper::Client());
    if (!client) {
        o_Error = "devcash needs the development cash client (--dev-cash)";
        return false;
    }
    if (i_Words.size() == 2 && i_Words[1] == "refuse") {
        // Only the amount changes: the client stays open, and a later offer makes it grant again.
        client->settings().amount = 0;
        return true;
    }
    int cents = 0;
    // The word count is tested first, so the indexing stays in range. Zero cents is turned down
    // because an amount of 0 means refusal, which has its own command.
    if (i_Words.size() == 4 && i_Words[1] == "offer" && parseCents(i_Words[2], cents) && cents > 0 && (i_Words[3] == "free" || i_Words[3] == "video")) {
        client->settings().amount = cents;
        client->settings().free = i_Words[3] == "free";
        return true;
    }
    o_Error = "devcash needs: devcash offer CENTS free|video, or devcash refuse";
    return false;
}

}  // namespace app
