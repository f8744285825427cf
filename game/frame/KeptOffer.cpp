/*
 * Keeps one offer per name as a line of four numbers, written by Write and checked in full by Read
 * before it is trusted as today's offer for the subject.
 */
#include "game/frame/KeptOffer.h"

#include <sstream>

#include "game/frame/PackedDateTime.h"
#include "game/frame/PlayerPrefs.h"

namespace VarnokSDKSlim {

namespace {
std::string key(const std::string& i_Name) { return "KeptOffer." + i_Name; }
long long today() {
    const int64_t local = Clock::Now().LocalSeconds();
    // Rounds down for negative times too: -1 second gives day -1, where plain division would give
    // 0 and merge two days.
    return static_cast<long long>(local >= 0 ? local / 86400 : (local - 86399) / 86400);
}
}  // namespace

std::optional<KeptOffer::Offer> KeptOffer::Read(const std::string& i_Name, int i_Subject) {
    std::istringstream in(PlayerPrefs::GetString(key(i_Name), ""));
    long long day = 0, subject = 0, amount = 0, free = 0;
    std::string rest;
    // Needs four numbers and nothing after them; a fifth word rejects the text.
    if (!(in >> day >> subject >> amount >> free) || (in >> rest)) return std::nullopt;
    // The amount is read as a wider type, so its range is checked here before the cast to int.
    if (day != today() || subject != i_Subject || amount <= 0 || amount > 2147483647 || (free != 0 && free != 1)) return std::nullopt;
    return Offer{static_cast<int>(amount), free == 1};
}

void KeptOffer::Write(const std::string& i_Name, int i_Subject, int i_Amount, bool i_IsFree) {
    if (i_Amount <= 0) return;
    PlayerPrefs::SetString(key(i_Name), std::to_string(today()) + " " + std::to_string(i_Subject) + " " + std::to_string(i_Amount) + " " +
                                            (i_IsFree ? "1" : "0"));
}

void KeptOffer::Clear(const std::string& i_Name) { PlayerPrefs::DeleteKey(key(i_Name)); }

}  // namespace VarnokSDKSlim
