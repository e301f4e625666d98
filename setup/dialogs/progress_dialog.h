// Dialog 3: the progress of the directory and copy phases, with a split
// bar whose percentage text shows in inverted colours where the bar has
// passed it, and a Cancel button that is the phases' cancel request.
#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>

#include "setup/dialogs/setup_dialog.h"

class QPushButton;

namespace setup {

// Control 100: the bar. It draws the dialog's progress state.
class ProgressBarControl : public QWidget {
  Q_OBJECT

 public:
  explicit ProgressBarControl(QWidget* parent = nullptr);

  std::uint16_t progressRange = 100;
  std::uint16_t progressPos = 50;

  // The percentage text, "45%" (a range of 0 counts as 1).
  QString PercentText() const;
  // The right end of the filled part, in pixels of a bar `width` wide.
  int FilledRight(int width) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

class ProgressDialog : public SetupDialog {
  Q_OBJECT

 public:
  enum : int {
    kPhaseText = 103,
    kItemText = 104,
    kFileText = 105,
    kBar = 100,
    kCancelButton = 2,
  };
  // Its private messages.
  enum : int {
    kSetRangeMessage = 1024,
    kSetPositionMessage = 1026,
    kRedrawMessage = 1028,
  };

  explicit ProgressDialog(bool japanese, const QString& setupAppName, QWidget* parent = nullptr);

  // Message 1024: the range; redraws when asked.
  void SetRange(std::uint16_t range, bool redraw);
  // Message 1026: the position; redraws when asked.
  void SetPosition(std::uint16_t position, bool redraw);
  // Message 1028: draws the bar now. A range of 0 becomes 1 with position 0.
  void Redraw();
  // The three messages by number, as the phases send them.
  void SendMessage(int message, int first = 0, int second = 0);

  std::uint16_t progressRange() const { return bar_->progressRange; }
  std::uint16_t progressPos() const { return bar_->progressPos; }
  ProgressBarControl* bar() const { return bar_; }

  // The phase, item and file texts (fields 103, 104, 105).
  void SetFieldText(int id, const QString& text) { SetControlText(id, text); }

  // True once the user has confirmed a cancel (the Cancel button is off).
  bool CancelRequested() const;

  // Shows the dialog for a phase and waits, at most `timeoutMs`, until the
  // window system has put it on the screen, so that a prompt opened above
  // it next finds it there: a window manager frames and maps a window only
  // some time after it is asked to. False when it was not on the screen in
  // time (the phase goes on all the same).
  bool ShowForPhase(int timeoutMs = 3000);

  // A dialog hidden before gets a new native window when it is shown
  // again. X window managers take a hidden window out of their hands some
  // time after it was hidden; the same window mapped again before that is
  // lost between the two (no frame, left withdrawn or destroyed with its
  // old frame), and a prompt opened above it then stands alone.
  void setVisible(bool visible) override;

  // Command 1 or 2 (Enter, Escape or the Cancel button): asks message 1005
  // and on Yes disables Cancel. The dialog stays open.
  void accept() override;
  void reject() override;

 protected:
  bool AnswersHelp() const override { return true; }
  void showEvent(QShowEvent* event) override;

 private:
  void AskCancel();

  ProgressBarControl* bar_ = nullptr;
  QPushButton* cancel_ = nullptr;
  bool hiddenAfterShowing_ = false;
};

}  // namespace setup
