/*
 * Checks that game records survive the trip to JSON text and back, and that damaged text is
 * refused. The builders make filled-in records, RecordJson::write turns them into text,
 * RecordJson::read parses that text into a fresh pointer or list, and the expectSame overloads
 * compare the result one member at a time. Other tests pin the exact text written, the zero values
 * of new records, how absent or unknown members are treated, and the message given for each kind
 * of bad input. A read reports success by its return value and describes a failure through its
 * last argument.
 */
#include "game/data/BirdColor.h"
#include "game/data/CollectItem.h"
#include "game/data/LevelLock.h"
#include "game/data/LevelModel.h"
#include "game/data/RecordJson.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace Assets::Data;

// Member-by-member comparisons, written out so that a member the JSON code forgets shows up.
void expectSame(const CollectItem& a, const CollectItem& b) {
    EXPECT_EQ(a.type, b.type);
    EXPECT_EQ(a.id, b.id);
    EXPECT_EQ(a.collected, b.collected);
}

// Presence is compared first, so an absent list and an empty one count as different. Order matters
// too, as items are paired by index. The size and null checks are ASSERTs because the lines after
// them index and dereference; a failed one leaves only this helper, and the caller carries on.
void expectSame(const RecordList<CollectItem>& a, const RecordList<CollectItem>& b) {
    ASSERT_EQ(a.has_value(), b.has_value());
    if (!a) return;
    ASSERT_EQ(a->size(), b->size());
    for (size_t i = 0; i < a->size(); ++i) {
        // Adds the index to any failure reported inside the item comparison, which otherwise could
        // not tell which item differed.
        SCOPED_TRACE("item " + std::to_string(i));
        ASSERT_TRUE((*a)[i] && (*b)[i]);
        expectSame(*(*a)[i], *(*b)[i]);
    }
}

void expectSame(const LevelModel& a, const LevelModel& b) {
    EXPECT_EQ(a.LevelId, b.LevelId);
    EXPECT_EQ(a.Delivery1, b.Delivery1);
    EXPECT_EQ(a.Delivery2, b.Delivery2);
    EXPECT_EQ(a.Delivery3, b.Delivery3);
    EXPECT_EQ(a.BlueRace, b.BlueRace);
    EXPECT_EQ(a.YellowRace, b.YellowRace);
    EXPECT_EQ(a.PurpleRace, b.PurpleRace);
    EXPECT_EQ(a.Letters, b.Letters);
    // The two list members go through the overload for lists, since comparing them with == would
    // compare the shared pointers and fail for equal items held in separate objects.
    expectSame(a.Ballons, b.Ballons);
    expectSame(a.SecretItems, b.SecretItems);
    EXPECT_EQ(a.TimesPlayed, b.TimesPlayed);
    EXPECT_EQ(a.DeliveriesMade, b.DeliveriesMade);
    EXPECT_EQ(a.HighScore, b.HighScore);
    EXPECT_EQ(a.BalloonLayout, b.BalloonLayout);
}

void expectSame(const LevelLock& a, const LevelLock& b) {
    EXPECT_EQ(a.LevelId, b.LevelId);
    EXPECT_EQ(a.Locked, b.Locked);
    EXPECT_EQ(a.isNewUnlock, b.isNewUnlock);
    EXPECT_EQ(a.XPtoUnlock, b.XPtoUnlock);
}

void expectSame(const BirdColor& a, const BirdColor& b) {
    EXPECT_EQ(a.Id, b.Id);
    EXPECT_EQ(a.body, b.body);
    EXPECT_EQ(a.belly, b.belly);
    EXPECT_EQ(a.beak, b.beak);
    EXPECT_EQ(a.neck, b.neck);
    EXPECT_EQ(a.eye, b.eye);
    EXPECT_EQ(a.xp, b.xp);
    EXPECT_EQ(a.locked, b.locked);
}

std::shared_ptr<CollectItem> item(int32_t type, int32_t id, bool collected) {
    auto i = std::make_shared<CollectItem>();
    i->type = type;
    i->id = id;
    i->collected = collected;
    return i;
}

