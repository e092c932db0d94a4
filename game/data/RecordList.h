#pragma once
// A list of progress records as the records and the store hold them: none (stored as JSON null)
// or an ordered, growable list that owns its items. Items are shared so that a component can
// keep one of them (a balloon its item, a colour button its set) and change it in place.
#include <memory>
#include <optional>
#include <vector>

namespace Assets::Data {

template <class Record> using RecordList = std::optional<std::vector<std::shared_ptr<Record>>>;

} // namespace Assets::Data
