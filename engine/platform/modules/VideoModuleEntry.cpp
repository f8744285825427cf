// The entry point of libmerge_video.so.
#include "engine/platform/video/Mp4VideoDecoder.h"
#include "engine/platform/modules/ModuleEntries.h"

extern "C" engine::VideoDecoder* merge_video_create_decoder(int i_Threaded) {
    return new engine::Mp4VideoDecoder(i_Threaded != 0);
}
