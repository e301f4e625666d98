// The About box: the program's name, version, copyright and date, and the
// name and organization of the user it was installed for.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <string>

namespace composer::ui {

// What the About box says.
struct AboutInfo {
  std::string title;        // "About Quavlet"
  std::string version;      // "Version 1.00e"
  std::string releaseDate;  // "Apr.15,1994"
  std::string userName;
  std::string organization;
  bool japanese = false;
};

// The box's text: name, version, copyright, date, and the user's lines when
// both the name and the organization are known.
std::string AboutText(const AboutInfo& info);

class FrmAbout : public QDialog {
  Q_OBJECT
 public:
  FrmAbout(const AboutInfo& info, const QIcon& icon, QWidget* parent = nullptr);

  QPushButton* cmdAbout = nullptr;
  QLabel* imgAbout = nullptr;
  QLabel* lblAbout = nullptr;
};

}  // namespace composer::ui
