/*
 * Assembles the objects and components of the backdrop and screen fit, copying layout values into
 * public fields and keeping no state here. The camera and canvas builders attach to an object that
 * already exists and return null with a warning when it is missing. The others create a new
 * object, with or without a parent, and hand back the component that keeps it up to date. Sizes
 * and positions that depend on the camera are left to those components.
 */
#include "game/backdrop/Backdrop.h"

#include "engine/core/Log.h"
#include "engine/display/Camera.h"
#include "engine/display/Sprite.h"
#include "engine/ui/Canvas.h"
#include "game/backdrop/Background.h"
#include "game/backdrop/CameraOrthographicSize.h"
#include "game/backdrop/Cloud.h"
#include "game/backdrop/CloudMoving.h"
#include "game/backdrop/CloudSpawner.h"
#include "game/backdrop/DynamicCanvasScaler.h"

namespace VN::Game::Cameras {

CameraOrthographicSize* BuildCameraOrthographicSize(engine::Camera* i_Camera, const CameraFitLayout& i_Layout) {
    if (!i_Camera) {
        engine::Log::warn("BuildCameraOrthographicSize: no camera, nothing built");
        return nullptr;
    }
    auto* fit = i_Camera->gameObject().addComponent<CameraOrthographicSize>();
    fit->m_Camera = i_Camera;
    // Replaces the component's own default of 10 before its update reads it.
    fit->m_Width = i_Layout.Width;
    return fit;
}

}  // namespace VN::Game::Cameras

namespace VN::Game::UI {

DynamicCanvasScaler* BuildDynamicCanvasScaler(engine::Canvas* i_Canvas, const CanvasScalerLayout& i_Layout) {
    if (!i_Canvas) {
        engine::Log::warn("BuildDynamicCanvasScaler: no canvas, nothing built");
        return nullptr;
    }
    auto* scaler = i_Canvas->gameObject().addComponent<DynamicCanvasScaler>();
    scaler->m_CanvasScaler = i_Canvas;
    scaler->m_MinAspect = i_Layout.MinAspect;
    scaler->m_MaxAspect = i_Layout.MaxAspect;
    scaler->m_MaxAspectIpad = i_Layout.MaxAspectIpad;
    return scaler;
}

}  // namespace VN::Game::UI

namespace VN::Game::Objects {

using engine::GameObject;

namespace {

// A parent decides the scene, so a child never lands in a different one; without a parent the
// current scene is used.
GameObject* createObject(const char* i_Name, GameObject* i_Parent) {
    engine::Scene& scene = i_Parent ? i_Parent->scene() : engine::Scene::current();
    return scene.createObject(i_Name, i_Parent);
}

}  // namespace

Background* BuildBackground(GameObject* i_Parent, const BackgroundLayout& i_Layout) {
    GameObject* object = createObject("Background", i_Parent);
    // The height has to be k_PictureHeight because Background::ScaleFor divides by it; any other
    // value would leave the picture too short or too tall for the view.
    auto* picture = object->addComponent<engine::Sprite>(engine::eShape::GradientRect,
                                                         engine::Vec2{i_Layout.Width, Background::k_PictureHeight}, i_Layout.Top);
    picture->gradientBottom = i_Layout.Bottom;
    picture->sortingOrder = i_Layout.SortingOrder;
    return object->addComponent<Background>();
}

Cloud* BuildEdgeCloud(GameObject* i_Parent, bool i_IsLeft, float i_Y) {
    const EdgeCloudsLayout layout;
    return BuildEdgeCloud(i_Parent, i_IsLeft, i_Y, DefaultCloudPictures().front(), layout.Scale);
}

Cloud* BuildEdgeCloud(GameObject* i_Parent, bool i_IsLeft, float i_Y, const CloudPicture& i_Picture, float i_Scale) {
    GameObject* object = createObject(i_IsLeft ? "CloudLeft" : "CloudRight", i_Parent);
    // The x of 0 is only a placeholder: Cloud::UpdatePosition later moves the cloud to its edge
    // and keeps the y set here.
    object->transform().setPosition({0.f, i_Y, 0.f});
    object->transform().setLocalScale(i_Scale);
    i_Picture.Build(object);
    auto* cloud = object->addComponent<Cloud>();
    cloud->m_IsLeft = i_IsLeft;
    return cloud;
}

std::vector<Cloud*> BuildEdgeClouds(GameObject* i_Parent, const EdgeCloudsLayout& i_Layout) {
    const std::vector<CloudPicture> pictures = DefaultCloudPictures();
    std::vector<Cloud*> clouds;
    for (const EdgeCloudPlacement& place : i_Layout.Clouds) {
        // Guards the vector access below. With three pictures, an index of 3 or -1 logs a warning
        // and falls back to picture 0, so a bad layout entry still yields a cloud.
        const bool known = place.Picture >= 0 && place.Picture < static_cast<int>(pictures.size());
        if (!known) engine::Log::warn("BuildEdgeClouds: no cloud picture " + std::to_string(place.Picture) + ", using the first");
        clouds.push_back(BuildEdgeCloud(i_Parent, place.IsLeft, place.Y, pictures[known ? place.Picture : 0], i_Layout.Scale));
    }
    return clouds;
}

// The renderer starts with an empty picture of width 0, so LeftSide and RightSide both equal the
// object's x until SetPicture is called.
CloudMoving* BuildCloudMoving(GameObject* i_Parent) {
    GameObject* object = createObject("CloudMoving", i_Parent);
    auto* moving = object->addComponent<CloudMoving>();
    moving->m_SpriteRenderer = object->addComponent<CloudRenderer>();
    return moving;
}

CloudSpawner* BuildCloudSpawner(GameObject* i_Parent, const CloudSpawnerLayout& i_Layout) {
    GameObject* object = createObject("CloudSpawner", i_Parent);
    object->transform().setPosition({0.f, 0.f, 0.f});
    // Inactive while it is filled in: enabling builds the streams from these values.
    object->setActive(false);
    auto* spawner = object->addComponent<CloudSpawner>();
    spawner->m_Sprites = i_Layout.Sprites;
    spawner->m_Velocity = i_Layout.Velocity;
    spawner->m_PositionY = i_Layout.PositionY;
    spawner->m_Offset = i_Layout.Offset;
    // The template is this function rather than a finished cloud, and like the fields above it
    // must be in place before the object is activated.
    spawner->m_TemplatesData.CloudMoving = BuildCloudMoving;
    object->setActive(true);
    return spawner;
}

}  // namespace VN::Game::Objects
