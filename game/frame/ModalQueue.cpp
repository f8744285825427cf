/*
 * Keeps waiting prompts in arrival order and opens them one at a time from lateUpdate(). m_Current
 * is occupied while its isOpen callback is set; when that callback returns false, the slot is
 * cleared and the settle timer starts again. Any frame that is not quiet also resets the timer, so
 * the quiet time must be unbroken.
 */
#include "game/frame/ModalQueue.h"
#include "engine/core/WakeUp.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/sdk/BasaltSDK.h"
#include "game/frame/MenuManager.h"

namespace VarnokSDKSlim {

namespace {
// The screens that stay up during play.
bool isPlayScreen(const std::string& i_Name) { return i_Name == "ScreenTop" || i_Name == "ScreenGame" || i_Name == "ScreenBasic"; }
}  // namespace

void ModalQueue::Enqueue(const std::string& i_Name, std::function<void()> i_Open, std::function<bool()> i_IsOpen) {
    if (IsWaiting(i_Name)) return;
    // The name alone does not block: a prompt that has closed but still sits in m_Current can be
    // queued again.
    if (m_Current.name == i_Name && m_Current.isOpen && m_Current.isOpen()) return;
    m_Waiting.push_back({i_Name, std::move(i_Open), std::move(i_IsOpen)});
}

bool ModalQueue::IsWaiting(const std::string& i_Name) const {
    return std::any_of(m_Waiting.begin(), m_Waiting.end(), [&](const Request& r) { return r.name == i_Name; });
}

bool ModalQueue::IsQuiet() const {
    if (!engine::Scene::hasCurrent()) return false;
    if (engine::sdk::BasaltSDKAd::instance().isShowing()) return false;
    if (m_IsBoardBusy && m_IsBoardBusy()) return false;
    auto* menus = MenuManagerV1::MenuManagerBase::Instance();
    auto* refs = menus ? menus->MenuScreensRefs.get() : nullptr;
    // Without a screen registry there is nothing to wait for, so only the advert and board checks
    // apply.
    if (!refs) return true;
    for (auto& ref : refs->ScreensList) {
        auto* s = ref.get();
        if (s && s->IsOpen() && !isPlayScreen(s->ClassName())) return false;
    }
    return true;
}

double ModalQueue::wakeUpIn() const {
    if (m_Current.isOpen) return engine::wakeUpWhen(!m_Current.isOpen());
    if (m_Waiting.empty()) return k_NeverWakes;
    if (!IsQuiet()) return engine::wakeUpWhen(m_Quiet != 0);
    return engine::wakeUpAfter(m_Quiet, k_SettleSeconds);
}

void ModalQueue::lateUpdate() {
    if (m_Current.isOpen) {
        if (m_Current.isOpen()) return;
        m_Current = {};
        m_Quiet = 0;
    }
    if (m_Waiting.empty()) return;
    if (!IsQuiet()) {
        m_Quiet = 0;
        return;
    }
    // With frames of 0.15 s the timer reads 0.15, 0.30, 0.45, so the prompt opens on the third
    // quiet frame.
    m_Quiet += static_cast<float>(engine::Time::unscaledDeltaTime());
    if (m_Quiet < k_SettleSeconds) return;
    // The request leaves the list before its callback runs, so a callback that enqueues another
    // prompt cannot disturb it.
    m_Current = std::move(m_Waiting.front());
    m_Waiting.erase(m_Waiting.begin());
    if (m_Current.open) m_Current.open();
    if (!m_Current.isOpen) m_Current = {};
}

}  // namespace VarnokSDKSlim
