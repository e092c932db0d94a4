#pragma once
// The stored JSON form of the progress records: compact (no spaces, no line breaks), members
// named and ordered as each record's describe() lists them, null for a missing text, list or
// record. Reading matches members by name (exact letter case); a member missing from the text
// keeps the record's zero value, unknown members are ignored. Instantiated for BirdColor,
// CollectItem, LevelLock and LevelModel.
#include "game/data/RecordList.h"

#include <memory>
#include <string>
#include <string_view>

namespace Assets::Data {

class RecordJson {
public:
    // How a member of the wrong shape is taken. Strict: it makes the whole text unreadable.
    // Mend: it keeps the record's default, the rest of the record is read, and `problem` names
    // every such member ("TimesPlayed: expected a 32-bit integer"; empty when there were none).
    // Either way a text that is no JSON, a top level of the wrong kind, or a list element that
    // is no object makes the text unreadable (a mended list member takes its default).
    enum class Mode { Strict, Mend };

    // The record as a JSON object, or the bare text null for none.
    template <class Record> static std::string write(const std::shared_ptr<Record>& record);
    // The list as a JSON array of objects in list order, or null for none.
    template <class Record> static std::string write(const RecordList<Record>& list);

    // Reads JSON text of one record. True when the text is null (`record` ← none) or an object of
    // the record's shape (`record` ← a new record); false when it is not JSON of that shape:
    // `record` is left as it was and `problem` says where the text goes wrong. A member of the
    // wrong type (a text where a number belongs, a number beyond 32 bits or with a fraction) is
    // such a problem, and so is a list element that is not an object.
    template <class Record>
    static bool read(std::string_view text, std::shared_ptr<Record>& record, std::string& problem,
                     Mode mode = Mode::Strict);
    // The same for a JSON array of records (or null).
    template <class Record>
    static bool read(std::string_view text, RecordList<Record>& list, std::string& problem,
                     Mode mode = Mode::Strict);
};

} // namespace Assets::Data
