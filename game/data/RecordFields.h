#pragma once
// Each progress record lists its members once, in their stored order, through this visitor; the
// JSON writer and reader (RecordJson) walk that one list, so the order and the names of the
// stored members are written down in exactly one place per record.
#include "game/data/RecordList.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Assets::Data {

class CollectItem;

class RecordFields {
public:
    virtual ~RecordFields() = default;
    virtual void field(std::string_view name, int32_t& value) = 0;
    virtual void field(std::string_view name, bool& value) = 0;
    virtual void field(std::string_view name, std::optional<std::string>& value) = 0;
    virtual void field(std::string_view name, RecordList<CollectItem>& value) = 0;
};

} // namespace Assets::Data
