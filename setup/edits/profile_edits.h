// What a successful installation records in the system's configuration
// files: the document associations in WIN.INI, the product's own profile
// entries (with the installation's values filled in for the macros
// "@DefPath", "@Name", "@Organization" and "@Serial"), and the sequencer
// driver's "disablewarning" entry in SYSTEM.INI when the script asks.
// Results of the writes are not examined: a failed write leaves that entry
// out and the installation still counts as done.
#pragma once

#include <string>

#include "setup/script/setup_script.h"
#include "setup/state/install_state.h"

namespace setup {

// The text behind "@Serial", fixed when the installer is built.
std::string SetupSerial();

// A profile entry's value with its macro expanded (the whole value compared,
// case ignored); any other value unchanged.
std::string ExpandValueMacro(const std::string& value, const InstallState& state);

// WIN.INI [Extensions] ext=<installDir>/<program> ^.ext for each
// association (the path in quotes when it holds a blank, comma or
// parenthesis).
void RegisterAssociations(const SetupScript& script, const InstallState& state);
// key=value into section of <installDir>/<profileName> for each entry.
void WriteProfileEntries(const SetupScript& script, const InstallState& state);
// SYSTEM.INI [mciseq.drv] disablewarning=true when PatchProfile is TRUE.
void PatchSystemIni(const SetupScript& script);

}  // namespace setup
