// The settings dialog: the phrase database directory, the default tempo,
// the resolution of exported MIDI files, repeat play and whether settings
// are saved on exit. OK stores the values into the settings; the settings
// file itself is written when the main window closes.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTreeView>
#include <array>
#include <vector>

#include "composer/core/common/texts.h"
#include "composer/core/phrases/phrase_sets.h"
#include "composer/core/settings/settings.h"
#include "composer/core/views.h"
#include "composer/ui/common/h_scroll_bar.h"

namespace composer::ui {

class FrmSetting : public QDialog, public core::CaptionSink {
  Q_OBJECT
 public:
  explicit FrmSetting(QWidget* parent = nullptr);

  // Fills the dialog from the settings in the active language and shows it
  // modally. True when OK changed the database directory (compared in
  // lower case), so the palette must be loaded again.
  bool Edit(core::Settings& settings, core::Texts& texts);

  // Fills the controls (the part of Edit before the dialog shows).
  void Fill(const core::Settings& settings, core::Texts& texts);

  std::array<QLabel*, 3> lblCaption{};
  QComboBox* drvData = nullptr;
  QLabel* lblDataPath = nullptr;
  QTreeView* dirData = nullptr;
  QScrollBar* hsbDefaultTempo = nullptr;
  std::array<QRadioButton*, 5> optTPQN{};
  QCheckBox* chkRepeatPlay = nullptr;
  QCheckBox* chkSaveDat = nullptr;
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdCancel = nullptr;

  // core::CaptionSink
  void SetCaption(std::string_view control, int index, const std::string& text) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Ok();
  void ShowTempoCaption(int value);
  void ShowDirectory(const QString& path);
  void FitHeights();
  // Lists the shipped phrase sets by name, then the file system's places.
  void FillDrives(const core::Settings& settings, core::Language language);
  // The drive list's entry `index` chosen: a set shows its folder, names it
  // the database directory and brings its tempo; a place opens the
  // directory list there.
  void ChooseDrive(int index);
  // The entry for the database directory `fullPath`: its set, or the root.
  int DriveOfPath(const std::string& fullPath) const;

  std::vector<core::PhraseSet> sets_;  // the first entries of drvData

  QFileSystemModel* model_ = nullptr;
  // The directory the list opened at, kept in view while the file system
  // model is still reading its parents (it reads them in the background);
  // empty once the user has pressed a mouse button, a key or the wheel in it.
  QString shownDirectory_;
  bool rescrollPending_ = false;
  core::Settings* editing_ = nullptr;
  std::string tempoCaption_ = "Default Tempo :";
};

}  // namespace composer::ui
