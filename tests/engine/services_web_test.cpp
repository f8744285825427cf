// The web-request facility's refusals: they come through poll(), never inside send(), and no
// connection is made for them.
#include <gtest/gtest.h>

#include <unistd.h>

#include "engine/services/WebRequests.h"

TEST(WebRequests, RefusesEveryAddressThatIsNotHttps) {
    auto requests = engine::WebRequests::createPlatform();
    // Besides other schemes, the list has https addresses that are malformed: a single slash, a
    // space in the host, and no host at all.
    const char* refused[] = {"http://127.0.0.1:1/x", "ftp://example.com/", "file:///etc/passwd", "HTTPS:/x", "https://a b", "", "https://"};
    int calls = 0;
    for (const char* url : refused) {
        engine::WebRequest r;
        r.url = url;
        // url is captured by value because the loop variable is gone when poll() runs the
        // callback; calls outlives it.
        requests->send(r, [&, url](const engine::WebResponse& i_Response) {
            ++calls;
            EXPECT_FALSE(i_Response.ok()) << url;
            EXPECT_EQ(i_Response.code, 0) << url;
            EXPECT_FALSE(i_Response.error.empty()) << url;
        });
    }
    EXPECT_EQ(calls, 0);
    // A refused request stays in flight until its callback has been delivered, and a single poll()
    // delivers them all.
    EXPECT_EQ(requests->inFlight(), std::size(refused));
    requests->poll();
    EXPECT_EQ(calls, static_cast<int>(std::size(refused)));
    EXPECT_EQ(requests->inFlight(), 0u);
    // The scheme is compared without regard to case, so this address is not refused.
    EXPECT_FALSE(engine::WebRequests::refuseUrl("HTTPS://Example.com/path"));
}

TEST(WebRequests, ConnectionErrorsAndCancelsArriveOnPoll) {
    auto requests = engine::WebRequests::createPlatform();
    engine::WebRequest r;
    r.url = "https://127.0.0.1:1/";
    r.timeoutSeconds = 2;
    bool called = false;
    requests->send(r, [&](const engine::WebResponse& i_Response) {
        called = true;
        EXPECT_FALSE(i_Response.ok());
    });
    // Polls without sleeping first, then with 1 ms pauses for about two seconds at least.
    for (int i = 0; i < 200 && !called; ++i) requests->poll();
    // A refused connection on loopback may take a few polls, never a blocking wait.
    for (int i = 0; i < 2000 && !called; ++i) {
        requests->poll();
        usleep(1000);
    }
    EXPECT_TRUE(called);

    bool cancelled = true;
    requests->send(r, [&](const engine::WebResponse&) { cancelled = false; });
    requests->cancelAll();
    // Gives a cancelled request the chance to call back; the flag staying true shows that it did
    // not.
    requests->poll();
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(requests->inFlight(), 0u);
}
