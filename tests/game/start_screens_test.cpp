// Start-up as the window runs it: the loading screen loads the main level behind a progress bar,
// and the splash (off in the shipped level) fades its logo and background away.
#include <gtest/gtest.h>

#include "engine/core/LevelLoading.h"
#include "engine/core/Time.h"
#include "engine/display/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Slider.h"
#include "game/frame/Loader.h"
#include "game/frame/SplashScreenManager.h"
#include "tests/game/GameFixture.h"

namespace {

// The app holds a raw pointer to the renderer, so it is declared after it and destroyed first.
// TearDown also drops the app before it deletes the folder the app was given.
struct StartScreens : ::testing::Test {
    void SetUp() override {
        engine::Log::setEnabled(false);
        // The folder is named after the running test, so two tests do not see each other's saved
        // data.
        dir = testing_game::freshDataDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void TearDown() override {
        app.reset();
        std::filesystem::remove_all(dir);
    }
    // Runs whole frames at 60 a second. Adding 0.5 before the cast rounds to the nearest frame, so
    // a product such as 59.9999 still gives 60.
    void seconds(double s) {
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) app->frame(1.0 / 60.0);
    }
    std::string dir;
    std::unique_ptr<engine::NullRenderer> renderer;
    std::unique_ptr<app::GameApp> app;
};

}  // namespace

TEST_F(StartScreens, TheLoadingScreenHoldsTheBarAtNinetyThenLetsTheLevelInAfterItsDelay) {
    app::GameAppConfig config;
    config.dataDir = dir;
    config.assetsRoot = MERGE_ASSETS_DIR;
    config.loadingScreen = true;
    renderer = std::make_unique<engine::NullRenderer>(config.screen);
    app = std::make_unique<app::GameApp>(config, renderer.get());
    auto* loader = app->scene().findObjectOfType<VarnokSDKSlim::Loader>();
    ASSERT_NE(loader, nullptr);
    EXPECT_TRUE(app->isLoading());
    EXPECT_EQ(app->level().field.get(), nullptr);
    // Copied now, because the loader disappears together with the loading screen.
    const float delay = loader->DelayToSwitchScene;
    seconds(0.5);
    // Looked up afresh: a null here would mean the level was let in too early.
    loader = app->scene().findObjectOfType<VarnokSDKSlim::Loader>();
    ASSERT_NE(loader, nullptr) << "a level that loads at once still waits for the bar's delay";
    ASSERT_NE(loader->Operation(), nullptr);
    EXPECT_FLOAT_EQ(loader->Operation()->progress(), 0.9f);
    EXPECT_TRUE(loader->m_IsInitStop);
    EXPECT_FALSE(loader->m_IsSwitchAllowed);
    // The bar's own value trails the operation's progress, so it must have stopped short of the
    // 0.9 checked above.
    EXPECT_LT(loader->Slider->value(), 0.9f) << "the bar stopped creeping when loading reached 90 per cent";
    // Half a second has already run, so this ends 0.1 s past the delay. With a delay of 3 s it
    // would run 2.6 s, 3.1 s in all.
    seconds(delay - 0.5 + 0.1);
    EXPECT_FALSE(app->isLoading());
    ASSERT_NE(app->level().field.get(), nullptr) << "the main level replaced the loading screen";
    EXPECT_EQ(app->scene().findObjectOfType<VarnokSDKSlim::Loader>(), nullptr);
    seconds(1);
    EXPECT_TRUE(app->pressablePosition("ButtonPlay").has_value());
}

TEST_F(StartScreens, AnUnknownLevelLeavesTheLoadingScreenUp) {
    engine::Time::reset();
    engine::Scene scene;
    // The loader is static state that an earlier test may have set, so it is cleared before the
    // scene asks for a level.
    engine::LevelLoading::setLoader(nullptr);
    auto* loader = scene.createObject("Loader")->addComponent<VarnokSDKSlim::Loader>();
    loader->SceneName = "Nowhere";
    // 200 frames are about 3.3 s, time enough for a wrong switch to show.
    for (int i = 0; i < 200; ++i) scene.frame(1.0 / 60);
    EXPECT_EQ(loader->Operation(), nullptr);
    EXPECT_FALSE(loader->m_IsSwitchAllowed);
}

