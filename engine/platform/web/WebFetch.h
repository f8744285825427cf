#pragma once
// Web requests in the browser, through its fetch: HTTPS only, redirects refused, certificate
// checks by the browser's own store, a time-out per request. Answers are kept until poll(), which
// runs their callbacks on the main thread between frames, as the desktop's request service does.
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine::web {

struct FetchRequest {
    std::string method = "GET";
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    double timeoutSeconds = 30;
};

struct FetchResult {
    // HTTP status; 0 when no answer came (error then says why).
    int status = 0;
    std::string body;
    std::string error;
    bool timedOut = false;
};

class Fetch {
public:
    using Callback = std::function<void(const FetchResult&)>;
    // Starts a request and returns its id. A refused address (not https) answers with an error
    // at the next poll, never inside this call.
    static int start(const FetchRequest& i_Request, Callback i_Callback);
    // Drops the request's callback; the browser's request is aborted.
    static void cancel(int i_Id);
    // Runs the callbacks of every request answered since the last call.
    static void poll();
    // Requests started and not yet delivered or cancelled.
    static size_t pending();
};

}  // namespace engine::web
