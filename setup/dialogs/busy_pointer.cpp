/*
 * Puts a wait cursor on Qt's application-wide override stack, where every Show needs one Restore
 * to undo it.
 */
#include "setup/dialogs/busy_pointer.h"

#include <QApplication>
#include <QCursor>

namespace setup {

void WaitPointer::Show() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }

void WaitPointer::Restore() { QApplication::restoreOverrideCursor(); }

void UseWaitPointerWhileReading() {
  static WaitPointer pointer;
  SetScriptBusyPointer(&pointer);
}

}  // namespace setup
