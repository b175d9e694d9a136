/*
 * Forward declarations let other headers name the audio types and AudioClipPtr without including
 * their definitions.
 */
#pragma once
#include <memory>

namespace platform {

class AudioClip;
class AudioClipLoader;
class AudioClipRequest;
class AudioDevice;
class AudioMixer;
class AudioSource;
class AudioSystem;
enum class AudioGroup;
enum class AudioMode;
using AudioClipPtr = std::shared_ptr<AudioClip>;

}  // namespace platform