// Picks values that make mistakes visible. The flags are mixed, so many swaps between neighbours
// show up; the balloon ids run 3, 1, 2, so sorting would be noticed; and the two counters at the
// 32-bit limits would expose a narrower type.
std::shared_ptr<LevelModel> fullLevel() {
    auto l = std::make_shared<LevelModel>();
    l->LevelId = 7;
    l->Delivery1 = true;
    l->Delivery3 = true;
    l->YellowRace = true;
    l->Letters = true;
    l->Ballons = std::vector{item(0, 3, true), item(2, 1, false), item(0, 2, true)};
    // Present but empty, which must be written as [] and not null. The element type is spelled out
    // because empty braces give the compiler nothing to deduce it from.
    l->SecretItems = std::vector<std::shared_ptr<CollectItem>>{};
    l->TimesPlayed = std::numeric_limits<int32_t>::max();
    l->DeliveriesMade = 41;
    l->HighScore = std::numeric_limits<int32_t>::min();
    l->BalloonLayout = "3-00000000000000ff";
    return l;
}

// Covers the three states of a text member: filled, set to an empty string (belly), and never set
// (neck). The beak text holds characters JSON must escape, plus a two-byte UTF-8 letter.
std::shared_ptr<BirdColor> fullColor() {
    auto c = std::make_shared<BirdColor>();
    c->Id = 3;
    c->body = "C62828";
    c->belly = "";
    c->beak = "quote \" backslash \\ tab \t \xc3\xbc";
    c->eye = "1B1B1B";
    c->xp = 6000;
    c->locked = true;
    return c;
}

std::shared_ptr<LevelLock> lock(int32_t id, bool locked, bool isNew, int32_t xp) {
    auto l = std::make_shared<LevelLock>();
    l->LevelId = id;
    l->Locked = locked;
    l->isNewUnlock = isNew;
    l->XPtoUnlock = xp;
    return l;
}

TEST(Records, new_records_hold_zero_values) {
    BirdColor c;
    expectSame(c, BirdColor{});
    EXPECT_EQ(c.Id, 0);
    // Tests whether each text is set at all; one set to an empty string would count as set and
    // fail here.
    EXPECT_FALSE(c.body || c.belly || c.beak || c.neck || c.eye);
    EXPECT_EQ(c.xp, 0);
    EXPECT_FALSE(c.locked);

    CollectItem i;
    EXPECT_EQ(i.type, 0);
    EXPECT_EQ(i.id, 0);
    EXPECT_FALSE(i.collected);

    LevelModel l;
    EXPECT_EQ(l.LevelId, 0);
    EXPECT_FALSE(l.Delivery1 || l.Delivery2 || l.Delivery3 || l.BlueRace || l.YellowRace || l.PurpleRace ||
                 l.Letters);
    EXPECT_FALSE(l.Ballons);
    EXPECT_FALSE(l.SecretItems);
    EXPECT_EQ(l.TimesPlayed + l.DeliveriesMade + l.HighScore, 0);
    EXPECT_FALSE(l.BalloonLayout);

    LevelLock k;
    EXPECT_EQ(k.LevelId, 0);
    EXPECT_FALSE(k.Locked || k.isNewUnlock);
    EXPECT_EQ(k.XPtoUnlock, 0);
}

TEST(RecordJson, the_default_lock_list_is_the_stored_line) {
    RecordList<LevelLock> locks =
        std::vector{lock(1, false, false, 0), lock(2, true, false, 5000), lock(3, true, false, 20000)};
    // The whole string is compared, so a changed member order, an added space or a renamed key
    // fails the test.
    EXPECT_EQ(RecordJson::write(locks),
              R"([{"LevelId":1,"Locked":false,"isNewUnlock":false,"XPtoUnlock":0},)"
              R"({"LevelId":2,"Locked":true,"isNewUnlock":false,"XPtoUnlock":5000},)"
              R"({"LevelId":3,"Locked":true,"isNewUnlock":false,"XPtoUnlock":20000}])");
}

