#pragma once
// Routes pointer events to UI and world objects, and keeps raw pointer and key state for game
// code. Events are queued by the platform loop and dispatched in the scene's Input phase.
//
// A hit is the top-most raycast target under the pointer: canvases from the highest
// sortingOrder down (last-painted element first), then world drawables through the main camera.
// Inactive objects, disabled drawables and subtrees whose Group blocks no raycasts are skipped.
// Each event goes to the nearest object, from the hit upward, that has an enabled component
// implementing the matching handler interface. A target without any handler still stops the hit.
//
// Touch areas: with a minimum touch size, every pressable control on a canvas is pressed through a
// rectangle at least that large around its picture, cut halfway where two would meet, so a finger
// that lands just beside a small button still presses it and never presses its neighbour. A
// control that lies wholly on another pressable picture (a screen-wide tap surface) takes its
// margin out of that picture. Presses and releases use touch areas; hover uses pictures only.
#include <memory>
#include <span>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/display/DrawList.h"
#include "engine/platform/Platform.h"

namespace engine {

struct PointerEventData {
    int pointerId = 0;
    Vec2 position;
    Vec2 pressPosition;
    // Movement since the previous event of this pointer, pixels.
    Vec2 delta;
    // The object that was hit (not necessarily the handler).
    GameObject* hit = nullptr;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void onPointerDown(const PointerEventData& i_Event) = 0;
};
// Sent to the object that took the down, wherever the pointer is released.
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void onPointerUp(const PointerEventData& i_Event) = 0;
};
// Sent when the pointer is released over the object that took the down, unless a drag began.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void onPointerClick(const PointerEventData& i_Event) = 0;
};
// Dragging starts once the pointer moved dragThreshold pixels from where it went down.
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void onBeginDrag(const PointerEventData&) {}
    virtual void onDrag(const PointerEventData& i_Event) = 0;
    virtual void onEndDrag(const PointerEventData&) {}
};
// The pointer came over / left the object (a mouse at any time, a finger while it is down).
class IPointerHoverHandler {
public:
    virtual ~IPointerHoverHandler() = default;
    virtual void onPointerEnter(const PointerEventData& i_Event) = 0;
    virtual void onPointerExit(const PointerEventData& i_Event) = 0;
};

// The mouse wheel turned over the object: i_Notches positive when turned away from the user.
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void onScroll(const PointerEventData& i_Event, float i_Notches) = 0;
};

class PointerInput {
public:
    // Registers the Input phase handler. The most recently constructed live one is current().
    explicit PointerInput(Scene& i_Scene);
    ~PointerInput();
    PointerInput(const PointerInput&) = delete;
    PointerInput& operator=(const PointerInput&) = delete;

    static PointerInput* current() { return s_Current; }

    // Queues platform events: pointers, keys and resizes (which update Screen); others are ignored.
    void push(const InputEvent& i_Event);
    void push(std::span<const InputEvent> i_Events);
    // Handles every queued event now (the Input phase calls this).
    void dispatch();

    // Top-most raycast target under a pixel; o_OverUi tells whether it lies on a canvas.
    GameObject* raycast(Vec2 i_Pixel, bool* o_OverUi = nullptr);
    // What a press at a pixel goes to: raycast(), then, with a minimum touch size, the control
    // whose touch area holds the pixel when it lies above what was hit (see touchAreas()).
    GameObject* pressTarget(Vec2 i_Pixel, bool* o_OverUi = nullptr);

