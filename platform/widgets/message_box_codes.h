// The numbers of Windows message boxes: the style (buttons, icon, default
// button, modality) and the answer of the button chosen. Qt-free, so that
// code without widgets (the composer core) asks its questions with the
// same numbers that platform/widgets/message_box.h shows them with.
#pragma once

namespace platform::widgets {

// `using namespace platform::widgets::message_box_codes;` brings in these
// numbers and nothing else.
inline namespace message_box_codes {

// Buttons.
inline constexpr unsigned kMbOk = 0x0000;
inline constexpr unsigned kMbOkCancel = 0x0001;
inline constexpr unsigned kMbAbortRetryIgnore = 0x0002;
inline constexpr unsigned kMbYesNoCancel = 0x0003;
inline constexpr unsigned kMbYesNo = 0x0004;
inline constexpr unsigned kMbRetryCancel = 0x0005;
// Icons.
inline constexpr unsigned kMbIconStop = 0x0010;
inline constexpr unsigned kMbIconQuestion = 0x0020;
inline constexpr unsigned kMbIconExclamation = 0x0030;
inline constexpr unsigned kMbIconInformation = 0x0040;
// Default button.
inline constexpr unsigned kMbDefButton1 = 0x0000;
inline constexpr unsigned kMbDefButton2 = 0x0100;
inline constexpr unsigned kMbDefButton3 = 0x0200;
// Modality: the whole program waits, not only the owner.
inline constexpr unsigned kMbSystemModal = 0x1000;
inline constexpr unsigned kMbTaskModal = 0x2000;

// Answers.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdAbort = 3;
inline constexpr int kIdRetry = 4;
inline constexpr int kIdIgnore = 5;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;

}  // namespace message_box_codes

}  // namespace platform::widgets