TEST(RecordJson, members_are_written_compact_in_declaration_order_with_null_for_none) {
    EXPECT_EQ(RecordJson::write(fullLevel()),
              R"({"LevelId":7,"Delivery1":true,"Delivery2":false,"Delivery3":true,"BlueRace":false,)"
              R"("YellowRace":true,"PurpleRace":false,"Letters":true,)"
              R"("Ballons":[{"type":0,"id":3,"collected":true},{"type":2,"id":1,"collected":false},)"
              R"({"type":0,"id":2,"collected":true}],"SecretItems":[],)"
              R"("TimesPlayed":2147483647,"DeliveriesMade":41,"HighScore":-2147483648,)"
              R"("BalloonLayout":"3-00000000000000ff"})");
    EXPECT_EQ(RecordJson::write(std::make_shared<LevelModel>()),
              R"({"LevelId":0,"Delivery1":false,"Delivery2":false,"Delivery3":false,"BlueRace":false,)"
              R"("YellowRace":false,"PurpleRace":false,"Letters":false,"Ballons":null,"SecretItems":null,)"
              R"("TimesPlayed":0,"DeliveriesMade":0,"HighScore":0,"BalloonLayout":null})");
    // Uses ordinary literals because a raw one would not turn \xc3\xbc into bytes. Quote,
    // backslash and tab come out escaped, while the UTF-8 letter is written as it is.
    EXPECT_EQ(RecordJson::write(fullColor()),
              "{\"Id\":3,\"body\":\"C62828\",\"belly\":\"\",\"beak\":\"quote \\\" backslash \\\\ tab \\t "
              "\xc3\xbc\","
              "\"neck\":null,\"eye\":\"1B1B1B\",\"xp\":6000,\"locked\":true}");
    EXPECT_EQ(RecordJson::write(item(0, 5, false)), R"({"type":0,"id":5,"collected":false})");
    // A null record and an absent list both become null, but a list that exists with no items
    // becomes [].
    EXPECT_EQ(RecordJson::write(std::shared_ptr<BirdColor>()), "null");
    EXPECT_EQ(RecordJson::write(RecordList<BirdColor>()), "null");
    EXPECT_EQ(RecordJson::write(RecordList<BirdColor>(std::vector<std::shared_ptr<BirdColor>>{})), "[]");
}

TEST(RecordJson, every_record_kind_reads_back_equal_member_by_member) {
    std::string problem;
    {
        std::shared_ptr<LevelModel> back;
        ASSERT_TRUE(RecordJson::read(RecordJson::write(fullLevel()), back, problem)) << problem;
        // A successful read can still yield a null pointer, as it does for the text "null", so
        // this is checked before dereferencing.
        ASSERT_TRUE(back);
        expectSame(*back, *fullLevel());
        std::shared_ptr<LevelModel> empty;
        ASSERT_TRUE(RecordJson::read(RecordJson::write(std::make_shared<LevelModel>()), empty, problem));
        expectSame(*empty, LevelModel{});
    }
    {
        std::shared_ptr<BirdColor> back;
        ASSERT_TRUE(RecordJson::read(RecordJson::write(fullColor()), back, problem)) << problem;
        expectSame(*back, *fullColor());
    }
    {
        std::shared_ptr<CollectItem> back;
        ASSERT_TRUE(RecordJson::read(RecordJson::write(item(9, -4, true)), back, problem)) << problem;
        expectSame(*back, *item(9, -4, true));
    }
    {
        // The ids run 3 then 1, so a reader that reordered the locks by id would fail.
        RecordList<LevelLock> locks = std::vector{lock(3, true, true, 20000), lock(1, false, false, 0)};
        RecordList<LevelLock> back;
        ASSERT_TRUE(RecordJson::read(RecordJson::write(locks), back, problem)) << problem;
        ASSERT_TRUE(back && back->size() == 2);
        expectSame(*(*back)[0], *(*locks)[0]);
        expectSame(*(*back)[1], *(*locks)[1]);
    }
    {
        // A filled record followed by a blank one shows that values from the first do not carry
        // over into the second.
        RecordList<BirdColor> sets = std::vector{fullColor(), std::make_shared<BirdColor>()};
        RecordList<BirdColor> back;
        ASSERT_TRUE(RecordJson::read(RecordJson::write(sets), back, problem)) << problem;
        ASSERT_TRUE(back && back->size() == 2);
        expectSame(*(*back)[0], *fullColor());
        expectSame(*(*back)[1], BirdColor{});
    }
}

TEST(RecordJson, a_text_missing_members_keeps_their_zero_values) {
    std::string problem;
    std::shared_ptr<LevelModel> level;
    // Members may come in any order and unknown ones are skipped. Names match by exact case:
    // "letters":false comes last, yet Letters stays true.
    ASSERT_TRUE(RecordJson::read(
        R"({"HighScore":12,"LevelId":2,"Letters":true,"unknown":[1,2],"letters":false})", level, problem))
        << problem;
    LevelModel expected;
    expected.LevelId = 2;
    expected.Letters = true;
    expected.HighScore = 12;
    expectSame(*level, expected);
    EXPECT_FALSE(level->SecretItems) << "a level without SecretItems has no such list";

    std::shared_ptr<BirdColor> color;
    // "ID" is not "Id", so Id stays 0. A null is accepted for a text member and leaves it unset,
    // whereas null for an integer such as LevelId is refused.
    ASSERT_TRUE(RecordJson::read(R"({"ID":5,"body":null, "xp" : 10 })", color, problem)) << problem;
    BirdColor zero;
    zero.xp = 10;
    expectSame(*color, zero);

    RecordList<CollectItem> items;
    ASSERT_TRUE(RecordJson::read(R"([{},{"id":2}])", items, problem)) << problem;
    ASSERT_TRUE(items && items->size() == 2);
    EXPECT_EQ((*items)[0]->id, 0);
    EXPECT_EQ((*items)[1]->id, 2);

    // color still holds the record from the previous read, so this also shows that reading null
    // clears the pointer and counts as success.
    ASSERT_TRUE(RecordJson::read("null", color, problem));
    EXPECT_FALSE(color) << "null is a missing record";
}

