#include "composer/ui/setting/frm_setting.h"

#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QSignalBlocker>
#include <QTimer>

#include "composer/core/common/numbers.h"
#include "composer/core/common/paths.h"
#include "composer/ui/common/twips.h"
#include "platform/fs/fs.h"

namespace composer::ui {

namespace {
// Both arrays are read with the same index, so their order must match. The number becomes the
// button's "tag" property, and Fill and Ok work from that tag, not from the caption.
const int kTpqnValues[5] = {48, 96, 120, 240, 480};
const char* kTpqnCaptions[5] = {" 48", " 96", "120", "240", "480"};
}  // namespace

FrmSetting::FrmSetting(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmSetting"));
  setWindowTitle(QStringLiteral("Settings of Quavlet"));
  setModal(true);
  quavlet::ui::Twips t(this);

  cmdOK = new QPushButton(QStringLiteral("OK"), this);
  cmdOK->setGeometry(t.Rect(6660, 240, 1095, 495));
  cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
  cmdCancel->setGeometry(t.Rect(6660, 840, 1095, 495));
  drvData = new QComboBox(this);
  drvData->setObjectName(QStringLiteral("drvData"));
  drvData->setGeometry(t.Rect(4320, 120, 2175, 315));
  // The shipped phrase sets come first (FillDrives); then the file
  // system's one root and the home directory beside it, the other place a
  // user starts from.
  drvData->addItem(QStringLiteral("/"));
  drvData->addItem(QDir::homePath());
  dirData = new QTreeView(this);
  dirData->setObjectName(QStringLiteral("dirData"));
  dirData->setGeometry(t.Rect(4320, 480, 2175, 2730));
  model_ = new QFileSystemModel(this);
  model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
  model_->setRootPath(QStringLiteral("/"));
  dirData->setModel(model_);
  for (int c = 1; c < model_->columnCount(); ++c) dirData->hideColumn(c);
  dirData->setHeaderHidden(true);
  dirData->setIndentation(12);  // deep database paths stay readable in the narrow list
  dirData->setSortingEnabled(true);
  dirData->sortByColumn(0, Qt::AscendingOrder);
  dirData->setRootIndex(model_->index(QStringLiteral("/")));
  hsbDefaultTempo = new quavlet::ui::HScrollBar(this);
  hsbDefaultTempo->setObjectName(QStringLiteral("hsbDefaultTempo"));
  hsbDefaultTempo->setGeometry(t.Rect(120, 1320, 2652, 252));
  hsbDefaultTempo->setRange(30, 280);
  hsbDefaultTempo->setValue(120);
  hsbDefaultTempo->setSingleStep(1);
  hsbDefaultTempo->setPageStep(10);
  hsbDefaultTempo->setFocusPolicy(Qt::StrongFocus);
  for (int i = 0; i < 5; ++i) {
    optTPQN[i] = new QRadioButton(QString::fromLatin1(kTpqnCaptions[i]), this);
    optTPQN[i]->setGeometry(t.Rect(360, 2100 + 300 * i, 1332, 252));
    optTPQN[i]->setProperty("tag", kTpqnValues[i]);
    // Tab enters the group at its checked option, as option groups do;
    // the arrows move within it.
    connect(optTPQN[i], &QRadioButton::toggled, this, [this] {
      for (QRadioButton* o : optTPQN) o->setFocusPolicy(o->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
    });
  }
  chkSaveDat = new QCheckBox(QStringLiteral("Save Settings on Exit"), this);
  chkSaveDat->setGeometry(t.Rect(120, 4200, 6375, 375));
  lblCaption[0] = new QLabel(QStringLiteral("Path to Database"), this);
  lblCaption[0]->setGeometry(t.Rect(360, 120, 3915, 255));
  lblDataPath = new QLabel(this);
  lblDataPath->setObjectName(QStringLiteral("lblDataPath"));
  lblDataPath->setGeometry(t.Rect(60, 480, 4155, 315));
  lblDataPath->setFrameStyle(QFrame::Box | QFrame::Plain);
  lblCaption[1] = new QLabel(this);
  lblCaption[1]->setGeometry(t.Rect(360, 960, 3855, 255));
  lblCaption[2] = new QLabel(QStringLiteral("Resolution of Output SMF"), this);
  lblCaption[2]->setGeometry(t.Rect(120, 1800, 4095, 255));
  chkRepeatPlay = new QCheckBox(QStringLiteral("Repeat Playing Song"), this);
  chkRepeatPlay->setGeometry(t.Rect(120, 3720, 6255, 375));

  setTabOrder(cmdOK, cmdCancel);
  setTabOrder(cmdCancel, drvData);
  setTabOrder(drvData, dirData);
  setTabOrder(dirData, hsbDefaultTempo);
  setTabOrder(hsbDefaultTempo, optTPQN[0]);
  for (int i = 0; i < 4; ++i) setTabOrder(optTPQN[i], optTPQN[i + 1]);
  setTabOrder(optTPQN[4], chkSaveDat);
  setTabOrder(chkSaveDat, chkRepeatPlay);

  connect(cmdOK, &QPushButton::clicked, this, &FrmSetting::Ok);
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(hsbDefaultTempo, &QScrollBar::valueChanged, this, &FrmSetting::ShowTempoCaption);
  connect(drvData, &QComboBox::currentIndexChanged, this, &FrmSetting::ChooseDrive);
  connect(dirData, &QTreeView::clicked, this, [this](const QModelIndex& index) {
    shownDirectory_.clear();
    lblDataPath->setText(model_->filePath(index));
  });
  // The model reads directories in the background and sorts what it read
  // later: rows that arrive push the opened directory out of view, so it is
  // brought back after each change until the user works in the list.
  auto keepShown = [this] {
    if (shownDirectory_.isEmpty() || rescrollPending_) return;
    rescrollPending_ = true;
    QTimer::singleShot(0, this, [this] {
      rescrollPending_ = false;
      if (!shownDirectory_.isEmpty()) ShowDirectory(shownDirectory_);
    });
  };
  connect(model_, &QFileSystemModel::directoryLoaded, this, keepShown);
  connect(model_, &QAbstractItemModel::rowsInserted, this, keepShown);
  connect(model_, &QAbstractItemModel::layoutChanged, this, keepShown);

  // Enter and Esc reach the dialog before any of its controls.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
  setFixedSize(t.Rect(0, 0, 7905, 4740).size());
  FitHeights();
  const QScreen* s = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
  if (s) move(s->geometry().center() - rect().center());
}

void FrmSetting::FitHeights() {
  // Labels, options and check boxes are one line of their text high, plus
  // 2 pixels.
  auto fit = [](QWidget* w) { w->resize(w->width(), QFontMetrics(w->font()).height() + 2); };
  for (QLabel* l : lblCaption) fit(l);
  fit(lblDataPath);
  for (QRadioButton* o : optTPQN) fit(o);
  fit(chkRepeatPlay);
  fit(chkSaveDat);
}

// Fill hands the dialog to core::SetSettingTexts as the sink for these captions. The index counts
// for lblCaption alone, and an unknown name or an index outside 0 to 2 is ignored.
void FrmSetting::SetCaption(std::string_view control, int index, const std::string& text) {
  QString t = QString::fromStdString(text);
  if (control == "frmSetting") setWindowTitle(t);
  else if (control == "lblCaption" && index >= 0 && index < 3) lblCaption[static_cast<size_t>(index)]->setText(t);
  else if (control == "chkRepeatPlay") chkRepeatPlay->setText(t);
  else if (control == "chkSaveDat") chkSaveDat->setText(t);
  else if (control == "cmdCancel") cmdCancel->setText(t);
  else if (control == "cmdOK") cmdOK->setText(t);
}

void FrmSetting::ShowTempoCaption(int value) {
  lblCaption[1]->setText(QString::fromStdString(tempoCaption_ + core::NumberText(value)));
}

// Also run again by the model's signals, so it must stay repeatable. A path the model cannot find
// leaves the tree and shownDirectory_ unchanged.
void FrmSetting::ShowDirectory(const QString& path) {
  QModelIndex index = model_->index(path);
  if (!index.isValid()) return;
  shownDirectory_ = path;
  dirData->clearSelection();
  dirData->setCurrentIndex(QModelIndex());
  // Each parent is expanded here: the list's own scroll expands them only
  // when it already knows their rows, which it may not yet.
  for (QModelIndex p = index.parent(); p.isValid(); p = p.parent()) dirData->expand(p);
  dirData->expand(index);
  dirData->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

void FrmSetting::FillDrives(const core::Settings& settings, core::Language language) {
  sets_ = core::ShippedPhraseSets(settings.ProgramDirectory);
  const QSignalBlocker quiet(drvData);
  drvData->clear();
  for (const core::PhraseSet& set : sets_) drvData->addItem(QString::fromStdString(set.Name(language)));
  drvData->addItem(QStringLiteral("/"));
  drvData->addItem(QDir::homePath());
  drvData->setCurrentIndex(static_cast<int>(sets_.size()));
}

int FrmSetting::DriveOfPath(const std::string& fullPath) const {
  const int set = core::PhraseSetOfPath(sets_, fullPath);
  return set >= 0 ? set : static_cast<int>(sets_.size());
}

void FrmSetting::ChooseDrive(int index) {
  if (index < 0) return;
  if (index < static_cast<int>(sets_.size())) {
    const core::PhraseSet& set = sets_[static_cast<size_t>(index)];
    const QString folder = QDir::cleanPath(QString::fromStdString(set.path));
    dirData->setRootIndex(model_->index(QStringLiteral("/")));
    ShowDirectory(folder);
    dirData->setCurrentIndex(model_->index(folder));
    lblDataPath->setText(folder);
    hsbDefaultTempo->setValue(set.tempo);
    return;
  }
  const QString drive = drvData->itemText(index);
  if (!QDir(drive).exists()) return;  // the lists stay as they were
  dirData->setRootIndex(model_->index(drive));
}

void FrmSetting::Fill(const core::Settings& settings, core::Texts& texts) {
  core::SetSettingTexts(texts, *this);
  tempoCaption_ = texts.TxtDefaultTempo;
  FillDrives(settings, texts.language);
  QString dataPath = QString::fromStdString(settings.DataPath);
  lblDataPath->setText(dataPath);
  // The drive list opens at the set the database directory is, else at the
  // root; choosing it here moves neither the path nor the tempo.
  const auto openDrive = [this](const std::string& fullPath) {
    const QSignalBlocker quiet(drvData);
    drvData->setCurrentIndex(DriveOfPath(fullPath));
    dirData->setRootIndex(model_->index(QStringLiteral("/")));
  };
  if (core::IsAbsolutePath(settings.DataPath)) {
    openDrive(settings.DataPath);
    ShowDirectory(QString::fromStdString(platform::fs::Resolve(settings.DataPath)));
  } else {
    std::string joined = core::JoinPath(settings.HomePath, settings.DataPath);
    if (platform::fs::IsDirectory(joined)) {
      QString full = QDir::cleanPath(QString::fromStdString(platform::fs::Resolve(joined)));
      openDrive(full.toStdString());
      ShowDirectory(full);
      lblDataPath->setText(full);
    }
  }
  hsbDefaultTempo->setValue(settings.DefaultTempo);
  ShowTempoCaption(settings.DefaultTempo);
  for (QRadioButton* o : optTPQN)
    if (o->property("tag").toInt() == settings.TPQN) o->setChecked(true);
  chkRepeatPlay->setChecked(settings.RepeatPlayFlag == 1);
  chkSaveDat->setChecked(settings.SaveDatFlag == 1);
  FitHeights();
}

bool FrmSetting::Edit(core::Settings& settings, core::Texts& texts) {
  std::string before = settings.DataPath;
  Fill(settings, texts);
  editing_ = &settings;
  // Each time as new: OK has the focus and is the default button, whatever
  // was used the last time.
  cmdCancel->setDefault(false);
  cmdOK->setDefault(true);
  cmdOK->setFocus();
  exec();
  editing_ = nullptr;
  return settings.DataPath != before;
}

void FrmSetting::Ok() {
  if (editing_) {
    editing_->DataPath = lblDataPath->text().toStdString();
    // The scroll bar's range of 30 to 280 fits int16_t.
    editing_->DefaultTempo = static_cast<int16_t>(hsbDefaultTempo->value());
    for (QRadioButton* o : optTPQN)
      if (o->isChecked()) editing_->TPQN = static_cast<int16_t>(o->property("tag").toInt());
    editing_->RepeatPlayFlag = chkRepeatPlay->isChecked() ? 1 : 0;
    editing_->SaveDatFlag = chkSaveDat->isChecked() ? 1 : 0;
  }
  accept();
}

// Sees the events of the controls that existed when the constructor installed it. Enter therefore
// means OK even while Cancel has the focus, and returning true keeps the key from the control.
bool FrmSetting::eventFilter(QObject* watched, QEvent* event) {
  QEvent::Type type = event->type();
  // Mouse events arrive at the tree's viewport, a child of dirData, hence the ancestor test. The
  // event is not consumed here, so the tree still handles the click or wheel.
  if ((type == QEvent::MouseButtonPress || type == QEvent::Wheel || type == QEvent::KeyPress) &&
      (watched == dirData || dirData->isAncestorOf(qobject_cast<QWidget*>(watched))))
    shownDirectory_.clear();  // the user takes over the list
  if (event->type() == QEvent::KeyPress) {
    int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      Ok();
      return true;
    }
    if (key == Qt::Key_Escape) {
      reject();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace composer::ui
