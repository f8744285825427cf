/*
 * Runs web requests through the browser's fetch and hands each result to a C++ callback when
 * poll() is called. start() files the callback under a new id and launches the JavaScript side,
 * which later calls merge_fetch_done(); that only queues an Answer. poll() then takes the queue
 * and matches answers to callbacks by id. The callback map decides what is delivered: an answer
 * whose id is no longer in it was cancelled and is dropped.
 */
#include "engine/platform/web/WebFetch.h"

#include <emscripten.h>

#include <deque>
#include <map>

#include "engine/services/Json.h"

namespace {

struct Pending {
    engine::web::Fetch::Callback callback;
};

struct Answer {
    int id = 0;
    engine::web::FetchResult result;
};

std::map<int, Pending>& pendingRequests() {
    static std::map<int, Pending> s_Pending;
    return s_Pending;
}

std::deque<Answer>& answers() {
    static std::deque<Answer> s_Answers;
    return s_Answers;
}

int s_NextId = 1;

// clang-format off
EM_JS(void, webFetchStart, (int id, const char* method, const char* url, const char* headersJson, const char* body, int bodyLength, double timeoutMs), {
    const fetches = Module.mergeFetches || (Module.mergeFetches = new Map());
    const controller = new AbortController();
    let timedOut = false;
    const timer = setTimeout(function () { timedOut = true; controller.abort(); }, timeoutMs);
    fetches.set(id, controller);
    const init = { method: UTF8ToString(method), headers: JSON.parse(UTF8ToString(headersJson)), redirect: "error",
                   credentials: "omit", cache: "no-store", signal: controller.signal };
    if (bodyLength > 0) init.body = HEAPU8.slice(body, body + bodyLength);
    const finish = function (status, bytes, error) {
        clearTimeout(timer);
        // A cancelled request has lost its entry already, so the rejection its abort causes ends
        // here and nothing reaches C++.
        if (!fetches.has(id)) return;
        fetches.delete(id);
        const length = bytes ? bytes.length : 0;
        // At least one byte is asked for because malloc(0) may return null, and the C++ side
        // builds a string from this pointer.
        const data = _malloc(Math.max(1, length));
        if (length) HEAPU8.set(bytes, data);
        const errorText = error || "";
        const errorSize = lengthBytesUTF8(errorText) + 1;
        const errorData = _malloc(errorSize);
        stringToUTF8(errorText, errorData, errorSize);
        // Both buffers are copied into the Answer during this call, so they can be freed right
        // after it.
        _merge_fetch_done(id, status, data, length, errorData, timedOut ? 1 : 0);
        _free(data);
        _free(errorData);
    };
    fetch(UTF8ToString(url), init)
        .then(function (response) {
            // The inner promise is returned so that a failure while the body is still arriving
            // lands in the same catch. Statuses such as 404 also come through here, since fetch
            // rejects only when no answer came.
            return response.arrayBuffer().then(function (buffer) { finish(response.status, new Uint8Array(buffer), ""); });
        })
        .catch(function (error) {
            // The browser tells a page little about a failed request: no answer, a refused
            // redirect, a failed certificate check and a CORS refusal all read as a network error.
            finish(0, null, timedOut ? "timed out" : "no answer from the server (" + (error && error.name ? error.name : "network error") + ")");
        });
});
// The entry goes before the abort, so that finish() finds nothing to report.
EM_JS(void, webFetchCancel, (int id), {
    const fetches = Module.mergeFetches;
    if (!fetches || !fetches.has(id)) return;
    const controller = fetches.get(id);
    fetches.delete(id);
    controller.abort();
});
// clang-format on

}  // namespace

// The body is taken by its length, not up to a zero byte, so binary answers survive whole.
extern "C" EMSCRIPTEN_KEEPALIVE void merge_fetch_done(int i_Id, int i_Status, const char* i_Body, int i_Length, const char* i_Error, int i_TimedOut) {
    Answer answer;
    answer.id = i_Id;
    answer.result.status = i_Status;
    answer.result.body.assign(i_Body, static_cast<size_t>(i_Length));
    answer.result.error = i_Error ? i_Error : "";
    answer.result.timedOut = i_TimedOut != 0;
    answers().push_back(std::move(answer));
}

namespace engine::web {

int Fetch::start(const FetchRequest& i_Request, Callback i_Callback) {
    const int id = s_NextId++;
    pendingRequests()[id] = Pending{std::move(i_Callback)};
    if (i_Request.url.rfind("https://", 0) != 0) {
        Answer refused;
        refused.id = id;
        refused.result.error = "refused: only https addresses are fetched";
        answers().push_back(std::move(refused));
        return id;
    }
    nlohmann::json headers = nlohmann::json::object();
    for (const auto& [name, value] : i_Request.headers) headers[name] = value;
    // Zero, a negative value and not-a-number all fall back to 30 seconds; 2.5 becomes 2500 ms.
    const double timeoutMs = i_Request.timeoutSeconds > 0 ? i_Request.timeoutSeconds * 1000.0 : 30000.0;
    // The pointers need to live only for this call: the script copies the strings and slices the
    // body before it returns.
    webFetchStart(id, i_Request.method.c_str(), i_Request.url.c_str(), headers.dump().c_str(), i_Request.body.data(),
                  static_cast<int>(i_Request.body.size()), timeoutMs);
    return id;
}

void Fetch::cancel(int i_Id) {
    // Erasing the callback also silences a request whose answer is already queued.
    pendingRequests().erase(i_Id);
    webFetchCancel(i_Id);
}

void Fetch::poll() {
    // Callbacks may start or cancel requests; only the answers present now are delivered.
    std::deque<Answer> ready;
    ready.swap(answers());
    for (Answer& a : ready) {
        auto it = pendingRequests().find(a.id);
        if (it == pendingRequests().end()) continue;
        // The callback is moved out and its entry erased first, so a callback that cancels its own
        // id does not destroy the function being run.
        Callback callback = std::move(it->second.callback);
        pendingRequests().erase(it);
        if (callback) callback(a.result);
    }
}

size_t Fetch::pending() { return pendingRequests().size(); }

}  // namespace engine::web
