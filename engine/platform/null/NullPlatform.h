#pragma once
// Platform with no window, a manually advanced clock and scripted input, for tests.
#include <vector>

#include "engine/platform/Platform.h"
#include "engine/platform/null/NullRenderer.h"

namespace engine {

class NullPlatform final : public Platform {
public:
    explicit NullPlatform(Vec2i i_Size = {720, 1280}) : m_Renderer(i_Size) {}

    Renderer& renderer() override { return m_Renderer; }
    NullRenderer& nullRenderer() { return m_Renderer; }
    // Hands over the events queued with pushEvent.
    void pollEvents(std::vector<InputEvent>& o_Events) override;
    double nowSeconds() override { return m_Now; }
    bool isHeadless() const override { return true; }
    // Does not wait and does not move the clock.
    void delayUntilNextFrame(double) override {}

    void advanceClock(double i_Seconds) { m_Now += i_Seconds; }
    void setClock(double i_Seconds) { m_Now = i_Seconds; }
    // Queues an event for the next pollEvents.
    void pushEvent(const InputEvent& i_Event) { m_Pending.push_back(i_Event); }

private:
    NullRenderer m_Renderer;
    std::vector<InputEvent> m_Pending;
    double m_Now = 0;
};

}  // namespace engine
