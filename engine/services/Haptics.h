#pragma once
// The device's haptic output: named vibration patterns (numbered by the caller) and the plain
// vibration.
#include <vector>

namespace engine {

class Haptics {
public:
    virtual ~Haptics() = default;
    // Plays one pattern; a device without haptic hardware ignores it.
    virtual void play(int i_Pattern) = 0;
    // One plain vibration.
    virtual void vibrate() = 0;
};

// Plays nothing and remembers every request (tests, headless runs).
class NullHaptics final : public Haptics {
public:
    void play(int i_Pattern) override { m_Played.push_back(i_Pattern); }
    void vibrate() override { ++m_VibrateCount; }

    const std::vector<int>& played() const { return m_Played; }
    int vibrateCount() const { return m_VibrateCount; }
    void clear() {
        m_Played.clear();
        m_VibrateCount = 0;
    }

private:
    std::vector<int> m_Played;
    int m_VibrateCount = 0;
};

}  // namespace engine
