/*
 * Stores the player pointer a manager is built with and hands it back unchanged.
 */
#include "engine/core/ResourceManager.h"

namespace OrvaneEngine {

CResourceManager::CResourceManager(CEffectPlayer* player) : m_Player(player) {}

CResourceManager::~CResourceManager() = default;

CEffectPlayer* CResourceManager::GetEffectPlayer() const
{
    return m_Player;
}

} // namespace OrvaneEngine
