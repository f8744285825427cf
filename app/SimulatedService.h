#pragma once
// The cash-out service as the simulator plays it: the game's web requests answered in the same
// process, with the configuration a designer gives (the "data" the real service sends), the
// simulated clock for its time stamp, and every cash-out request accepted and counted. Nothing
// leaves the machine; any other address fails as an unreachable one would.
#include <deque>
#include <string>

#include "engine/services/WebRequests.h"

namespace app {

class SimulatedCashService : public engine::WebRequests {
public:
    // i_ConfigData: the JSON object sent as "data" of the configuration answer.
    explicit SimulatedCashService(std::string i_ConfigData) : m_ConfigData(std::move(i_ConfigData)) {}

    // The settings file the game reads from its data folder to find this service.
    static std::string SettingsFileText();

    uint64_t send(engine::WebRequest i_Request, engine::WebCallback i_Callback) override;
    void poll() override;
    size_t inFlight() const override { return m_Queue.size(); }
    void cancelAll() override { m_Queue.clear(); }

    int reviews() const { return m_Reviews; }
    int configRequests() const { return m_ConfigRequests; }

private:
    engine::WebResponse answer(const engine::WebRequest& i_Request);

    struct Pending {
        engine::WebRequest request;
        engine::WebCallback callback;
    };
    std::string m_ConfigData;
    std::deque<Pending> m_Queue;
    uint64_t m_NextId = 1;
    int m_Reviews = 0;
    int m_ConfigRequests = 0;
};

}  // namespace app
