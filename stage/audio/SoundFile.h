#pragma once
// Reads the playing time of a sound file from its headers, without decoding it: RIFF WAVE (data size over
// byte rate) and Ogg Vorbis (last granule position over the sample rate). The recording backend uses it so
// that effects and music end on the virtual clock when a real mixer would have finished them.

#include <string>

namespace stage {

// Seconds of sound in the file at `path`; negative when the file is absent or not a WAV or Ogg Vorbis file.
double soundFileDuration(const std::string& path);

}  // namespace stage
