// A file dialog that keeps the whole name in its name field.
//
// Qt's widget file dialog reads double-quoted parts of its name field as a
// list of names, so `My "best" song` would come back as `best`. Here the
// field holds one name, quotes and all; the dialog's folder and its default
// suffix are applied to it as the dialog would. In a save dialog, choosing
// a filter gives the name the filter's extension in lower case, whatever
// case the filter's pattern is written in.
#pragma once

#include <QFileDialog>
#include <QString>

namespace platform::widgets {

class WholeNameFileDialog : public QFileDialog {
 public:
  WholeNameFileDialog(QWidget* parent, const QString& caption);

  // The file the dialog was accepted with; before that, the one its name
  // field names now (empty when the field is empty).
  QString ChosenFile() const;

  void accept() override;

 private:
  QString NameInField() const;
  void UseFilterExtension(const QString& filter);
  void UpdateAcceptButton();

  QString chosen_;
};

// The extension a filter's pattern gives ("WAV files (*.WAV)" gives "WAV");
// empty when it has none or a wildcard one.
QString FilterExtension(const QString& filter);

}  // namespace platform::widgets
