#pragma once
// The game's sounds, synthesised in code at the output rate (44100 Hz). Deterministic: the same
// call always gives the same samples.
#include <memory>

#include "engine/services/Audio.h"

namespace VarnokSDKSlim {

inline constexpr int k_SoundSampleRate = 44100;
// Merge steps above this share its pitch.
inline constexpr int k_MergeClipMaxStep = 10;

// A soft "tock" of about 40 ms for interface presses; named "click".
std::shared_ptr<const engine::AudioClip> MakeClickClip();
// A rising pluck of about 120 ms, higher for each combo step (1 and up; less counts as 1, more
// than k_MergeClipMaxStep as k_MergeClipMaxStep); named "merge-<step>".
std::shared_ptr<const engine::AudioClip> MakeMergeClip(int i_Step);
// A calm pentatonic loop of pads and a soft arpeggio, 12.8 s, joining its start without a
// click; named "music".
std::shared_ptr<const engine::AudioClip> MakeMusicLoop();

}  // namespace VarnokSDKSlim
