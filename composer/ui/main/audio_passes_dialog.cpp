#include "composer/ui/main/audio_passes_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace composer::ui {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

AudioPassesRunner& Runner() {
  static AudioPassesRunner runner;
  return runner;
}

}  // namespace

AudioPassesDialog::AudioPassesDialog(QWidget* owner, const core::Texts& texts, const AudioPassesChoice& choice,
                                     int maxPasses)
    : QDialog(owner) {
  setObjectName(QStringLiteral("dlgAudioPasses"));
  setWindowTitle(Q(texts.TxtAudioPassesTitle));
  spnPasses = new QSpinBox(this);
  spnPasses->setObjectName(QStringLiteral("spnPasses"));
  spnPasses->setRange(1, maxPasses);
  spnPasses->setValue(choice.passes);
  chkLoopReady = new QCheckBox(Q(texts.ChkLoopReady), this);
  chkLoopReady->setObjectName(QStringLiteral("chkLoopReady"));
  chkLoopReady->setChecked(choice.loop);
  cmdButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  cmdButtons->button(QDialogButtonBox::Ok)->setText(Q(texts.TxtOk));
  cmdButtons->button(QDialogButtonBox::Cancel)->setText(Q(texts.TxtCancel));
  connect(cmdButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(cmdButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* form = new QFormLayout;
  form->addRow(Q(texts.LblAudioPasses), spnPasses);
  form->addRow(chkLoopReady);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(cmdButtons);
  setModal(true);
  spnPasses->setFocus();
  spnPasses->selectAll();
}

AudioPassesChoice AudioPassesDialog::Choice() const {
  // A number still being typed counts as typed.
  spnPasses->interpretText();
  return AudioPassesChoice{spnPasses->value(), chkLoopReady->isChecked()};
}

void SetAudioPassesRunner(AudioPassesRunner runner) { Runner() = std::move(runner); }

std::optional<AudioPassesChoice> AskAudioPasses(QWidget* owner, const core::Texts& texts,
                                                const AudioPassesChoice& choice, int maxPasses) {
  AudioPassesDialog dialog(owner, texts, choice, maxPasses);
  const bool accepted = Runner() ? Runner()(dialog) : dialog.exec() == QDialog::Accepted;
  if (!accepted) return std::nullopt;
  return dialog.Choice();
}

}  // namespace composer::ui
