/*
 * Sends a component with many kinds of field through the writer, the JSON text and the field
 * reader, then compares the copy with the original, floats by their bits. Everything lists its
 * fields in describe(); written() collects them into one JSON object, which is printed, parsed and
 * read into a fresh Everything. Two table tests pin the exact text chosen for rotations and
 * colours, where a short form is expected if it gives the same value back. The last test expects a
 * refusal for a number that JSON cannot hold.
 */
#include "engine/asset/FieldReader.h"
#include "engine/asset/FieldWriter.h"
#include "engine/asset/JsonWriter.h"
#include "engine/asset/SceneError.h"
#include "engine/core/Component.h"

#include <gtest/gtest.h>

#include <bit>
#include <limits>

using engine::Color;
using engine::FieldWriter;
using engine::Quaternion;
using engine::Vector3;
using Json = nlohmann::ordered_json;

namespace {

struct Stop {
    Vector3 at;
    float wait = 0;
    std::string label;
    void describe(engine::Fields& f) {
        f.field("at", at);
        f.field("wait", wait);
        f.field("label", label);
    }
};

class Everything : public engine::ComponentOf<Everything> {
public:
    bool on = false;
    int count = 0;
    float speed = 0;
    std::string text;
    engine::Vector2 flat;
    Vector3 where;
    Quaternion turn;
    Color tint;
    engine::Ref<engine::Object> target;
    Stop first;
    std::vector<Stop> stops;
    std::vector<float> weights;
    void describe(engine::Fields& f) override {
        f.field("on", on);
        f.field("count", count);
        f.field("speed", speed);
        f.field("text", text);
        f.field("flat", flat);
        f.field("where", where);
        f.field("turn", turn);
        f.field("tint", tint);
        f.field("target", target);
        f.field("first", first);
        f.field("stops", stops);
        f.field("weights", weights);
    }
};

// Writes null for whatever reference it is asked about. The field target stays unset in these
// tests, so no scene is needed to name it.
const engine::RefWriter kNoRefs = [](engine::HandleTarget*, const engine::FieldRef&) -> Json {
    return nullptr;
};

// The ordered JSON keeps the fields in the order FieldWriter::fields gives them, so two results
// can be compared as text.
Json written(Everything& e) {
    Json out = Json::object();
    for (const FieldWriter::Field& f : FieldWriter::fields(e))
        out[f.name] = FieldWriter::value(f.ref, kNoRefs, "test", f.name);
    return out;
}

// Compares bits because == on floats takes 0.0 and -0.0 as equal, which would hide a lost sign.
bool sameBits(const Quaternion& a, const Quaternion& b) {
    return std::bit_cast<uint32_t>(a.x) == std::bit_cast<uint32_t>(b.x) &&
           std::bit_cast<uint32_t>(a.y) == std::bit_cast<uint32_t>(b.y) &&
           std::bit_cast<uint32_t>(a.z) == std::bit_cast<uint32_t>(b.z) &&
           std::bit_cast<uint32_t>(a.w) == std::bit_cast<uint32_t>(b.w);
}

TEST(FieldWriter, every_kind_of_field_reads_back_bit_for_bit) {
    Everything e;
    e.on = true;
    // The lowest 32-bit int. It is spelled as a subtraction because 2147483648 does not fit an
    // int, so negating that literal would not be an int expression.
    e.count = -2147483647 - 1;
    e.speed = 1.0f / 3.0f;
    e.text = "Tür \"zu\"\n";
    // The -0.0 shows whether the sign of a zero survives the text.
    e.flat = {0.1f, -0.0f};
    // 1e-30 and 3.4e38 lie far apart in the float range; the second is just below the largest
    // finite float.
    e.where = {1e-30f, 3.4e38f, -7.25f};
    e.turn = Quaternion::angleAxis(33.3333f, Vector3{1, 2, 3});
    e.tint = {0.2f, 0.4f, 0.6f, 0.8f};
    e.first = {{1, 2, 3}, 0.5f, "start"};
    // The second stop holds nothing but default values and must still come back as an element,
    // which the size check below relies on.
    e.stops = {{{4, 5, 6}, 1.0f / 7.0f, "a"}, {{}, 0, ""}};
    e.weights = {0.3f, 0.7f};

    const Json text = written(e);
    Everything back;
    engine::FieldReader::read(
        back, nlohmann::json::parse(engine::JsonWriter::line(text)), "test",
        [](const nlohmann::json&, const engine::FieldRef&, std::string&) { return nullptr; });
    // Equal texts cover the described fields together. If writing rounded a float, though, both
    // texts could agree on the rounded value, so the checks below compare with e itself.
    EXPECT_EQ(engine::JsonWriter::line(written(back)), engine::JsonWriter::line(text));
    EXPECT_EQ(std::bit_cast<uint32_t>(back.speed), std::bit_cast<uint32_t>(e.speed));
    EXPECT_EQ(std::bit_cast<uint32_t>(back.flat.y), std::bit_cast<uint32_t>(-0.0f));
    EXPECT_TRUE(sameBits(back.turn, e.turn));
    EXPECT_EQ(back.tint, e.tint);
    EXPECT_EQ(back.text, e.text);
    ASSERT_EQ(back.stops.size(), 2u);
    EXPECT_EQ(std::bit_cast<uint32_t>(back.stops[0].wait), std::bit_cast<uint32_t>(e.stops[0].wait));
}

TEST(FieldWriter, rotations_are_written_as_euler_angles_when_those_give_the_same_quaternion) {
    struct Case {
        Quaternion q;
        std::optional<Vector3> hint;
        std::string expected;
    };
    // For this turn about a slanted axis the table expects the four components instead of three
    // angles: the fallback when no Euler triple gives the same bits.
    const Quaternion odd = Quaternion::angleAxis(33.3333f, Vector3{1, 2, 3});
    const Case cases[] = {
        {Quaternion::identity(), std::nullopt, "[0, 0, 0]"},
        {Quaternion::euler(50, -35, 0), std::nullopt, "[50, -35, 0]"},
        {Quaternion::euler(0, 90, 0), std::nullopt, "[0, 90, 0]"},
        {Quaternion::euler(12.5f, 0, 0), std::nullopt, "[12.5, 0, 0]"},
        // The angles the file gave come first, even where others would do.
        {Quaternion::euler(0, 370, 0), Vector3{0, 370, 0}, "[0, 370, 0]"},
        {odd, std::nullopt, engine::JsonWriter::line(Json::array({odd.x, odd.y, odd.z, odd.w}))},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::JsonWriter::line(FieldWriter::rotation(c.q, c.hint)), c.expected);

    // Every written form reads back to the very same quaternion.
    for (const Case& c : cases) {
        // No hint is passed on this path, so the turn of 370 degrees may be written differently
        // from the table above. What counts here is that the bits return.
        Everything e;
        e.turn = c.q;
        Everything back;
        engine::FieldReader::read(
            back, nlohmann::json::parse(engine::JsonWriter::line(written(e))), "test",
            [](const nlohmann::json&, const engine::FieldRef&, std::string&) { return nullptr; });
        EXPECT_TRUE(sameBits(back.turn, c.q)) << c.expected;
    }
}

TEST(FieldWriter, colours_are_hex_digits_when_those_give_the_same_colour) {
    // Two more digits appear when alpha is not full, as in D8. 0.3 lies between 76/255 and 77/255
    // and 2.0 is above 255/255, so neither fits a byte and both are written as numbers.
    const std::pair<Color, std::string> cases[] = {
        {*Color::fromHex("FF8000"), "\"FF8000\""},
        {*Color::fromHex("FFFFFFD8"), "\"FFFFFFD8\""},
        {Color::white(), "\"FFFFFF\""},
        {Color{0.3f, 0.3f, 0.3f}, "[0.3, 0.3, 0.3]"},
        {Color{0.3f, 0.3f, 0.3f, 0.5f}, "[0.3, 0.3, 0.3, 0.5]"},
        {Color{2.0f, 0.0f, 0.0f}, "[2, 0, 0]"},
    };
    for (const auto& [colour, expected] : cases)
        EXPECT_EQ(engine::JsonWriter::line(FieldWriter::color(colour)), expected);
}

TEST(FieldWriter, a_value_without_a_written_form_is_refused_naming_the_field) {
    Everything e;
    e.where.y = std::numeric_limits<float>::infinity();
    try {
        written(e);
        FAIL() << "an infinite number was written";
    } catch (const engine::SceneError& err) {
        // The message names the whole field 'where', although it is its y that is infinite.
        EXPECT_NE(std::string(err.what()).find("field 'where'"), std::string::npos) << err.what();
    }
}

} // namespace
