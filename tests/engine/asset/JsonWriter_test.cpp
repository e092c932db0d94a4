/*
 * Checks the text JsonWriter makes of single numbers and of whole documents. Floats must come back
 * from their decimal text with the same bits and still be written briefly; chosen edge cases and
 * many random bit patterns test this. Layout is compared as exact strings, and a written text is
 * parsed and written again to show that its bytes do not change.
 */
#include "engine/asset/JsonWriter.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <random>

using engine::JsonWriter;
using Json = nlohmann::ordered_json;

namespace {

// What the field reader makes of a written number: the decimal to a double, that to a float.
float readBack(const std::string& text) {
    return static_cast<float>(nlohmann::json::parse(text).get<double>());
}

TEST(JsonWriter, every_float_reads_back_to_the_same_bits) {
    // 16777217 is 2^24 + 1, which a float cannot hold, so the literal itself already rounds to a
    // neighbour. denorm_min is the smallest positive float.
    std::vector<float> values = {0.0f,
                                 -0.0f,
                                 0.1f,
                                 0.15f,
                                 -9.81f,
                                 1.0f / 3.0f,
                                 16777217.0f,
                                 std::numeric_limits<float>::max(),
                                 std::numeric_limits<float>::lowest(),
                                 std::numeric_limits<float>::min(),
                                 std::numeric_limits<float>::denorm_min(),
                                 std::numeric_limits<float>::epsilon()};
    // The fixed seed makes a failing value turn up again on the next run.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<uint32_t> bits;
    while (values.size() < 200000) {
        // Random bits, not random values, reach the tiny and the huge exponents alike. Evenly
        // spread values would nearly all be large.
        const float f = std::bit_cast<float>(bits(random));
        // Infinities and NaNs have no JSON number. Their exponent bits are all ones, so about one
        // draw in 256 is dropped and the loop runs a little longer.
        if (std::isfinite(f)) values.push_back(f);
    }
    for (float f : values) {
        const std::string text = JsonWriter::number(f);
        ASSERT_EQ(std::bit_cast<uint32_t>(readBack(text)), std::bit_cast<uint32_t>(f)) << text;
    }
}

TEST(JsonWriter, numbers_are_written_in_the_fewest_digits) {
    // 2.0 loses its fraction but -0.0 keeps it: "-0" would be parsed as an integer, and an integer
    // zero has no sign.
    const std::pair<float, const char*> cases[] = {
        {2.0f, "2"}, {0.1f, "0.1"}, {0.15f, "0.15"}, {-9.81f, "-9.81"}, {-0.0f, "-0.0"}, {1e-7f, "1e-07"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(JsonWriter::number(value), text);
    // A double that is no float keeps its own shortest form.
    EXPECT_EQ(JsonWriter::number(0.1), "0.1");
    EXPECT_EQ(JsonWriter::line(Json(7)), "7");
}

TEST(JsonWriter, short_values_stay_on_one_line_and_long_ones_spread_out) {
    Json object = Json::object();
    object["name"] = "Wall";
    object["position"] = Json::array({1.5f, 0.0f, -2.0f});
    object["tint"] = "FF8000";
    // Forty numbers take 187 digits, and with separators and brackets 267 characters, too long for
    // one line. The three numbers of position stay together.
    Json wide = Json::array();
    for (int i = 0; i < 40; ++i)
        wide.push_back(i * 1000);
    object["many"] = wide;
    Json top = Json::object({{"objects", Json::array({object})}});

    EXPECT_EQ(
        JsonWriter::text(top), "{\n"
                               "  \"objects\": [\n"
                               "    {\n"
                               "      \"name\": \"Wall\",\n"
                               "      \"position\": [1.5, 0, -2],\n"
                               "      \"tint\": \"FF8000\",\n"
                               "      \"many\": [\n" +
                                   [&] {
                                       std::string s;
                                       for (int i = 0; i < 40; ++i)
                                           s += "        " + std::to_string(i * 1000) +
                                                (i < 39 ? ",\n" : "\n");
                                       return s;
                                   }() +
                                   "      ]\n"
                                   "    }\n"
                                   "  ]\n"
                                   "}\n");
    // Empty containers stay closed on their line, while the outermost object is spread out
    // although it is short. The text ends with a newline.
    EXPECT_EQ(JsonWriter::text(Json::object({{"a", Json::array()}, {"b", Json::object()}})),
              "{\n  \"a\": [],\n  \"b\": {}\n}\n");
}

TEST(JsonWriter, the_same_value_gives_the_same_bytes_after_reading_its_text) {
    // The 200 x's make the document too long for one line while b stays short. b stands before a,
    // so a writer or parser that sorted its keys would be noticed.
    Json v = Json::parse(R"({"b": [1, 2.5, {"c": "ü\n\"q\""}], "a": {"x": -0.0, "y": 1e-07, "long": ")" +
                         std::string(200, 'x') + R"("}})");
    const std::string once = JsonWriter::text(v);
    EXPECT_EQ(JsonWriter::text(Json::parse(once)), once);
    EXPECT_NE(once.find("\"b\": [1, 2.5, {\"c\": \"ü\\n\\\"q\\\"\"}]"), std::string::npos) << once;
    EXPECT_LT(once.find("\"b\""), once.find("\"a\"")) << "members keep their order";
}

} // namespace
