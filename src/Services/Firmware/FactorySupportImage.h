#pragma once

#include "Services/Firmware/FactoryImage.h"

namespace Tarnwick::Services {

// One image entry of the factory manifest as the release download reads it: the same record as the store's
// FactoryImage, read by the same code.
using FactorySupportImage = FactoryImage;

} // namespace Tarnwick::Services
