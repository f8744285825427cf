#pragma once
// A cash offer shown for a subject (a win-progression step, the tasks) keeps its amount until it
// is claimed or the local day ends, so that a restart does not change what the player was shown.
// Stored as "KeptOffer.<name>" = "<local day> <subject> <cents> <free 0/1>".
#include <optional>
#include <string>

namespace VarnokSDKSlim {

class KeptOffer {
public:
    static constexpr const char* k_Progression = "Progresspp";
    static constexpr const char* k_Task = "Task";

    struct Offer {
        int Amount = 0;
        bool IsFree = false;
    };
    // The kept offer for i_Subject today; none when there is none, it is from another day or
    // subject, or it does not read as an amount above 0.
    static std::optional<Offer> Read(const std::string& i_Name, int i_Subject);
    static void Write(const std::string& i_Name, int i_Subject, int i_Amount, bool i_IsFree);
    static void Clear(const std::string& i_Name);
};

}  // namespace VarnokSDKSlim
