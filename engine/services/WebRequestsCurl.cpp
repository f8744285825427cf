// The desktop backend of WebRequests: one libcurl multi handle, moved on by poll(). It is built
// into libmerge_web.so, which the game loads on its first request.
#include <curl/curl.h>

#include <deque>
#include <map>

#include "engine/core/Log.h"
#include "engine/services/WebRequests.h"

namespace engine {

namespace {

// The constructor below keeps one of these in a function-local static, so curl_global_init runs
// once and before the first multi handle is made.
class CurlGlobal {
public:
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

// An accepted request becomes a Transfer in m_Transfers, keyed by its easy handle; one that cannot
// start waits in m_Refused. Both are answered from poll(). There is no locking, so calls must not
// overlap between threads.
class CurlWebRequests final : public WebRequests {
public:
    CurlWebRequests() {
        static CurlGlobal s_Global;
        m_Multi = curl_multi_init();
    }
    ~CurlWebRequests() override {
        // The easy handles must leave the multi handle before it is cleaned up; their callbacks
        // are dropped unrun.
        cancelAll();
        if (m_Multi) curl_multi_cleanup(m_Multi);
    }

    uint64_t send(WebRequest i_Request, WebCallback i_Callback) override {
        // Ids start at 1, and a refused request uses one up as well.
        const uint64_t id = ++m_NextId;
        if (auto refusal = refuseUrl(i_Request.url)) {
            m_Refused.push_back({id, std::move(i_Callback), *refusal});
            return id;
        }
        // On the heap the Transfer keeps its address when its pointer moves into the map.
        // configure() gives curl pointers to it and to its body and error buffer, so it must not
        // move.
        auto transfer = std::make_unique<Transfer>();
        transfer->id = id;
        transfer->request = std::move(i_Request);
        transfer->callback = std::move(i_Callback);
        CURL* easy = curl_easy_init();
        if (!easy || !m_Multi) {
            if (easy) curl_easy_cleanup(easy);
            m_Refused.push_back({id, std::move(transfer->callback), "the web request facility could not start"});
            return id;
        }
        transfer->easy = easy;
        configure(*transfer);
        if (curl_multi_add_handle(m_Multi, easy) != CURLM_OK) {
            // The callback moves to the refusal first, because the Transfer is destroyed on
            // return.
            m_Refused.push_back({id, std::move(transfer->callback), "the request could not be queued"});
            cleanup(*transfer);
            return id;
        }
        m_Transfers.emplace(easy, std::move(transfer));
        return id;
    }

