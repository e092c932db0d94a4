// Stored texts of arbitrary bytes: the whole input read as each kind of progress record and list,
// and its lines stored under the progress keys (in the order below; a line that is a whole
// number is stored as an integer) for DB.Load. Whatever was loaded, a save and a second load give
// back exactly what the first save wrote.
#include "engine/platform/SettingsStore.h"
#include "game/data/DB.h"
#include "game/data/RecordJson.h"
#include "tests/fuzz/FuzzSupport.h"

#include <charconv>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace {

using namespace Assets::Data;
using Stored = std::variant<std::monostate, int64_t, std::string>;

// The keys the input's lines go to; the level record goes under the key of the level loaded.
constexpr std::string_view kLineKeys[] = {DB::kTutDoneKey,    DB::kXPKey,        DB::kLevelIDKey,
                                          DB::kGoAdsKey,      DB::kLastAdKey,    DB::kLevelLocksKey,
                                          DB::kBirdColorsKey, DB::kBirdColorKey, "Level"};

template <class Record> void readAsRecords(std::string_view text) {
    std::string problem;
    std::shared_ptr<Record> one;
    RecordJson::read(text, one, problem);
    if (one) RecordJson::write(one);
    RecordList<Record> list;
    RecordJson::read(text, list, problem);
    if (list) RecordJson::write(list);
}

std::string levelKey() {
    return std::string(DB::kLevelKeyPrefix) + std::to_string(DB::currentLevelID);
}

// What the last save wrote under every key it writes.
std::vector<Stored> saved(const engine::SettingsStore& s) {
    std::vector<Stored> out;
    const std::string level = levelKey();
    for (std::string_view key :
         {DB::kLastAdKey, DB::kTutDoneKey, DB::kGoAdsKey, DB::kXPKey, DB::kLevelIDKey,
          std::string_view(level), DB::kLevelLocksKey, DB::kBirdColorsKey, DB::kBirdColorKey}) {
        if (auto i = s.getInt(key))
            out.emplace_back(int64_t{*i});
        else if (auto t = s.getText(key))
            out.emplace_back(*t);
        else
            out.emplace_back();
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::setUp();
    const std::string_view input = fuzzsupport::text(data, size);
    readAsRecords<LevelModel>(input);
    readAsRecords<LevelLock>(input);
    readAsRecords<BirdColor>(input);
    readAsRecords<CollectItem>(input);

    auto store = std::make_shared<engine::SettingsStore>();
    size_t start = 0;
    for (std::string_view key : kLineKeys) {
        if (start > input.size()) break;
        size_t end = input.find('\n', start);
        if (end == std::string_view::npos) end = input.size();
        const std::string_view line = input.substr(start, end - start);
        start = end + 1;
        std::string name(key);
        if (key == "Level") {
            int64_t level = 1;
            if (auto id = store->getInt(DB::kLevelIDKey)) level = *id;
            name += std::to_string(level);
        }
        int64_t number = 0;
        auto [end2, ec] = std::from_chars(line.data(), line.data() + line.size(), number);
        if (ec == std::errc() && end2 == line.data() + line.size() && !line.empty())
            store->setInt(name, number);
        else
            store->setText(name, line);
    }
    DB::useStore(store);
    DB::Load();
    DB::Save();
    const std::vector<Stored> first = saved(*store);

    DB::Load();
    DB::Save();
    if (saved(*store) != first)
        fuzzsupport::broken("a second load and save changed what the first save wrote");
    DB::useStore(nullptr);
    return 0;
}
