#pragma once
// The entry points of the game's loadable modules: the file names and the C functions each
// exports. A module and the executable that loads it are built together from one tree, so the
// objects they hand over are plain C++ objects of the engine's interfaces.

namespace engine {
class WebRequests;
class VideoDecoder;
}  // namespace engine

// libmerge_web.so: the web-request backend on libcurl.
#define MERGE_WEB_MODULE "libmerge_web.so"
#define MERGE_WEB_ENTRY "merge_web_create_requests"
extern "C" engine::WebRequests* merge_web_create_requests();

// libmerge_video.so: the video decoder (our MP4 reader, OpenH264 and FFmpeg's scaler).
#define MERGE_VIDEO_MODULE "libmerge_video.so"
#define MERGE_VIDEO_ENTRY "merge_video_create_decoder"
extern "C" engine::VideoDecoder* merge_video_create_decoder(int i_Threaded);
