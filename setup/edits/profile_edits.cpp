#include "setup/edits/profile_edits.h"

#include "platform/profile/profile.h"
#include "platform/progman/association.h"
#include "platform/text/ascii.h"
#include "platform/text/text.h"

#ifndef QUAVLET_SETUP_SERIAL
#define QUAVLET_SETUP_SERIAL ""
#endif

namespace setup {
namespace {

using platform::text::EqualsIgnoringAsciiCase;

// The directory the profile files and associations are written for. The
// separator is always put in, also behind a directory that ends with one.
std::string Below(const InstallState& state, std::string_view name) {
  return platform::text::Format("%s/%s", {state.installDir, name});
}

}  // namespace

std::string SetupSerial() { return QUAVLET_SETUP_SERIAL; }

std::string ExpandValueMacro(const std::string& value, const InstallState& state) {
  if (EqualsIgnoringAsciiCase(value, "@DefPath")) return state.installDir;
  if (EqualsIgnoringAsciiCase(value, "@Name")) return state.japanese ? std::string() : state.userName;
  if (EqualsIgnoringAsciiCase(value, "@Organization"))
    return state.japanese ? std::string() : state.userOrganization;
  if (EqualsIgnoringAsciiCase(value, "@Serial")) return SetupSerial();
  return value;
}

void RegisterAssociations(const SetupScript& script, const InstallState& state) {
  for (const Association& a : script.associations) {
    // The program's path in quotes when it holds a blank, so that the
    // association still names it.
    std::string text = progman::AssociationText(Below(state, a.programName), a.extension);
    platform::profile::WriteProfileString("Extensions", a.extension, text);
  }
}

void WriteProfileEntries(const SetupScript& script, const InstallState& state) {
  for (const ProfileEntry& e : script.profileEntries) {
    platform::profile::WritePrivateProfileString(e.section, e.key, ExpandValueMacro(e.value, state),
                                                 Below(state, e.profileName));
  }
}

void PatchSystemIni(const SetupScript& script) {
  if (script.patchProfile != 1) return;
  std::string path = platform::text::Format("%s/system.ini",
                                            {platform::profile::WindowsDirectory()});
  platform::profile::WritePrivateProfileString("mciseq.drv", "disablewarning", "true", path);
}

}  // namespace setup
