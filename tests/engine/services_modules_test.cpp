// The loadable modules of the desktop build and the digest that replaced a library.
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/modules/LoadableModule.h"
#include "engine/platform/modules/ModuleEntries.h"
#include "engine/platform/modules/VideoModule.h"
#include "engine/services/Md5.h"

// Asks for entry points by module file and name. Each call hands back a reason on failure, and the
// flag tells whether this is the first time that a module failed to load, so a caller can report
// it once.
TEST(LoadableModule, BothModulesLoadFromBesideTheProgramAndAMissingOneSaysWhich) {
    std::string why;
    bool first = false;
    EXPECT_NE(engine::LoadableModule::entry(MERGE_WEB_MODULE, MERGE_WEB_ENTRY, why, first), nullptr) << why;
    EXPECT_NE(engine::LoadableModule::entry(MERGE_VIDEO_MODULE, MERGE_VIDEO_ENTRY, why, first), nullptr) << why;
    // The module itself loads and just lacks this entry, so the flag stays false although the call
    // fails.
    EXPECT_EQ(engine::LoadableModule::entry(MERGE_WEB_MODULE, "no_such_entry", why, first), nullptr);
    EXPECT_FALSE(first);
    EXPECT_NE(why.find("no_such_entry"), std::string::npos) << why;

    // Emptied so that the reason found below must come from this call.
    why.clear();
    EXPECT_EQ(engine::LoadableModule::entry("libmerge_missing.so", "anything", why, first), nullptr);
    EXPECT_TRUE(first);
    EXPECT_NE(why.find("libmerge_missing.so"), std::string::npos) << why;
    // Asked again, it answers from memory with the same reason.
    std::string again;
    EXPECT_EQ(engine::LoadableModule::entry("libmerge_missing.so", "anything", again, first), nullptr);
    EXPECT_FALSE(first);
    EXPECT_EQ(again, why);
}

TEST(LoadableModule, TheVideoFactoryMakesADecoderThatFailsOnAFileThatIsNoClip) {
    // The factory returns a function, which is called at once to make the decoder.
    auto decoder = engine::VideoModuleFactory(false)();
    ASSERT_NE(decoder, nullptr);
    decoder->open("/nonexistent/clip.mp4");
    // Nothing is loaded until the clip is first moved on.
    EXPECT_EQ(decoder->state(), engine::VideoDecoder::eState::Opening);
    engine::Image frame;
    // The failure shows only as the decoder is advanced. Five steps are the limit, so one that
    // stays in Opening fails the check below instead of looping forever.
    for (int i = 0; i < 5 && decoder->state() == engine::VideoDecoder::eState::Opening; ++i) decoder->advance(0.1, frame);
    EXPECT_EQ(decoder->state(), engine::VideoDecoder::eState::Failed);
}

TEST(Md5, MatchesTheReferenceDigestsAcrossBlockEdges) {
    // MD5 works on blocks of 64 bytes and adds one marker byte and an 8-byte length. 55 bytes just
    // fill one block (55 + 1 + 8), 56 spill into a second, and 64 leave a block of padding alone,
    // which is where mistakes in the padding would show.
    const std::pair<std::string, const char*> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890", "57edf4a22be3c955ac49da2e2107b67a"},
        {std::string(55, 'x'), "04364420e25c512fd958a70738aa8f72"},
        {std::string(56, 'x'), "668a72d5ba17f08e62dabcafad6db14b"},
        {std::string(64, 'x'), "c1bb4f81d892b2d57947682aeb252456"},
        {std::string(1000, 'x'), "398533d48111e9f664b1f64cb10c4b63"},
    };
    for (const auto& [text, digest] : cases) EXPECT_EQ(engine::Md5Hex(text), digest) << text.size() << " bytes";
}
