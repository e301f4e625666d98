/*
 * Gives the installer's dialogs their common frame. The constructor sets the font first, because
 * the Add functions convert dialog units with it; each names its control after its number, and
 * Control() finds it again by that name. FinishControls() then applies the look to what has been
 * added. F1 travels from the application-wide filter as a posted event to the dialog's event(),
 * which calls the global opener if the dialog answers help.
 */
#include "setup/dialogs/setup_dialog.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <utility>

#include "platform/widgets/classic_look.h"
#include "setup/dialogs/setup_icons.h"
#include "setup/dialogs/setup_look.h"

namespace setup {
namespace {

std::function<void(QWidget*)> g_helpOpener;

// Number 105 becomes "ctl105". The progress bar writes the same pattern by hand, so both must
// change together.
QString ControlName(int id) { return QStringLiteral("ctl%1").arg(id); }

// The message filter: F1 in a control of an installer dialog becomes a
// help request to the dialog.
class HelpKeyFilter : public QObject {
 public:
  // Returning true swallows the key; false lets it go on to its receiver.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1) return false;
    // An application filter also sees objects that are not widgets, such as native window objects;
    // these give null here and are passed on.
    auto* widget = qobject_cast<QWidget*>(watched);
    auto* dialog = widget ? qobject_cast<SetupDialog*>(widget->window()) : nullptr;
    if (!dialog) return false;
    // The event queue takes ownership of the posted event, so it must come from new.
    QCoreApplication::postEvent(dialog, new QEvent(kSetupHelpEvent));
    return true;
  }
};

HelpKeyFilter* g_helpFilter = nullptr;

}  // namespace

void SetSetupHelpOpener(std::function<void(QWidget*)> opener) { g_helpOpener = std::move(opener); }

void InstallSetupHelpKeyFilter() {
  // The filter has no parent: it lives until RemoveSetupHelpKeyFilter() deletes it, and needs an
  // application to attach to.
  if (g_helpFilter || !qApp) return;
  g_helpFilter = new HelpKeyFilter;
  qApp->installEventFilter(g_helpFilter);
}

void RemoveSetupHelpKeyFilter() {
  if (!g_helpFilter) return;
  if (qApp) qApp->removeEventFilter(g_helpFilter);
  delete g_helpFilter;
  g_helpFilter = nullptr;
}

void PlaceSetupWindow(QWidget* window) {
  QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  QRect area = screen->geometry();
  QSize frame = window->frameGeometry().size();
  if (!window->isVisible()) frame = window->size();  // no frame known before the first show
  // The screen's origin keeps the window on its own monitor. A 400 by 300 window on a 1920 by 1080
  // screen goes to 760, 260 from that origin.
  window->move(area.x() + (area.width() - frame.width()) / 2,
               area.y() + (area.height() - frame.height()) / 3);
}

SetupDialog::SetupDialog(int dialogId, bool japanese, QWidget* parent)
    : QDialog(parent), dialogId_(dialogId), japanese_(japanese) {
  setObjectName(QStringLiteral("dialog%1").arg(resourceId()));
  // Must come before a derived constructor adds controls or sets the size, as both measure this
  // font.
  setFont(SetupDialogFont(japanese));
}

QWidget* SetupDialog::Control(int id) const {
  return findChild<QWidget*>(ControlName(id), Qt::FindDirectChildrenOnly);
}

QString SetupDialog::ControlText(int id) const {
  QWidget* control = Control(id);
  if (auto* label = qobject_cast<QLabel*>(control)) return label->text();
  if (auto* edit = qobject_cast<QLineEdit*>(control)) return edit->text();
  if (auto* button = qobject_cast<QPushButton*>(control)) return button->text();
  return {};
}

void SetupDialog::SetControlText(int id, const QString& text) {
  QWidget* control = Control(id);
  // Both casts give null for a missing control, so an unknown number is ignored. Buttons are
  // readable through ControlText() but are not changed here.
  if (auto* label = qobject_cast<QLabel*>(control)) label->setText(text);
  if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->setText(text);
}

QRect SetupDialog::UnitsToPixels(const QRect& units) const {
  return DialogUnitsToPixels(units, font());
}

void SetupDialog::SetUnitSize(int width, int height, bool resizable) {
  QSize size = DialogUnitsToPixels(QSize(width, height), font());
  if (resizable) {
    resize(size);
  } else {
    setFixedSize(size);
  }
}

QLabel* SetupDialog::AddStatic(int id, const QString& text, const QRect& units,
                               Qt::Alignment alignment) {
  auto* label = new QLabel(text, this);
  // A static given -1 stays nameless and cannot be found by number.
  if (id >= 0) label->setObjectName(ControlName(id));
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setAlignment(alignment);
  label->setGeometry(UnitsToPixels(units));
  return label;
}

QLabel* SetupDialog::AddIcon(int iconId, const QRect& units) {
  auto* label = new QLabel(this);
  label->setObjectName(QStringLiteral("icon%1").arg(iconId));
  // An icon control takes the icon's own size at its place.
  label->setGeometry(QRect(UnitsToPixels(units).topLeft(), QSize(kSetupIconSize, kSetupIconSize)));
  QPixmap pixmap = LoadSetupIcon(iconId);
  if (!pixmap.isNull()) label->setPixmap(pixmap);
  return label;
}

QLineEdit* SetupDialog::AddEdit(int id, const QRect& units) {
  auto* edit = new QLineEdit(this);
  edit->setObjectName(ControlName(id));
  edit->setGeometry(UnitsToPixels(units));
  return edit;
}

QPushButton* SetupDialog::AddButton(int id, const QString& text, const QRect& units,
                                    bool isDefault) {
  auto* button = new QPushButton(text, this);
  button->setObjectName(ControlName(id));
  button->setGeometry(UnitsToPixels(units));
  // Buttons in a QDialog are auto-default unless told otherwise, and would take over Enter when
  // focused.
  button->setAutoDefault(isDefault);
  button->setDefault(isDefault);
  return button;
}

void SetupDialog::FinishControls() { platform::widgets::ApplyClassicLook(this, SetupPalette()); }

void SetupDialog::showEvent(QShowEvent* event) {
  // Runs first because QDialog may choose a position of its own on showing; the placement below
  // then wins.
  QDialog::showEvent(event);
  // Placed when it first opens; shown again later it stays where it is.
  if (!event->spontaneous() && !placed_) {
    PlaceSetupWindow(this);
    placed_ = true;
  }
}

bool SetupDialog::event(QEvent* event) {
  if (event->type() == kSetupHelpEvent) {
    if (AnswersHelp() && g_helpOpener) g_helpOpener(this);
    // Taken as handled even when the dialog does not answer help or no opener is set.
    return true;
  }
  return QDialog::event(event);
}

}  // namespace setup
