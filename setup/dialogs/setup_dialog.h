// What every installer dialog shares: the language's font and its dialog
// units, the three-dimensional look, controls found by their numbers, the
// placement on the screen, and the help request that F1 sends.
#pragma once

#include <QDialog>
#include <QEvent>
#include <QRect>
#include <QString>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace setup {

// Dialog numbers (Japanese; the English ones are 10000 more).
enum SetupDialogId : int {
  kDestinationDialog = 1,
  kInsertDiskDialog = 2,
  kProgressDialog = 3,
  kInitializingDialog = 8,
};

// The help request, the installer's private message 1029: sent to a dialog
// when F1 is pressed in it; dialogs 1, 2 and 3 answer it with the help
// file's index.
inline constexpr int kHelpMessage = 1029;
inline const QEvent::Type kSetupHelpEvent = static_cast<QEvent::Type>(QEvent::User + 5);

// Opens the help file at its index for a dialog. Until one is installed,
// help requests are answered by nothing.
void SetSetupHelpOpener(std::function<void(QWidget* dialog)> opener);

// Filters the application's key presses: F1 in a control of an installer
// dialog posts the help request to that dialog. Installing it twice is
// harmless.
void InstallSetupHelpKeyFilter();
void RemoveSetupHelpKeyFilter();

// Places a window, keeping its size, at x = (screen width - window width) / 2
// and y = (screen height - window height) / 3.
void PlaceSetupWindow(QWidget* window);

class SetupDialog : public QDialog {
  Q_OBJECT

 public:
  SetupDialog(int dialogId, bool japanese, QWidget* parent = nullptr);

  // The Japanese number (1, 2, 3 or 8) and the resource number.
  int dialogId() const { return dialogId_; }
  int resourceId() const { return dialogId_ + (japanese_ ? 0 : 10000); }
  bool japanese() const { return japanese_; }

  // The control with this number (nullptr when the dialog has none).
  QWidget* Control(int id) const;
  // Text of a static or edit control.
  QString ControlText(int id) const;
  void SetControlText(int id, const QString& text);

  // Pixels of a rectangle in this dialog's units.
  QRect UnitsToPixels(const QRect& units) const;

 protected:
  // Client size in dialog units.
  void SetUnitSize(int width, int height, bool resizable = false);
  // A static text without prefix processing (an '&' shows as written).
  QLabel* AddStatic(int id, const QString& text, const QRect& units,
                    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop);
  // An icon (10 the installer, 11 a disk) at the place's top left corner.
  QLabel* AddIcon(int iconId, const QRect& units);
  // A bordered edit. What is typed stays as typed: on Linux a name in
  // another case names another file.
  QLineEdit* AddEdit(int id, const QRect& units);
  QPushButton* AddButton(int id, const QString& text, const QRect& units, bool isDefault);
  // Gives every control the three-dimensional look; call after adding them.
  void FinishControls();

  // Dialogs 1, 2 and 3 answer the help request.
  virtual bool AnswersHelp() const { return false; }

  void showEvent(QShowEvent* event) override;
  bool event(QEvent* event) override;

 private:
  int dialogId_;
  bool japanese_;
  bool placed_ = false;
};

}  // namespace setup
