// The user's base directories as the XDG Base Directory and user-dirs
// conventions define them: an environment variable when it holds an
// absolute path, else the conventional folder under the home directory.
#pragma once

#include <string>
#include <string_view>

namespace platform::fs {

std::string XdgConfigHome();  // $XDG_CONFIG_HOME, default ~/.config
std::string XdgDataHome();    // $XDG_DATA_HOME, default ~/.local/share
std::string XdgCacheHome();   // $XDG_CACHE_HOME, default ~/.cache
// $XDG_RUNTIME_DIR; empty when it is not set (there is no default).
std::string XdgRuntimeDir();
// XDG_MUSIC_DIR of $XDG_CONFIG_HOME/user-dirs.dirs ("$HOME/..." or an
// absolute path, in double quotes), else ~/Music.
std::string XdgMusicDir();

// The value of `key` in a user-dirs.dirs text, "$HOME" expanded to `home`;
// empty when it is missing or not of the form KEY="$HOME/..." or
// KEY="/absolute".
std::string UserDirInText(std::string_view text, std::string_view key, std::string_view home);

}  // namespace platform::fs
