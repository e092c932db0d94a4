// The stored date text as arbitrary bytes: read, or refused. A time read within the range the
// text can hold comes back unchanged through its fixed form.
#include "game/data/DateTimeText.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using Assets::Data::DateTimeText;
    const auto time = DateTimeText::read(fuzzsupport::text(data, size));
    if (!time || *time < DateTimeText::kEarliest || *time > DateTimeText::kLatest) return 0;
    const std::string fixed = DateTimeText::write(*time);
    if (DateTimeText::read(fixed) != time)
        fuzzsupport::broken("'" + fixed + "' does not read back as written");
    return 0;
}
