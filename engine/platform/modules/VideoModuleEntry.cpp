// The entry point of libmerge_video.so.
#include "engine/platform/ffmpeg/FfmpegVideoDecoder.h"
#include "engine/platform/modules/ModuleEntries.h"

extern "C" engine::VideoDecoder* merge_video_create_decoder(int i_Threaded) {
    return new engine::FfmpegVideoDecoder(i_Threaded != 0);
}
