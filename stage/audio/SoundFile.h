#pragma once
// Reads the playing time of a sound file from its headers, without decoding it: RIFF WAVE (data size over
// byte rate) and Ogg Vorbis (last granule position over the sample rate). The recording backend uses it so
// that effects and music end on the virtual clock when a real mixer would have finished them, and to
// report a file that cannot be played whole: a WAV whose data chunk runs past the file's end, an Ogg
// file whose pages do not chain up to its end or whose last page does not end the stream (cut short).

#include <string>

namespace stage {

// Seconds of sound in the file at `path`; negative when the file is absent, not a WAV or Ogg Vorbis file,
// or cut short. Then `problem` (when given) says why in a few words, for a log line after the file's name
// ("it ends inside the Ogg page at byte 12288, 3071 bytes short (cut short)").
double soundFileDuration(const std::string& path, std::string* problem = nullptr);
// True when the file at `path` is a WAV or Ogg file cut short (why in `problem`): a mixer that decodes
// what is there plays only its start.
bool soundFileCutShort(const std::string& path, std::string* problem = nullptr);

}  // namespace stage