TEST(RecordJson, a_text_of_the_wrong_shape_is_refused_and_changes_nothing) {
    // Valid JSON nested 100000 levels deep. It must be turned down for its shape, not exhaust the
    // stack, so the expected message is the one for a non-object.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    struct Case {
        std::string text;
        const char* problem;
    };
    // Each problem is a fragment to be found in the message, which names the place by path with
    // indexes from zero, as in Ballons[1], or "the text" for the top level. The integer cases sit
    // just outside the 32-bit range: 2147483648 is one above the maximum and -2147483649 one below
    // the minimum. 18446744073709551615 would become -1 if cut to 32 bits, and 1.0 is refused even
    // though its value is whole.
    const Case cases[] = {
        {"", "not valid JSON"},
        {"{", "not valid JSON"},
        {"nul", "not valid JSON"},
        {R"({"LevelId":1}x)", "not valid JSON"},
        {"{\"LevelId\":1e999}", "not valid JSON"},
        {deep, "expected an object"},
        {"[]", "the text: expected an object"},
        {"5", "expected an object"},
        {R"("{}")", "expected an object"},
        {R"({"LevelId":"1"})", "LevelId: expected a 32-bit integer"},
        {R"({"LevelId":1.0})", "LevelId: expected a 32-bit integer"},
        {R"({"LevelId":2147483648})", "LevelId: expected a 32-bit integer"},
        {R"({"LevelId":-2147483649})", "LevelId: expected a 32-bit integer"},
        {R"({"LevelId":18446744073709551615})", "LevelId: expected a 32-bit integer"},
        {R"({"LevelId":null})", "LevelId: expected a 32-bit integer"},
        {R"({"Letters":1})", "Letters: expected true or false"},
        {R"({"Ballons":{}})", "Ballons: expected a list or null"},
        {R"({"Ballons":[{"id":1},7]})", "Ballons[1]: expected an object"},
        {R"({"Ballons":[null]})", "Ballons[0]: expected an object"},
        {R"({"SecretItems":[{"id":1},{"collected":"yes"}]})",
         "SecretItems[1].collected: expected true or false"},
    };
    for (const Case& c : cases) {
        // Shortened because the deeply nested text is 200000 characters long.
        SCOPED_TRACE(c.text.substr(0, 60));
        auto before = fullLevel();
        // Both pointers own the same record, so the comparison after the read shows whether level
        // was pointed at something else.
        std::shared_ptr<LevelModel> level = before;
        std::string problem;
        EXPECT_FALSE(RecordJson::read(c.text, level, problem));
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        EXPECT_EQ(level, before) << "the record is left as it was";
    }

    std::string problem;
    RecordList<BirdColor> sets = std::vector{fullColor()};
    // In the second text the first item is good and the next is not, so a reader that filled the
    // caller's list as it went would be caught. "true" has to stay last, since the check after the
    // loop looks at the message left by the final read.
    for (const char* text : {"{}", R"([{"Id":1},{"body":5}])", "[[]]", "true"}) {
        EXPECT_FALSE(RecordJson::read(text, sets, problem)) << text;
        ASSERT_TRUE(sets && sets->size() == 1) << "the list is left as it was";
    }
    EXPECT_NE(problem.find("the text: expected a list"), std::string::npos) << problem;
}

TEST(RecordJson, texts_that_are_not_utf8_are_written_without_failing) {
    auto c = std::make_shared<BirdColor>();
    // The bytes FF and FE never occur in UTF-8, so they cannot be stored as they are. The
    // replacement happens on writing and the original bytes are lost: four bytes go in, and eight
    // come back, AB plus two three-byte characters.
    c->body = "AB\xff\xfe";
    std::string text = RecordJson::write(c);
    std::shared_ptr<BirdColor> back;
    std::string problem;
    ASSERT_TRUE(RecordJson::read(text, back, problem)) << problem;
    EXPECT_EQ(back->body, "AB\xef\xbf\xbd\xef\xbf\xbd") << "each stray byte becomes U+FFFD";
}

} // namespace
