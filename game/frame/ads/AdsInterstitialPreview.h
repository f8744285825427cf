#pragma once
// The countdown shown before an interstitial: StepCount, ..., 1 one DelayPerStep apart on real
// time; the advert starts when step 1 has been shown its time and the preview closes one step
// later.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {
class TextLabel;
}

namespace VarnokSDKSlim {

class AdsInterstitialPreview : public engine::Component {
public:
    int StepCount = 3;
    float DelayPerStep = 0.5f;  // seconds of real time
    // Found by name below this object when empty.
    engine::Ref<engine::GameObject> Root;      // "Root"
    engine::Ref<engine::TextLabel> CountText;  // "Count"

    // Shows the countdown; i_ShowAdCallback runs once when it reaches the advert, i_CloseCallback
    // once when the preview closes. A running countdown is replaced.
    void Show(std::function<void()> i_ShowAdCallback, std::function<void()> i_CloseCallback);
    void Show() { Show(nullptr, nullptr); }
    // Calls the close callback (once), hides the root and stops the countdown.
    void Close();
    bool IsShown() const;

protected:
    void awake() override;

private:
    engine::Routine countdownRoutine();
    void writeStep(int i_Step);

    std::function<void()> m_ShowAdCallback;
    std::function<void()> m_CloseCallback;
    float m_DelayNow = 0;
    engine::RoutineHandle m_Countdown;
};

}  // namespace VarnokSDKSlim