    void poll() override {
        // Refusals first, in the order they were asked.
        std::deque<Refused> refused;
        // Swapping empties the queue before callbacks run, so a refused send() from inside one
        // waits for the next poll() and does not disturb this loop.
        refused.swap(m_Refused);
        for (auto& r : refused) {
            WebResponse response;
            response.error = r.error;
            if (r.callback) r.callback(response);
        }
        if (m_Transfers.empty()) return;
        int running = 0;
        // Does what can be done now without waiting; writeCallback and headerCallback run inside
        // this call.
        curl_multi_perform(m_Multi, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(m_Multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            auto it = m_Transfers.find(message->easy_handle);
            if (it == m_Transfers.end()) continue;
            // The transfer leaves the map before its callback runs, so that callback may call
            // send() or cancelAll() without touching it, and inFlight() no longer counts it.
            std::unique_ptr<Transfer> transfer = std::move(it->second);
            m_Transfers.erase(it);
            // The result must be read before cleanup(), since removing the easy handle invalidates
            // the message.
            WebResponse response = finish(*transfer, message->data.result);
            cleanup(*transfer);
            if (transfer->callback) transfer->callback(response);
        }
    }

    size_t inFlight() const override { return m_Transfers.size() + m_Refused.size(); }

    void cancelAll() override {
        m_Refused.clear();
        for (auto& [easy, transfer] : m_Transfers) cleanup(*transfer);
        m_Transfers.clear();
    }

private:
    struct Transfer {
        uint64_t id = 0;
        WebRequest request;
        WebCallback callback;
        CURL* easy = nullptr;
        curl_slist* headers = nullptr;
        std::string body;
        bool tooLarge = false;
        size_t headerBytes = 0;
        bool headersTooLarge = false;
        // Filled by curl with the detail of a failure; stays empty when curl has none to give.
        char error[CURL_ERROR_SIZE] = {};
    };
    struct Refused {
        uint64_t id;
        WebCallback callback;
        std::string error;
    };

    static size_t writeCallback(char* i_Data, size_t i_Size, size_t i_Count, void* i_User) {
        auto* t = static_cast<Transfer*>(i_User);
        const size_t bytes = i_Size * i_Count;
        // The check precedes the append, so the stored body never passes the limit. With a limit
        // of 1000 and 900 bytes held, a block of 200 is turned away whole. Returning 0 makes curl
        // abort, and tooLarge keeps the reason for finish().
        if (t->body.size() + bytes > t->request.maxResponseBytes) {
            t->tooLarge = true;
            return 0;
        }
        t->body.append(i_Data, bytes);
        return bytes;
    }

    // Headers beyond this end the transfer with a message that says so (curl itself would stop
    // at its own limit and report "Out of memory").
    static constexpr size_t k_MaxHeaderBytes = 64 * 1024;

    static size_t headerCallback(char*, size_t i_Size, size_t i_Count, void* i_User) {
        auto* t = static_cast<Transfer*>(i_User);
        const size_t bytes = i_Size * i_Count;
        // Only the size is counted; the header text is not kept.
        t->headerBytes += bytes;
        if (t->headerBytes > k_MaxHeaderBytes) {
            t->headersTooLarge = true;
            return 0;
        }
        return bytes;
    }

    void configure(Transfer& t) {
        CURL* e = t.easy;
        curl_easy_setopt(e, CURLOPT_URL, t.request.url.c_str());
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "https");
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "https");
        // Redirects are not followed, so a 301 reaches finish() as a plain status and is reported
        // as an error.
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        // 2 asks curl to match the certificate's name against the host.
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!t.request.caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, t.request.caFile.c_str());
        // Keeps curl from using signals for its time-outs, which would affect the whole process.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        // curl takes 0 as "no limit", so a zero or negative time becomes 1 ms; 2.5 seconds becomes
        // 2500.
        const long timeoutMs = t.request.timeoutSeconds > 0 ? static_cast<long>(t.request.timeoutSeconds * 1000) : 1;
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, timeoutMs);
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
        // Lets curl fail early when the server announces too large a size; writeCallback covers
        // answers that come without one.
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.request.maxResponseBytes));
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &CurlWebRequests::writeCallback);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &CurlWebRequests::headerCallback);
        curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.error);
        // curl_slist_append copies the text, so the temporary string may go at once.
        for (const auto& [name, value] : t.request.headers) t.headers = curl_slist_append(t.headers, (name + ": " + value).c_str());
        if (t.request.method == WebRequest::eMethod::Post) {
            curl_easy_setopt(e, CURLOPT_POST, 1L);
            // An explicit size lets the body hold zero bytes. curl does not copy the body given
            // below, so it must stay unchanged in the Transfer until cleanup().
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.request.body.size()));
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.request.body.c_str());
            // No "Expect: 100-continue" wait on larger bodies.
            t.headers = curl_slist_append(t.headers, "Expect:");
        } else {
            curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
        }
        if (t.headers) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
    }

    static WebResponse finish(Transfer& t, CURLcode i_Result) {
        WebResponse response;
        // Stored even when the request fails, so a 404 gives code 404, an error text and an empty
        // body.
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &response.code);
        // The size flags come first because a callback's abort also shows up as a general curl
        // error, which would hide the real reason.
        if (t.headersTooLarge || (i_Result == CURLE_OUT_OF_MEMORY && t.headerBytes > 0)) {
            response.error = "the answer's headers are larger than " + std::to_string(k_MaxHeaderBytes) + " bytes";
        } else if (t.tooLarge || i_Result == CURLE_FILESIZE_EXCEEDED) {
            response.error = "the answer is larger than " + std::to_string(t.request.maxResponseBytes) + " bytes";
        } else if (i_Result != CURLE_OK) {
            response.error = t.error[0] ? std::string(t.error) : std::string(curl_easy_strerror(i_Result));
        } else if (response.code < 200 || response.code >= 300) {
            response.error = "HTTP status " + std::to_string(response.code);
        } else {
            response.body = std::move(t.body);
        }
        return response;
    }

    // The easy handle goes before the header list, which it still refers to. Both pointers are
    // then nulled, so a second call does nothing.
    void cleanup(Transfer& t) {
        if (t.easy) {
            curl_multi_remove_handle(m_Multi, t.easy);
            curl_easy_cleanup(t.easy);
            t.easy = nullptr;
        }
        if (t.headers) curl_slist_free_all(t.headers);
        t.headers = nullptr;
    }

    CURLM* m_Multi = nullptr;
    uint64_t m_NextId = 0;
    std::map<CURL*, std::unique_ptr<Transfer>> m_Transfers;
    std::deque<Refused> m_Refused;
};

}  // namespace

// Made through the entry point of the web module (engine/platform/modules).
std::unique_ptr<WebRequests> CreateCurlWebRequests() { return std::make_unique<CurlWebRequests>(); }

}  // namespace engine
