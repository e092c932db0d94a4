#pragma once
// The colour-set resource as the game's authors edit it: the file of the text resource
// "birdcolors" under the assets root (Resources/birdcolors.json), the same file a first start of
// the game reads. The editing scene's birdEditorScript and `zorvek-author colors` both read the
// whole list, change it in memory and write the whole list back through this class.
#include "game/data/BirdColor.h"
#include "game/data/RecordList.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace game {

class ColorSetFile {
public:
    // A new set unlocks above this many XP times its Id.
    static constexpr int32_t kXpPerId = 2000;

    // The resource's file under the current assets root.
    static std::filesystem::path path();

    // Reads the list. A missing file gives an empty list (true); a file that cannot be read or is
    // not a JSON array of colour sets gives false, `sets` untouched and `error` naming the file
    // and the problem.
    static bool read(const std::filesystem::path& file,
                     Assets::Data::RecordList<Assets::Data::BirdColor>& sets, std::string& error);

    // Writes the whole list in the stored form (compact JSON, UTF-8 without a byte-order mark)
    // with a final line break. The text goes to a temporary file beside the resource, is flushed
    // to the disk and only then renamed over the old file, so a failure at any point leaves the
    // old file as it was: false then, the temporary file removed and `error` saying what failed.
    static bool write(const std::filesystem::path& file,
                      const Assets::Data::RecordList<Assets::Data::BirdColor>& sets, std::string& error);

    // Appends a new set with Id = the number of sets + 1, the five colour texts in the order
    // body, belly, beak, neck, eye, locked, and xp = kXpPerId × its Id. Returns the new set.
    static std::shared_ptr<Assets::Data::BirdColor>
    append(Assets::Data::RecordList<Assets::Data::BirdColor>& sets,
           const std::array<std::optional<std::string>, 5>& colors);

    // The first set with this Id, or null.
    static std::shared_ptr<Assets::Data::BirdColor>
    find(const Assets::Data::RecordList<Assets::Data::BirdColor>& sets, int32_t id);

    // The Id after `id`: one more, and back to 1 past the number of sets.
    static int32_t nextId(int32_t id, size_t count);

    // A colour as the resource writes it: six upper-case hexadecimal digits. Takes six digits of
    // either case, with or without a leading "#"; none for anything else.
    static std::optional<std::string> colorText(std::string_view text);

    // The name of the temporary file that write() uses beside `file`.
    static std::filesystem::path temporaryFile(const std::filesystem::path& file);
};

} // namespace game
