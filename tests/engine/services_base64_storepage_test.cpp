/*
 * Checks two guards on outside text: the Base64 decoder, which takes well-formed input up to a
 * size limit, and the store page helper, which builds or opens an address only from parts it
 * accepts. Refusals are part of the contract, so most cases here are bad input.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/services/Base64.h"
#include "engine/services/StorePage.h"

TEST(Base64, DecodesOnlyWellFormedTextWithinItsCap) {
    engine::Log::setEnabled(false);
    struct Case {
        const char* text;
        std::optional<std::string> bytes;
    } cases[] = {
        {"TWFu", "Man"},
        {"TWE=", "Ma"},
        {"TQ==", "M"},
        {"TW\r\nFu TWE=\n", "ManMa"},
        {"", std::nullopt},
        {"TWF", std::nullopt},
        {"TW=u", std::nullopt},
        {"T===", std::nullopt},
        {"TQ==TWFu", std::nullopt},
        {"TWF-", std::nullopt},
        {"<html>", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::decodeBase64(c.text, 100), c.bytes) << c.text;
    // The explicit length keeps the zero byte at the front, which would otherwise end the string
    // at once.
    const std::string binary("\0\xff\x10 zz", 6);
    EXPECT_EQ(engine::decodeBase64(engine::encodeBase64(binary), 100), binary);
    // The cap counts decoded bytes, not characters: six bytes take eight characters and still pass
    // a cap of 6, while seven bytes are refused.
    EXPECT_EQ(engine::decodeBase64(engine::encodeBase64(std::string(7, 'x')), 6), std::nullopt);
    EXPECT_EQ(engine::decodeBase64(engine::encodeBase64(std::string(6, 'x')), 6), std::string(6, 'x'));
}

TEST(StorePage, OnlyApplicationIdsGoIntoAnAddress) {
    engine::Log::setEnabled(false);
    for (const char* good : {"com.varnok.mergeboard", "a.b", "org.example_app.Game2"}) EXPECT_TRUE(engine::StorePage::isValidAppId(good)) << good;
    for (const char* bad : {"", "com", "com.", ".com", "com..x", "1com.x", "com.x&y=1", "com.x/../y", "com. x", "com.é"})
        EXPECT_FALSE(engine::StorePage::isValidAppId(bad)) << bad;
    // The form is valid, so the length of 152 characters is what gets it refused.
    EXPECT_FALSE(engine::StorePage::isValidAppId("a." + std::string(150, 'b')));

    struct Recorder : engine::UrlOpener {
        std::vector<std::string> urls;
        bool openUrl(const std::string& i_Url) override {
            urls.push_back(i_Url);
            return true;
        }
    } recorder;
    // The opener is kept as a plain pointer to a local object, so it is reset to null before that
    // object goes away.
    engine::StorePage::setOpener(&recorder);
    EXPECT_TRUE(engine::StorePage::openAppPage("com.varnok.numbertiles"));
    EXPECT_FALSE(engine::StorePage::openAppPage("com.x&evil=1"));
    EXPECT_FALSE(engine::StorePage::openUrl("http://play.google.com/x"));
    EXPECT_FALSE(engine::StorePage::openUrl("https://example.com/a b"));
    engine::StorePage::setOpener(nullptr);
    // Comparing the whole list also proves that the three refused calls never reached the opener.
    EXPECT_EQ(recorder.urls, std::vector<std::string>{"https://play.google.com/store/apps/details?id=com.varnok.numbertiles"});
    EXPECT_EQ(engine::StorePage::appIdOfUrl("https://play.google.com/store/apps/details?hl=en&id=com.a.b&x=1"), "com.a.b");
    EXPECT_EQ(engine::StorePage::appIdOfUrl("https://play.google.com/store"), "");
}
