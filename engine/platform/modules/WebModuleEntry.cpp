// The entry point of libmerge_web.so.
#include "engine/platform/modules/ModuleEntries.h"
#include "engine/services/WebRequests.h"

namespace engine {
std::unique_ptr<WebRequests> CreateCurlWebRequests();
}

// Ownership passes to the caller: ModuleWebRequests::load() puts the raw pointer into its own
// unique_ptr.
extern "C" engine::WebRequests* merge_web_create_requests() { return engine::CreateCurlWebRequests().release(); }
