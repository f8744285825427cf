#pragma once
// The claw machine's part of the QA trace.
#include "engine/core/Event.h"

namespace VN::Game::Level {

class Trace;
void ConnectGochaTrace(Trace& io_Trace, engine::ConnectionList& io_Connections);

}  // namespace VN::Game::Level