    // A pressable control as a finger meets it, in pixels.
    struct TouchArea {
        GameObject* object = nullptr;  // the object whose handler takes the press
        Rect picture;                  // around every drawable that presses it
        Rect touch;                    // the picture grown to the minimum touch size, cut at neighbours
    };
    // Every canvas control a press can reach now (nothing else covers its picture's middle), in
    // paint order, bottom first. Touch areas of two controls never overlap unless their pictures
    // do or one lies wholly on the other. The objects are valid until the scene next changes.
    std::vector<TouchArea> touchAreas();
    // The smallest touch area, pixels; 0 (the default) presses pictures only. A front end sets it
    // from the screen's density (the web page: 44 CSS pixels).
    float minimumTouchSize = 0.f;
    // Pointer moves (hover) test against what the display drew the frame before, or against
    // this frame's list of an earlier event, while no part of the scene was made, switched or
    // destroyed since; presses and releases always look at the scene as it is. Not owned.
    void shareDrawnList(const DrawList* i_Drawn) { m_Drawn = i_Drawn; }
    // For a caller that, between two frames, changes nothing of the scene and only asks (a bot
    // that looks before it acts): ray casts between the same two frames then share one list.
    // Off by default: a caller that moves or switches objects between frames sees them at once.
    void reuseBetweenFrames(bool i_Reuse) { m_ReuseBetweenFrames = i_Reuse; }

    float dragThreshold = 10.f;

    // Raw state. A pointer id of -1 asks about any pointer.
    bool isPressed(int i_PointerId = -1) const;
    // Went down / came up during the frame's dispatch.
    bool wasPressedThisFrame(int i_PointerId = -1) const;
    bool wasReleasedThisFrame(int i_PointerId = -1) const;
    // Position of the pointer that moved last, pixels.
    Vec2 position() const { return m_LastPosition; }
    Vec2 position(int i_PointerId) const;
    // Whether the pointer's last event was over a canvas target (game code ignores such presses).
    bool isOverUi(int i_PointerId = 0) const;
    // Keys pressed this frame, in order (see k_Key* in Platform.h).
    const std::vector<int>& keys() const { return m_Keys; }
    bool keyPressed(int i_Key) const;
    // Keys down now (pressed and not yet let go).
    bool keyHeld(int i_Key) const;
    // Text typed, pasted or being composed this frame, in order (TextInput / TextEditing events).
    const std::vector<InputEvent>& textEvents() const { return m_Text; }

private:
    struct Pointer {
        int id = 0;
        bool pressed = false;
        bool pressedThisFrame = false;
        bool releasedThisFrame = false;
        bool dragging = false;
        bool overUi = false;
        Vec2 position;
        Vec2 pressPosition;
        Ref<GameObject> press;
        Ref<GameObject> drag;
        Ref<GameObject> hover;
    };
    Pointer& pointer(int i_Id);
    const Pointer* findPointer(int i_Id) const;
    void handle(const InputEvent& i_Event);
    void updateHover(Pointer& io_Pointer, GameObject* i_Hit, const PointerEventData& i_Data);
    void release(Pointer& io_Pointer, GameObject* i_Hit, const PointerEventData& i_Data, bool i_AllowClick);

    static inline PointerInput* s_Current = nullptr;
    Scene& m_Scene;
    PointerInput* m_Previous = nullptr;
    std::vector<InputEvent> m_Queue;
    std::vector<InputEvent> m_Handling;
    std::vector<Pointer> m_Pointers;
    std::vector<int> m_Keys;
    std::vector<int> m_HeldKeys;
    std::vector<InputEvent> m_Text;
    Vec2 m_LastPosition;
    GameObject* raycastIn(const DrawList& i_List, Vec2 i_Pixel, bool* o_OverUi) const;
    // raycastIn() that also tells the hit's place in paint order (layer -1: the world or nothing).
    GameObject* hitIn(const DrawList& i_List, Vec2 i_Pixel, bool* o_OverUi, int* o_Layer, int* o_Item) const;
    // A drawable's place in paint order: canvas layer (-1: the world or nothing), then item.
    struct PaintOrder {
        int layer = -1;
        int item = -1;
        bool operator<(const PaintOrder& o) const { return layer != o.layer ? layer < o.layer : item < o.item; }
    };
    std::vector<TouchArea> touchAreasIn(const DrawList& i_List, std::vector<PaintOrder>* o_Orders = nullptr) const;
    DrawList m_List;
    bool m_ReuseBetweenFrames = false;
    bool m_ListBetweenFrames = false;  // m_List was built while no frame ran
    const DrawList* m_Drawn = nullptr;
    std::shared_ptr<PointerInput*> m_Alive;
};

}  // namespace engine
