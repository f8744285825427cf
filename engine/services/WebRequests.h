#pragma once
// Web requests for the game: HTTPS only, certificate and host name always verified, a time-out
// and a cap on the answer's size per request.
//
// Requests never block: send() queues the request and returns at once; poll(), called once per
// frame on the main thread, moves the transfers on and runs the callbacks of the finished ones
// there. A callback never runs inside send(), so it may send again freely.
//
// The desktop backend (libcurl) is in WebRequestsCurl.cpp; a browser backend implements the same
// interface in a file of its own.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

struct WebRequest {
    enum class eMethod { Get, Post };
    eMethod method = eMethod::Get;
    std::string url;                                             // must start with "https://"
    std::vector<std::pair<std::string, std::string>> headers;    // name, value
    std::string body;                                            // sent with Post
    double timeoutSeconds = 10;                                  // whole transfer, wall time
    size_t maxResponseBytes = size_t{1} << 20;                   // a larger answer fails
    std::string caFile;                                          // empty: the system's CA bundle
};

struct WebResponse {
    long code = 0;        // HTTP status; 0 when no answer arrived
    std::string body;     // the answer's body (complete answers only)
    std::string error;    // empty on success; otherwise why it failed (transport or HTTP status)
    bool ok() const { return error.empty(); }
};

using WebCallback = std::function<void(const WebResponse&)>;

class WebRequests {
public:
    virtual ~WebRequests() = default;

    // Queues a request; i_Callback runs later from poll(). A URL that is not https fails (through
    // the callback) before any connection is made. Returns the request's id.
    virtual uint64_t send(WebRequest i_Request, WebCallback i_Callback) = 0;
    // Moves transfers on and runs the callbacks of finished ones; main thread, once per frame.
    virtual void poll() = 0;
    // Requests sent whose callback has not run yet.
    virtual size_t inFlight() const = 0;
    // Drops every request; their callbacks never run.
    virtual void cancelAll() = 0;

    // The process's facility (the platform's backend).
    static WebRequests& instance();
    // Replaces the process's facility (tests; nullptr restores the platform's backend).
    static void setInstance(std::unique_ptr<WebRequests> i_Requests);
    // A new facility of the platform's backend.
    static std::unique_ptr<WebRequests> createPlatform();

    // Why a URL may not be requested ("only https addresses are allowed: ..."), or none.
    static std::optional<std::string> refuseUrl(const std::string& i_Url);
};

}  // namespace engine