TEST_F(StartScreens, TheSplashFadesItsLogoThenItsBackgroundAndIsUsableAtItsMark) {
    // Time is shared by the whole process. The marks below are absolute, so the clock has to start
    // from zero.
    engine::Time::reset();
    engine::Scene scene;
    engine::GameObject* host = scene.createObject("SplashScreenManager");
    engine::GameObject* canvas = scene.createObject("SplashCanvas", host);
    canvas->addComponent<engine::Canvas>(engine::Vec2{1080, 1920}, 0.5f);
    auto* background = scene.createObject("SplashBackground", canvas)->addComponent<engine::Sprite>(engine::eShape::RoundedRect, engine::Vec2{1, 1}, engine::Color::white());
    auto* logo = scene.createObject("SplashLogo", canvas)->addComponent<engine::Sprite>(engine::eShape::RoundedRect, engine::Vec2{1, 1}, engine::Color::white());
    int started = 0, finished = 0;
    // Between beginLoad and endLoad the splash can be given its switch and callbacks before it
    // starts up. Added outside the pair, it could start before ShowSplash is set.
    scene.beginLoad();
    auto* splash = host->addComponent<VarnokSDKSlim::SplashScreenManager>();
    splash->ShowSplash = true;
    splash->OnSplashScreenShownStart = [&] { ++started; };
    splash->OnSplashScreenShownFinished = [&] { ++finished; };
    scene.endLoad();
    EXPECT_FALSE(splash->IsFinished);
    // The test never assigns the logo, so the splash must have found it in the scene by itself.
    EXPECT_EQ(splash->m_SplashLogo.get(), logo);
    // Runs up to a point on the clock, not for a length of time. The small margin stops a sum of
    // frame times that lands just under the mark from costing one more frame.
    auto at = [&](double i_Seconds) {
        while (engine::Time::time() + 1e-6 < i_Seconds) scene.frame(1.0 / 60);
    };
    at(0.05);
    EXPECT_EQ(started, 1);
    at(1.0);
    EXPECT_NEAR(logo->color().a, 1.f, 0.02f) << "the logo waits LogoFadeDelay";
    // The fades run one after the other: the logo is gone while the background is still solid.
    at(2.75);
    EXPECT_NEAR(logo->color().a, 0.f, 0.02f);
    EXPECT_NEAR(background->color().a, 1.f, 0.02f);
    // 3.3 and 3.4 lie on either side of the 3.375 s mark, so a change to the default timings will
    // probably fail one of the two.
    at(3.3);
    EXPECT_FALSE(splash->IsFinished);
    at(3.4);
    EXPECT_TRUE(splash->IsFinished) << "usable at 3.375 s with the defaults";
    // Being usable comes before being gone: the canvas stays up, and the finished callback waits
    // for the background fade.
    EXPECT_TRUE(canvas->activeSelf());
    EXPECT_EQ(finished, 0);
    at(4.05);
    EXPECT_FALSE(canvas->activeSelf()) << "the canvas hides when the background fade ends";
    EXPECT_EQ(finished, 1);
}

TEST_F(StartScreens, TheShippedLevelHasItsSplashOff) {
    app::GameAppConfig config;
    config.dataDir = dir;
    config.assetsRoot = MERGE_ASSETS_DIR;
    renderer = std::make_unique<engine::NullRenderer>(config.screen);
    app = std::make_unique<app::GameApp>(config, renderer.get());
    auto* splash = app->scene().findObjectOfType<VarnokSDKSlim::SplashScreenManager>(true);
    ASSERT_NE(splash, nullptr);
    EXPECT_FALSE(splash->ShowSplash);
    // With the splash off it counts as finished without the test running a frame, so code that
    // waits on IsFinished is not held up.
    EXPECT_TRUE(splash->IsFinished);
    EXPECT_FALSE(app->scene().find("SplashCanvas")->activeSelf());
}
