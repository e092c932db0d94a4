// An asset file of arbitrary bytes, loaded through the asset database as a scene would load it.
// The seeds are the shipped assets, one of each kind (materials, sound recipes, input axes and
// settings, the animator, the flight profile), so the fuzzer starts from every kind.
#include "engine/asset/AssetDatabase.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::setUp();
    fuzzsupport::writeFile(fuzzsupport::assets() / "Data" / "Fuzz.json", fuzzsupport::text(data, size));
    engine::AssetDatabase& db = engine::AssetDatabase::instance();
    // Each input is a new file at the same path.
    db.clear();
    db.tryLoad("Data/Fuzz.json");
    return 0;
}
