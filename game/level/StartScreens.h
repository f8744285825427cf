#pragma once
// The screens around the level's start: the loading screen (a level of its own, shown while the
// main level loads) and the splash under the managers.
#include "engine/core/Scene.h"

namespace VarnokSDKSlim {
class Loader;
class SplashScreenManager;
}  // namespace VarnokSDKSlim

namespace VN::Game::Level {

// The name the main level is loaded by.
inline constexpr const char* k_MainLevelName = "Level";

// Builds the loading screen into its own scene: the game's title, a progress bar and the Loader
// that loads k_MainLevelName.
VarnokSDKSlim::Loader* BuildLoadingScreen(engine::Scene& i_Scene);
// Builds the splash (off: ShowSplash is false in the shipped level) under the managers' root.
VarnokSDKSlim::SplashScreenManager* BuildSplashScreen(engine::GameObject* i_Managers);

}  // namespace VN::Game::Level
