/*
 * Keeps one decoder factory for the process in a function-local static, built on first use, and
 * has create() call it for each new decoder.
 */
#include "engine/services/VideoPlayer.h"

namespace engine {

namespace {
VideoPlayback::Factory& factory() {
    static VideoPlayback::Factory s_Factory;
    return s_Factory;
}
}  // namespace

void VideoPlayback::setFactory(Factory i_Factory) { factory() = std::move(i_Factory); }

std::unique_ptr<VideoDecoder> VideoPlayback::create() {
    if (!factory()) return nullptr;
    return factory()();
}

}  // namespace engine
