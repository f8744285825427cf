#pragma once
// One pop-up at a time. Prompts that open by themselves (the rate-us prompt, the sign-in
// calendar) wait here until the board is at rest, no other screen or advert is up, and that has
// held for a short settle time; then the first request opens, and the next waits for it to close.
// The queue looks at the end of the frame, after every update, routine and tween of the frame: a
// screen the level flow opens in a frame comes first, and the queue waits for it.
#include <functional>
#include <string>
#include <vector>

#include "game/frame/Singleton.h"

namespace VarnokSDKSlim {

class ModalQueue : public Singleton<ModalQueue> {
public:
    static constexpr float k_SettleSeconds = 0.4f;

    // Queues an opening; a request of a name already waiting or open is dropped. i_IsOpen tells
    // when the opened prompt has closed again.
    void Enqueue(const std::string& i_Name, std::function<void()> i_Open, std::function<bool()> i_IsOpen);
    // Drops every waiting request (the open one keeps its screen).
    void Clear() { m_Waiting.clear(); }
    bool IsWaiting(const std::string& i_Name) const;
    size_t WaitingCount() const { return m_Waiting.size(); }
    // Board at rest, no advert and no pop-up screen open.
    bool IsQuiet() const;

    // Whether the board is still resolving a tap (the level gives it the board's input flag);
    // none: the board counts as at rest.
    std::function<bool()> m_IsBoardBusy;

protected:
    void lateUpdate() override;
    double wakeUpIn() const override;

private:
    struct Request {
        std::string name;
        std::function<void()> open;
        std::function<bool()> isOpen;
    };
    std::vector<Request> m_Waiting;
    Request m_Current;
    float m_Quiet = 0;
};

}  // namespace VarnokSDKSlim
