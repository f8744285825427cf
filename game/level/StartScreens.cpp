/*
 * Both builders put their screens together in code from objects and components, sharing one layout
 * size and one dark colour. BuildLoadingScreen fills a scene between beginLoad and endLoad and
 * returns a loader that already holds the level's name and the progress slider. The slider is
 * given the fill's rectangle to work on, and a small follower component copies that rectangle's
 * size to the picture. BuildSplashScreen adds its canvas to a scene that exists already, under the
 * given object.
 */
#include "game/level/StartScreens.h"

#include "engine/display/Camera.h"
#include "engine/display/Sprite.h"
#include "engine/display/TextLabel.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "game/frame/Loader.h"
#include "game/frame/SplashScreenManager.h"
#include "game/ui/UiBuilders.h"

namespace VN::Game::Level {

using engine::Color;
using engine::eShape;
using engine::Sprite;
using engine::Vec2;
using VN::Game::UI::Build::fullScreen;
using VN::Game::UI::Build::uiObject;
using VN::Game::UI::Build::uiText;

namespace {
// Both canvases lay out in these units, so on a canvas exactly 1080 wide the 700 wide bar leaves
// 190 at either side.
const Vec2 k_Reference{1080.f, 1920.f};
const Color k_Night = Color::rgb(0x161833);
}  // namespace

VarnokSDKSlim::Loader* BuildLoadingScreen(engine::Scene& i_Scene) {
    i_Scene.beginLoad();
    engine::GameObject* cameraObject = i_Scene.createObject("Main Camera");
    cameraObject->addComponent<engine::Camera>(9.6f)->backgroundColor = k_Night;
    engine::GameObject* canvasObject = i_Scene.createObject("LoadingCanvas");
    canvasObject->addComponent<engine::Canvas>(k_Reference, 0.5f);
    engine::GameObject* back = fullScreen(canvasObject, "Background");
    back->addComponent<Sprite>(eShape::GradientRect, Vec2{1, 1}, Color::rgb(0x2B2F6B))->gradientBottom = k_Night;
    uiText(canvasObject, "Title", {0, 200}, 84.f, Color::white(), "MERGE NUMBERS");
    uiText(canvasObject, "Loading", {0, -120}, 44.f, Color::rgb(0xB9C0FF), "Loading...");

    const Vec2 barSize{700.f, 44.f};
    engine::GameObject* bar = uiObject(canvasObject, "Slider", {0.5f, 0.5f}, {0, -220}, barSize);
    // Half the height, 22 for a bar of 44, is passed for the track and again for the fill, so
    // their ends keep the same shape.
    bar->addComponent<Sprite>(eShape::RoundedRect, barSize, Color::rgb(0x0E1030, 0.8f), barSize.y * 0.5f);
    engine::GameObject* fill = i_Scene.createObject("Fill", bar);
    // Anchored at the left edge with no width, the fill starts empty and grows to the right.
    auto* fillRect = fill->addComponent<engine::RectTransform>(Vec2{0.f, 0.5f}, Vec2{0, 0}, Vec2{0, barSize.y}, Vec2{0.f, 0.5f});
    auto* fillSprite = fill->addComponent<Sprite>(eShape::RoundedRect, Vec2{0, barSize.y}, Color::rgb(0x3DD68C), barSize.y * 0.5f);
    auto* slider = bar->addComponent<engine::Slider>();
    slider->fillRect = fillRect;
    slider->width = barSize.x;
    // The fill's picture follows its rectangle.
    struct FillFollower : engine::Component {
        engine::Ref<engine::RectTransform> rect;
        engine::Ref<Sprite> sprite;
        // The sprite keeps a size of its own, so it is copied anew each time; if either reference
        // is gone, the copy is skipped.
        void lateUpdate() override {
            if (auto* r = rect.get())
                if (auto* s = sprite.get()) s->size = r->sizeDelta();
        }
    };
    auto* follower = fill->addComponent<FillFollower>();
    follower->rect = fillRect;
    follower->sprite = fillSprite;
    // Set only after fillRect and width, so the slider has both when it takes its first value.
    slider->setValue(0);

    auto* loader = i_Scene.createObject("Loader")->addComponent<VarnokSDKSlim::Loader>();
    loader->SceneName = k_MainLevelName;
    loader->Slider = slider;
    i_Scene.endLoad();
    return loader;
}

// The scene is taken from i_Managers, which must therefore be a live object; loading is not begun
// or ended here, unlike in BuildLoadingScreen.
VarnokSDKSlim::SplashScreenManager* BuildSplashScreen(engine::GameObject* i_Managers) {
    engine::Scene& scene = i_Managers->scene();
    engine::GameObject* host = scene.createObject("SplashScreenManager", i_Managers);
    engine::GameObject* canvasObject = scene.createObject("SplashCanvas", host);
    canvasObject->addComponent<engine::Canvas>(k_Reference, 0.5f)->sortingOrder = 100;
    engine::GameObject* background = fullScreen(canvasObject, "SplashBackground");
    auto* backSprite = background->addComponent<Sprite>(eShape::RoundedRect, Vec2{1, 1}, k_Night);
    // The background fills the canvas and takes the pointer hits itself.
    backSprite->raycastTarget = true;
    engine::GameObject* logo = uiObject(canvasObject, "SplashLogo", {0.5f, 0.5f}, {0, 0}, {520, 520});
    logo->addComponent<Sprite>(eShape::RoundedRect, Vec2{520, 520}, Color::rgb(0xFF4F79), 120.f);
    uiText(logo, "Mark", {0, 0}, 200.f, Color::white(), "M");
    auto* splash = host->addComponent<VarnokSDKSlim::SplashScreenManager>();
    splash->ShowSplash = false;
    return splash;
}

}  // namespace VN::Game::Level
