#include "composer/ui/about/frm_about.h"

#include <QGuiApplication>
#include <QScreen>

#include "composer/ui/common/twips.h"
#include "platform/widgets/classic_look.h"

namespace composer::ui {

namespace {
const char kCopyright[] = "Copyright (C) 2026 The Quavlet developers";
}

std::string AboutText(const AboutInfo& info) {
  // info.version is a std::string, so the chain is string concatenation from the first + on, and
  // the char array can be appended.
  std::string text = "Quavlet\n" + info.version + "\n" + kCopyright + "\n\n" + info.releaseDate;
  if (!info.userName.empty() && !info.organization.empty())
    text += "\n\n\nName : " + info.userName + "\nOrganization : " + info.organization;
  return text;
}

FrmAbout::FrmAbout(const AboutInfo& info, const QIcon& icon, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmAbout"));
  setModal(true);
  setWindowTitle(QString::fromStdString(info.title));
  quavlet::ui::Twips twips(this);
  QFont font = platform::widgets::WindowFont(QStringLiteral("System"), 9.75, true);
  cmdAbout = new QPushButton(QStringLiteral("OK"), this);
  cmdAbout->setGeometry(twips.Rect(4920, 120, 972, 432));
  cmdAbout->setFont(font);
  cmdAbout->setDefault(true);
  cmdAbout->setAutoDefault(true);
  connect(cmdAbout, &QPushButton::clicked, this, &QDialog::accept);
  imgAbout = new QLabel(this);
  imgAbout->setGeometry(twips.Rect(120, 120, 612, 612));
  imgAbout->setAlignment(Qt::AlignCenter);
  imgAbout->setPixmap(icon.pixmap(32, 32));
  lblAbout = new QLabel(QString::fromStdString(AboutText(info)), this);
  lblAbout->setGeometry(twips.Rect(720, 120, 4455, 2775));
  lblAbout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lblAbout->setFont(font);
  lblAbout->setAttribute(Qt::WA_TranslucentBackground);
  setFixedSize(twips.Rect(0, 0, 5955, 2910).size());
  cmdAbout->setFocus();
  const QScreen* s = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
  if (s) {
    QRect g = s->geometry();
    move(g.x() + (g.width() - width()) / 2, g.y() + (g.height() - height()) / 2);
  }
}

}  // namespace composer::ui
