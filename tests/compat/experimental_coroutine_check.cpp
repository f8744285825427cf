// Routines built on <experimental/coroutine>: start at once, resume by frame and by game time.
#include <cstdio>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
using namespace engine;
struct O : Component {};
Routine r(int& n) { ++n; co_await NextFrame{}; ++n; co_await Seconds{0.2f}; ++n; }
int main() {
    Scene s; int n = 0;
    O* o = s.createObject("o")->addComponent<O>();
    o->startRoutine(r(n));
    for (int i = 0; i < 20; ++i) s.frame(0.05);
    std::printf("routine steps run: %d of 3\n", n);
    return n == 3 ? 0 : 1;
}
