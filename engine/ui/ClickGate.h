#pragma once
// A component that may refuse the clicks of the buttons on its object and below it, e.g. a panel
// that takes one answer only. Gates are asked from the button upward before the click is raised.
namespace engine {

class Button;

class IClickGate {
public:
    virtual ~IClickGate() = default;
    // Asked before i_Button raises its click; false swallows the click.
    virtual bool admitClick(Button& i_Button) = 0;
    // Called once the admitted click's listeners have run (the gate may be gone by then: not called).
    virtual void clickDelivered(Button&) {}
};

}  // namespace engine
