/*
 * Turns MCI error numbers into English sentences. The texts sit in one table built at compile time
 * and ordered by number, so a lookup is a binary search, and the build stops if the order is
 * broken. The C entry point asks the C++ lookup for the text and copies it into the caller's
 * buffer, cut to fit. An empty text is the sign for an unknown number all the way through, so no
 * entry may have one. Nothing here changes at run time, so calls need no lock and no set-up.
 */
#include "platform/mci/errors.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/mci/mci.h"

namespace platform::mci {

namespace {

// One row of the table. The text is a view of a string literal, which lives as long as the
// program, so views handed out by the lookup never dangle.
struct Entry {
  std::uint32_t code;
  std::string_view text;
};

// Sorted by number.
constexpr std::array kTexts{
    Entry{kOk, "The command was carried out."},
    Entry{kInvalidDeviceId, "The device number is not valid. Open the device before using it."},
    Entry{kUnrecognizedKeyword, "The command contains a keyword that this device does not know."},
    Entry{kUnrecognizedCommand, "The command is not one that the media control interface knows."},
    Entry{kHardware, "The sound hardware reported a problem. Check that it works and try again."},
    Entry{kInvalidDeviceName, "The device is not open, or no device of that name is known."},
    Entry{kOutOfMemory, "There is not enough memory to carry out the command."},
    Entry{kDeviceOpen, "That device is already open. Close it before opening it again."},
    Entry{kCannotLoadDriver, "The device driver could not be loaded."},
    Entry{kMissingCommandString, "The command string is empty."},
    Entry{kParamOverflow, "The reply does not fit in the buffer that was given for it."},
    Entry{kMissingStringArgument, "The command needs a text argument that is missing."},
    Entry{kBadInteger, "A number in the command is not a valid whole number."},
    Entry{kParserInternal, "The command could not be read because of an internal error."},
    Entry{kDriverInternal, "The device driver failed with an internal error."},
    Entry{kMissingParameter, "The command needs a parameter that is missing."},
    Entry{kUnsupportedFunction, "This device cannot carry out that command."},
    Entry{kFileNotFound, "The file to be played was not found. Check the path and the file name."},
    Entry{kDeviceNotReady, "The device is not ready yet. Wait a moment and try again."},
    Entry{kInternal, "The media control interface failed with an internal error."},
    Entry{kDriver, "The device driver reported an error."},
    Entry{kCannotUseAll, "\"all\" cannot be used as the device name with this command."},
    Entry{kMultiple, "Errors occurred on more than one device."},
    Entry{kExtensionNotFound, "No device is known for this kind of file."},
    Entry{kOutOfRange, "A value in the command is outside the range the device accepts."},
    Entry{kFlagsNotCompatible, "The keywords of the command cannot be used together."},
    Entry{kFileNotSaved, "The file could not be saved."},
    Entry{kDeviceTypeRequired, "The device type must be given."},
    Entry{kDeviceLocked, "The device is in use by another command. Try again later."},
    Entry{kDuplicateAlias, "That alias is already in use. Choose another one."},
    Entry{kBadConstant, "A keyword value in the command is not one this device accepts."},
    Entry{kMustUseShareable, "The device is in use. Open it as shareable to use it as well."},
    Entry{kMissingDeviceName, "The command needs a device name, which is missing."},
    Entry{kBadTimeFormat, "The time format is not one this device supports."},
    Entry{kNoClosingQuote, "A quoted name in the command has no closing quotation mark."},
    Entry{kDuplicateFlags, "A keyword is given more than once in the command."},
    Entry{kInvalidFile, "The file cannot be read, or is not a Standard MIDI File that this device can play."},
    Entry{kNullParameterBlock, "The command was passed without its parameters."},
    Entry{kUnnamedResource, "A file without a name cannot be saved."},
    Entry{kNewRequiresAlias, "An alias is required when opening a new device."},
    Entry{kNotifyOnAutoOpen, "Notification cannot be asked for on a device opened automatically."},
    Entry{kNoElementAllowed, "This device does not take a file name."},
    Entry{kNonapplicableFunction, "The commands are not given in an order this device can follow."},
    Entry{kIllegalForAutoOpen, "This command cannot be used on a device opened automatically."},
    Entry{kFilenameRequired, "A file name is required, but none was given."},
    Entry{kExtraCharacters, "The command has characters after its end, such as text after a quoted name."},
    Entry{kDeviceNotInstalled, "The device is not installed on this system."},
    Entry{kGetCd, "The current directory could not be read."},
    Entry{kSetCd, "The current directory could not be changed."},
    Entry{kSetDrive, "The current drive could not be changed."},
    Entry{kDeviceLength, "The device or driver name is too long."},
    Entry{kDeviceOrdLength, "The device or driver name is too long."},
    Entry{kNoInteger, "The command needs a whole number, which is missing."},
    Entry{kSeqDivIncompatible, "The file's time division does not allow this time format."},
    Entry{kSeqPortInUse, "The MIDI port is in use by another program."},
    Entry{kSeqPortNonexistent, "The MIDI port that was set up does not exist."},
    Entry{kSeqPortMapNoDevice, "The MIDI port is mapped to a device that is not present."},
    Entry{kSeqPortMiscError, "The MIDI port reported an error."},
    Entry{kSeqTimer, "No timer is available for MIDI playback."},
    Entry{kSeqPortUnspecified, "No MIDI port has been chosen."},
    Entry{kSeqNoMidiPresent, "There is no synthesizer to play MIDI: the SoundFont could not be loaded."},
    Entry{kNoWindow, "There is no window to send notifications to."},
    Entry{kCreateWindow, "A window could not be created."},
    Entry{kFileRead, "The file could not be read."},
    Entry{kFileWrite, "The file could not be written."},
};

// The binary search below finds entries reliably only in ascending order, so a row put in the
// wrong place fails the build instead of making some numbers unfindable. Equal neighbours would
// pass this check, and the search would then give the first of them.
static_assert(std::is_sorted(kTexts.begin(), kTexts.end(),
                             [](const Entry& a, const Entry& b) { return a.code < b.code; }));

}  // namespace

std::string_view ErrorText(std::uint32_t code) {
  // Finds the first entry whose number is not below the code. For 267 that is its own entry; for
  // 283, which has none, it is the entry for 284.
  auto it = std::lower_bound(kTexts.begin(), kTexts.end(), code,
                             [](const Entry& e, std::uint32_t c) { return e.code < c; });
  // The search gives a place even for a number that is absent, so the match must be confirmed. A
  // code above the last entry, such as 350, ends at end(), which must be tested before it is
  // dereferenced.
  if (it == kTexts.end() || it->code != code) return {};
  return it->text;
}

}  // namespace platform::mci

// Returns 1 when the number has a text and 0 when it has none. A text cut short still counts as 1,
// so the caller isn't told about the cut. C linkage keeps the name plain for callers.
extern "C" int mciGetErrorString(uint32_t code, char* buffer, unsigned length) {
  std::string_view text = platform::mci::ErrorText(code);
  // With no room to write, the call still answers whether the number is known. Leaving here on a
  // zero length also keeps the subtraction below from wrapping round to a huge count.
  if (buffer == nullptr || length == 0) return text.empty() ? 0 : 1;
  // One place is kept for the terminator. The text for 267 has 28 characters: a buffer of 10 gets
  // the first 9, "The comma", and one of 29 holds it all.
  std::size_t n = std::min<std::size_t>(text.size(), length - 1);
  // An unknown number gives a view whose data pointer is null, which memcpy must not be given even
  // for zero bytes.
  if (n > 0) std::memcpy(buffer, text.data(), n);
  // Reached for unknown numbers too, so the buffer then holds an empty string rather than its old
  // contents.
  buffer[n] = '\0';
  return text.empty() ? 0 : 1;
}
