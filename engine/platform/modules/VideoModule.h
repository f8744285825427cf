#pragma once
// The desktop's video decoder, loaded from its module when a prepared clip is first moved on.
#include "engine/services/VideoPlayer.h"

namespace engine {

// A factory for VideoPlayback::setFactory. Without the module every clip fails to open (and the
// log says why once), as a clip that cannot be read does.
VideoPlayback::Factory VideoModuleFactory(bool i_Threaded);

}  // namespace engine
