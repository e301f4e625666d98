// MCI error numbers, as Windows numbers them (MCIERR_BASE 256 + n), and the
// text this system gives each, in English and in Japanese.
#ifndef QUAVLET_PLATFORM_MCI_ERRORS_H
#define QUAVLET_PLATFORM_MCI_ERRORS_H

#include <cstdint>
#include <string_view>

namespace platform::mci {

enum Error : std::uint32_t {
  kOk = 0,
  kInvalidDeviceId = 257,
  kUnrecognizedKeyword = 259,
  kUnrecognizedCommand = 261,
  kHardware = 262,
  kInvalidDeviceName = 263,
  kOutOfMemory = 264,
  kDeviceOpen = 265,
  kCannotLoadDriver = 266,
  kMissingCommandString = 267,
  kParamOverflow = 268,
  kMissingStringArgument = 269,
  kBadInteger = 270,
  kParserInternal = 271,
  kDriverInternal = 272,
  kMissingParameter = 273,
  kUnsupportedFunction = 274,
  kFileNotFound = 275,
  kDeviceNotReady = 276,
  kInternal = 277,
  kDriver = 278,
  kCannotUseAll = 279,
  kMultiple = 280,
  kExtensionNotFound = 281,
  kOutOfRange = 282,
  kFlagsNotCompatible = 284,
  kFileNotSaved = 286,
  kDeviceTypeRequired = 287,
  kDeviceLocked = 288,
  kDuplicateAlias = 289,
  kBadConstant = 290,
  kMustUseShareable = 291,
  kMissingDeviceName = 292,
  kBadTimeFormat = 293,
  kNoClosingQuote = 294,
  kDuplicateFlags = 295,
  kInvalidFile = 296,
  kNullParameterBlock = 297,
  kUnnamedResource = 298,
  kNewRequiresAlias = 299,
  kNotifyOnAutoOpen = 300,
  kNoElementAllowed = 301,
  kNonapplicableFunction = 302,
  kIllegalForAutoOpen = 303,
  kFilenameRequired = 304,
  kExtraCharacters = 305,
  kDeviceNotInstalled = 306,
  kGetCd = 307,
  kSetCd = 308,
  kSetDrive = 309,
  kDeviceLength = 310,
  kDeviceOrdLength = 311,
  kNoInteger = 312,
  // The sequencer's own refusals, in numbers Windows leaves unused below
  // its sequencer errors.
  kSmpteDivision = 334,  // the division counts SMPTE frames
  kFormat2File = 335,    // a format 2 file
  // The sequencer's own errors start here, at 256 + 80.
  kSeqDivIncompatible = 336,
  kSeqPortInUse = 337,
  kSeqPortNonexistent = 338,
  kSeqPortMapNoDevice = 339,
  kSeqPortMiscError = 340,
  kSeqTimer = 341,
  kSeqPortUnspecified = 342,
  kSeqNoMidiPresent = 343,
  kNoWindow = 346,
  kCreateWindow = 347,
  kFileRead = 348,
  kFileWrite = 349,
};

enum class TextLanguage { kEnglish, kJapanese };

// The text of an error number; empty for a number that has none.
std::string_view ErrorText(std::uint32_t code, TextLanguage language = TextLanguage::kEnglish);

// The language of the system's texts: Japanese when WIN.INI [intl] iCountry
// is 81 (the profile layer answers from the locale when the entry is
// missing), English otherwise.
TextLanguage SystemTextLanguage();

}  // namespace platform::mci

#endif
