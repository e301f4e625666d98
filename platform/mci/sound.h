// The C++ side of the sequencer service: where its sound goes, a way to
// watch the events it plays, and the offline renderer for audio export.
#ifndef QUAVLET_PLATFORM_MCI_SOUND_H
#define QUAVLET_PLATFORM_MCI_SOUND_H

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace platform::mci {

// The program's own sound settings (its [Sound] section). Empty fields mean
// "not set". QUAVLET_SOUNDFONT, QUAVLET_AUDIO and QUAVLET_MIDI_PORT take
// precedence over them. Takes effect when called before the first command.
struct SoundSettings {
  std::string soundFont;  // path of a .sf2 file
  std::string audio;      // "" or "default", "none", "file:PATH", or a FluidSynth driver name
  std::string midiPort;   // ALSA sequencer address "client:port"; events go there instead
};
void SetSoundSettings(const SoundSettings& settings);

// Where the sound actually goes, once the service has started.
enum class Output { kNotStarted, kAudioDevice, kWavFile, kNone, kMidiPort };
Output CurrentOutput();

// Starts the synthesizer and the background load of its SoundFont now,
// instead of at the first command. Returns at once.
void StartSound();

// Waits until the SoundFont has loaded (true) or failed or the time ran out
// (false).
bool WaitForSoundFont(std::chrono::milliseconds timeout);

// One channel event as it leaves the player: status byte's kind (0x80 note
// off, 0x90 note on, 0xB0 controller, 0xC0 program, ...), channel 0-15, the
// two data bytes and the moment it was sent.
struct PlayedEvent {
  int type = 0;
  int channel = 0;
  int data1 = 0;
  int data2 = 0;
  std::chrono::steady_clock::time_point when;
};
// Called on the playback thread for each channel event; keep it short.
// Pass an empty function to stop watching.
void SetEventObserver(std::function<void(const PlayedEvent&)> observer);

// Closes every device and stops the synthesizer, so that a WAV output is
// complete on disk. Later commands start it again.
void ShutdownSound();

// The audio files the offline renderer writes, all stereo at the render's
// sample rate: 16-bit PCM WAV, 16-bit FLAC, Ogg Vorbis, MP3 (MPEG-1 Layer
// III) and Ogg Opus.
enum class AudioFormat { kWav, kFlac, kOggVorbis, kMp3, kOpus };

// The audio files by name: each format with the name users know it by, the
// extensions (lower case, the usual one first) that ask for it and the
// sample rate a song is rendered at for it (Opus takes 48 kHz, not 44.1).
// A new format gets a row here, and every list of formats follows.
struct AudioFileType {
  AudioFormat format;
  std::string_view name;
  std::array<std::string_view, 2> extensions;  // an empty one is none
  int sampleRate;
};
inline constexpr AudioFileType kAudioFileTypes[] = {
    {AudioFormat::kWav, "WAV", {"wav", ""}, 44100},
    {AudioFormat::kFlac, "FLAC", {"flac", ""}, 44100},
    {AudioFormat::kOggVorbis, "Ogg Vorbis", {"ogg", "oga"}, 44100},
    {AudioFormat::kMp3, "MP3", {"mp3", ""}, 44100},
    {AudioFormat::kOpus, "Opus", {"opus", ""}, 48000},
};
// The row of a format.
const AudioFileType& AudioFileTypeOf(AudioFormat format);
// The type whose extension the name of a file ends in (compared ignoring
// case), or nullptr when it ends in none of them.
const AudioFileType* AudioFileTypeForName(std::string_view path);
// The format a file's name asks for by its extension (any case): that of
// the table's type, or WAV when it has none of theirs.
AudioFormat AudioFormatForName(std::string_view path);

// What an audio file says about itself in its format's own tags: WAV a
// LIST INFO chunk (INAM, ISFT), FLAC, Ogg Vorbis and Opus Vorbis comments
// (TITLE, SOFTWARE or ENCODER), MP3 an ID3v2.4 tag (TIT2, TSSE). UTF-8;
// an empty field is left out.
struct AudioTags {
  std::string title;
  std::string software;
};

// Offline rendering of a Standard MIDI File to an audio file, as fast as
// the machine allows. The file is written beside its target and takes its
// place only when complete: a failed or cancelled render leaves an older
// file of that name as it was and nothing else behind.
struct RenderOptions {
  std::string soundFont;  // empty: the same choice as the live service
  AudioFormat format = AudioFormat::kWav;
  int sampleRate = 44100;  // Opus takes 48000 (see kAudioFileTypes)
  AudioTags tags;
  int threads = 0;  // synthesizers side by side, one thread each (at most 8); 0 picks from the machine
  // Quarter notes at the start that the audio leaves out: their notes are
  // dropped, everything else (set-up, programs, tempo) takes effect at once.
  int skipQuarterNotes = 0;
  // After the song's last event the audio ends once the sound has stayed
  // below quietDbfs for quietSeconds, or after maxTailSeconds at the latest.
  double quietDbfs = -90.0;
  double quietSeconds = 0.5;
  double maxTailSeconds = 30.0;
  // Audio frames at the start that are rendered but not written: what
  // sounds in them only rings on into what follows. Counted after the
  // quarter notes left out above.
  std::uint64_t discardFrames = 0;
  // When above 0, the written audio is exactly this many frames long: it
  // stops there even while the song still sounds, and a song that ends
  // sooner goes on with its tail and then silence. The quiet and tail
  // limits above then do not end it.
  std::uint64_t exactFrames = 0;
  // A repeated render (more than one pass, or a loop, with passFrames set):
  // the song file holds one pass, rendered once with what rings on after
  // it; the audio plays it `passes` times, pass k from the audio frame
  // nearest k × passFrames, each with what the ones before it leave
  // ringing. With `loop` the audio is exactly the passes long, nearest
  // passes × passFrames, and what rings past its end sounds from its
  // start: a player that loops it plays it without a click or a gap.
  // Otherwise it ends once the last pass's sound has died away. The pass's
  // sound is kept in workFolder while its copies are written (in memory
  // when that is empty). The frames to discard and the exact length above
  // do not apply.
  int passes = 1;
  double passFrames = 0;
  bool loop = false;
  std::string workFolder;
  std::function<void(double fraction)> progress;  // 0..1, may be empty
  // Asked after every block; true stops the render (result.cancelled).
  std::function<bool()> cancelled;
};
struct RenderResult {
  std::uint32_t error = 0;  // 0, or an MCI error number (275, 296, 343, 349, ...)
  std::string message;      // a sentence for the user when error != 0
  double audioSeconds = 0;  // length of the written audio
  bool cancelled = false;   // stopped by options.cancelled (error 286, file not saved)
  int fileError = 0;        // the file layer's run-time error number (61, 70, 76, ...) when the file failed
};
RenderResult RenderMidiToAudio(const std::string& midiPath, const std::string& audioPath,
                               const RenderOptions& options = {});

// The SoundFont the service and the renderer use by default.
std::string DefaultSoundFont();

}  // namespace platform::mci

#endif
