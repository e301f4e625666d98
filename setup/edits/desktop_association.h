// What makes a document association real on a Linux desktop, beside its
// WIN.INI line: the document's MIME type installed for the user
// ($XDG_DATA_HOME/mime, then update-mime-database), and the program's menu
// entry, the one Program Manager makes for the script's item, set as the
// type's default application in $XDG_CONFIG_HOME/mimeapps.list. The MIME
// definitions are the ones the product ships (data/desktop), built into
// the installer.
#pragma once

#include <string>
#include <string_view>

#include "setup/script/setup_script.h"

namespace setup {

// The shared-mime-info file the installer carries.
std::string_view ShippedMimeDefinitions();

// The MIME type of a shared-mime-info text whose glob is "*.<extension>",
// case ignored; empty when it defines none.
std::string MimeTypeForExtension(std::string_view mimeXml, std::string_view extension);

// A mimeapps.list text with `mimeType=desktopId;` in its "[Default
// Applications]" group (made when missing); every other line kept.
std::string WithDefaultApplication(std::string_view mimeapps, std::string_view mimeType,
                                   std::string_view desktopId);

// The desktop id of the menu entry Program Manager makes for the script's
// item that starts `programName` (compared ignoring case); empty when no
// "[PM Info]" item starts it.
std::string ProgramDesktopId(const SetupScript& script, std::string_view programName);

// For each association whose extension has a shipped MIME type: installs
// the definitions for the user and makes the program's menu entry the
// default. Failures leave the desktop as it was; like the other profile
// edits they are not reported.
void InstallDesktopAssociations(const SetupScript& script);

}  // namespace setup
