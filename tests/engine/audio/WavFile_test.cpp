// Reading WAV files: the sample formats that are accepted, and clear refusals of everything else.
#include "engine/audio/WavFile.h"
#include "tests/engine/audio/WavBytes.h"

#include <gtest/gtest.h>

using engine::WavFile;

namespace {

// An empty optional means the file was refused, and error then holds the reason, so the tests
// below print it when a decode that should succeed doesn't.
std::optional<WavFile> decode(const std::vector<uint8_t>& bytes, std::string& error) {
    return WavFile::decode(bytes, error);
}

TEST(WavFileTest, Reads16BitStereoAnd8BitMono) {
    std::string error;
    // The braces give format tag, channels, rate and bits per sample. 16-bit samples are divided
    // by 32768, so -32768 gives exactly -1 while 32767 stays just under 1. Dividing by a power of
    // two is exact here, which is why == works on the floats.
    auto stereo =
        decode(wavbytes::file({1, 2, 44100, 16}, wavbytes::pcm16({0, 16384, -32768, 32767})), error);
    ASSERT_TRUE(stereo) << error;
    EXPECT_EQ(stereo->channels, 2);
    EXPECT_EQ(stereo->sampleRate, 44100);
    EXPECT_EQ(stereo->samples, (std::vector<float>{0.0f, 0.5f, -1.0f, 32767.0f / 32768.0f}));

    // 8-bit samples are unsigned with silence at 128: (192 - 128) / 128 = 0.5, and 0 gives -1.
    auto mono = decode(wavbytes::file({1, 1, 8000, 8}, {128, 255, 0, 192, 64}), error);
    ASSERT_TRUE(mono) << error;
    EXPECT_EQ(mono->channels, 1);
    EXPECT_EQ(mono->sampleRate, 8000);
    EXPECT_EQ(mono->samples, (std::vector<float>{0.0f, 127.0f / 128.0f, -1.0f, 0.5f, -0.5f}));
}

TEST(WavFileTest, ReadsTheExtensibleFormatAndSkipsOtherChunks) {
    std::vector<uint8_t> list;
    wavbytes::tag(list, "LIST");
    // The size field says 3 but four bytes follow. A reader that skips only the 3 would look for
    // the next chunk one byte early, at the padding.
    wavbytes::put32(list, 3);
    list.insert(list.end(), {'a', 'b', 'c', 0}); // odd size, padded
    std::string error;
    auto wav = decode(wavbytes::file({1, 1, 22050, 16}, wavbytes::pcm16({100, -100}), true, list), error);
    ASSERT_TRUE(wav) << error;
    EXPECT_EQ(wav->samples.size(), 2u);
    EXPECT_FLOAT_EQ(wav->samples[0], 100.0f / 32768.0f);
}

TEST(WavFileTest, MalformedFilesAreRefusedWithWhatIsWrong) {
    const auto good = wavbytes::file({1, 1, 22050, 16}, wavbytes::pcm16({1, 2, 3}));
    // Three samples take 6 bytes. Dropping 4 leaves 2, while the header still promises 6.
    const std::vector<uint8_t> cut(good.begin(), good.end() - 4);
    // 12 bytes of RIFF header and 24 of 'fmt ' chunk make 36, so the copy stops right before the
    // 'data' chunk.
    std::vector<uint8_t> noData(good.begin(), good.begin() + 36);
    std::vector<uint8_t> noFmt;
    wavbytes::tag(noFmt, "RIFF");
    wavbytes::put32(noFmt, 12);
    wavbytes::tag(noFmt, "WAVE");
    wavbytes::tag(noFmt, "data");
    wavbytes::put32(noFmt, 0);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    // The text case is 13 bytes, longer than the 12-byte RIFF header, so its length alone can't
    // explain the refusal. A 16-bit stereo frame takes 4 bytes, so 6 bytes end halfway through the
    // second one.
    const Case cases[] = {
        {"empty", {}, "not a WAV file"},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!'}, "not a WAV file"},
        {"cut short", cut, "cut short"},
        {"no data", noData, "no 'data' chunk"},
        {"no format", noFmt, "no 'fmt ' chunk"},
        {"float", wavbytes::file({3, 1, 22050, 32}, std::vector<uint8_t>(8)),
         "not integer PCM (format tag 3)"},
        {"24-bit", wavbytes::file({1, 1, 22050, 24}, std::vector<uint8_t>(6)), "24-bit samples"},
        {"3 channels", wavbytes::file({1, 3, 22050, 16}, std::vector<uint8_t>(6)), "3 channels"},
        {"rate 0", wavbytes::file({1, 1, 0, 16}, std::vector<uint8_t>(2)), "sample rate of 0 Hz"},
        {"half a frame", wavbytes::file({1, 2, 22050, 16}, std::vector<uint8_t>(6)),
         "ends inside a sample frame"},
        {"no samples", wavbytes::file({1, 1, 22050, 16}, {}), "no samples"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(decode(c.bytes, error)) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
}

TEST(WavFileTest, WrittenFilesReadBackAsSixteenBitPcm) {
    engine::WavFile wav;
    wav.sampleRate = 22050;
    wav.channels = 2;
    wav.samples = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 2.0f};
    std::string error;
    auto back = engine::WavFile::decode(wav.encode(), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->sampleRate, 22050);
    EXPECT_EQ(back->channels, 2);
    const float expected[] = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 1.0f}; // beyond full scale: clipped
    ASSERT_EQ(back->samples.size(), 6u);
    // 1.0 comes back as at most 32767/32768, so the tolerance is two 16-bit steps.
    for (size_t i = 0; i < 6; ++i)
        EXPECT_NEAR(back->samples[i], expected[i], 1.0f / 16384.0f) << i;
    // Relies on the working directory having no folder of this name.
    EXPECT_FALSE(wav.write("no-such-folder/x/y.wav", error));
    EXPECT_EQ(error, "cannot be written");
}

TEST(WavFileTest, AMissingFileCannotBeRead) {
    std::string error;
    EXPECT_FALSE(WavFile::read("no/such/file.wav", error));
    EXPECT_EQ(error, "cannot be read");
}

} // namespace
