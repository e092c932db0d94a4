/*
 * Adds three service components to the shared type registry, each under the string that names its
 * type there.
 */
#include "engine/services/ServicesTypes.h"

#include "engine/reflect/TypeRegistry.h"
#include "engine/services/AdvertEvents.h"
#include "engine/services/HouseAdvert.h"
#include "engine/services/ReviewPanel.h"

namespace engine {

void registerServicesTypes() {
    TypeRegistry& types = TypeRegistry::instance();
    types.addComponent<AdvertEvents>("AdvertEvents");
    types.addComponent<HouseAdvert>("HouseAdvert");
    types.addComponent<ReviewPanel>("ReviewPanel");
}

} // namespace engine
