#pragma once
// Builders for the screen fit and the backdrop, with their layout for a portrait phone: the board
// is 9.1 world units wide and centred at y = -1.2, and the camera's designed orthographic size
// is 9.6.
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "game/backdrop/CloudPicture.h"
#include "game/data/RangeValues.h"

namespace engine {
class Camera;
class Canvas;
}  // namespace engine

namespace VN::Game::Cameras {

class CameraOrthographicSize;

struct CameraFitLayout {
    // The board's 9.1 units plus a margin on each side.
    float Width = 10.4f;
};

// Adds the camera fit to the camera's object; the camera's current size becomes the designed one.
CameraOrthographicSize* BuildCameraOrthographicSize(engine::Camera* i_Camera, const CameraFitLayout& i_Layout = {});

}  // namespace VN::Game::Cameras

namespace VN::Game::UI {

class DynamicCanvasScaler;

// Aspect ratios, width / height.
struct CanvasScalerLayout {
    float MinAspect = 9.f / 19.5f;  // the tallest phones: match width
    float MaxAspect = 9.f / 16.f;   // the reference shape: even weighting
    float MaxAspectIpad = 3.f / 4.f;  // tablets: match height
};

// Adds the aspect weighting to the canvas's object.
DynamicCanvasScaler* BuildDynamicCanvasScaler(engine::Canvas* i_Canvas, const CanvasScalerLayout& i_Layout = {});

}  // namespace VN::Game::UI

namespace VN::Game::Objects {

class Background;
class Cloud;
class CloudMoving;
class CloudSpawner;

struct BackgroundLayout {
    // Wider than any window the game may be shown in (a 10:1 window at the designed camera), so
    // the picture never ends inside the view: the gradient is vertical, so the width costs nothing.
    float Width = 200.f;
    engine::Color Top = engine::Color::rgb(0x2B2F6B);
    engine::Color Bottom = engine::Color::rgb(0x161833);
    int SortingOrder = -100;
};

// A vertical gradient picture, 10.24 units tall at scale 1, stretched to the camera's height.
// Build it under the camera object so that it follows the camera.
Background* BuildBackground(engine::GameObject* i_Parent, const BackgroundLayout& i_Layout = {});

struct EdgeCloudPlacement {
    bool IsLeft = true;
    float Y = 0.f;
    // Index into DefaultCloudPictures().
    int Picture = 0;
};

struct EdgeCloudsLayout {
    // Edge clouds are drawn larger than the drifting ones; half of each shows.
    float Scale = 1.3f;
    // Clear of the board (its panel spans y -6.05 .. 3.65) above and below, staggered a little
    // between the sides.
    std::vector<EdgeCloudPlacement> Clouds = {
        {true, 5.0f, 2},
        {false, 4.7f, 0},
        {true, -7.6f, 0},
        {false, -7.3f, 1},
    };
};

// One cloud pinned to the left or right screen edge at world height i_Y.
Cloud* BuildEdgeCloud(engine::GameObject* i_Parent, bool i_IsLeft, float i_Y);
Cloud* BuildEdgeCloud(engine::GameObject* i_Parent, bool i_IsLeft, float i_Y, const CloudPicture& i_Picture, float i_Scale);
// Every edge cloud of the layout.
std::vector<Cloud*> BuildEdgeClouds(engine::GameObject* i_Parent, const EdgeCloudsLayout& i_Layout = {});

// The drifting cloud template: an unscaled cloud object with its renderer, no picture yet.
CloudMoving* BuildCloudMoving(engine::GameObject* i_Parent);

struct CloudSpawnerLayout {
    VN::Game::Extensions::RangeValue Velocity{0.25f, 0.5f};
    // The band of sky above the board.
    VN::Game::Extensions::RangeValue PositionY{5.5f, 8.5f};
    VN::Game::Extensions::RangeValue Offset{1.5f, 4.f};
    std::vector<CloudPicture> Sprites = DefaultCloudPictures();
};

// The two drifting streams. The spawner sits at the world origin (the streams are laid out in
// world x about the screen's centre) and builds its clouds when enabled, so the main camera must
// be enabled before it (build the camera first).
CloudSpawner* BuildCloudSpawner(engine::GameObject* i_Parent, const CloudSpawnerLayout& i_Layout = {});

}  // namespace VN::Game::Objects
