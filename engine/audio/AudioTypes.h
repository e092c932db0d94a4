#pragma once
namespace engine {

// Registers "AudioSource" and "AudioClip" with the type registry, and ".wav" asset paths with the
// asset database, once.
void registerAudioTypes();

} // namespace engine
