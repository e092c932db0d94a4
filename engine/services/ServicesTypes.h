#pragma once
namespace engine {

// Registers the services' components (AdvertEvents, HouseAdvert, ReviewPanel), once.
void registerServicesTypes();

} // namespace engine
