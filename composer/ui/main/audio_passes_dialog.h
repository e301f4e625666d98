// The small dialog Save Audio shows after its file dialog: how many times
// the frames are played in a row, and whether the file is made loop-ready.
#pragma once

#include <QDialog>
#include <functional>
#include <optional>

#include "composer/core/common/texts.h"

class QCheckBox;
class QDialogButtonBox;
class QSpinBox;

namespace composer::ui {

// What the dialog was answered with.
struct AudioPassesChoice {
  int passes = 1;
  bool loop = false;
};

class AudioPassesDialog : public QDialog {
  Q_OBJECT
 public:
  // Shows `choice` to start with; passes from 1 to `maxPasses`.
  AudioPassesDialog(QWidget* owner, const core::Texts& texts, const AudioPassesChoice& choice, int maxPasses);
  AudioPassesChoice Choice() const;

  QSpinBox* spnPasses = nullptr;
  QCheckBox* chkLoopReady = nullptr;
  QDialogButtonBox* cmdButtons = nullptr;
};

// Runs a prepared dialog; true when it was accepted. Tests answer the
// dialog through this hook instead of a human; without one it runs modal.
using AudioPassesRunner = std::function<bool(AudioPassesDialog& dialog)>;
void SetAudioPassesRunner(AudioPassesRunner runner);

// Asks, starting from `choice`; nothing when the user cancels.
std::optional<AudioPassesChoice> AskAudioPasses(QWidget* owner, const core::Texts& texts,
                                                const AudioPassesChoice& choice, int maxPasses);

}  // namespace composer::ui
