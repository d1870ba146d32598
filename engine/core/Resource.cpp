/*
 * Defines the abstract resource base's constructor and destructor, which add no work.
 */
#include "engine/core/Resource.h"

namespace OrvaneEngine {

CResource::CResource() = default;

CResource::~CResource() = default;

} // namespace OrvaneEngine
