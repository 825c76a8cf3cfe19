// The DVR manager's naming rules: the gateway's track file names, the track number shown for a
// listed file, the extension checks of "install as track", and the local names a download may
// create (a remote name never becomes a path outside the chosen folder).
#pragma once

#include <optional>
#include <string>
#include <string_view>

inline constexpr int kDvrMaxTrackNumber = 999;
inline constexpr const char* kDvrSelectedDir = "/dvr/selected";
inline constexpr const char* kDvrRamDiskDir = "/dvr/ramdisk";
inline constexpr const char* kDvrUsbDir = "/mnt/usb";

// "/dvr/selected/track0007.wav" for track 7; nothing outside 0..999.
std::optional<std::string> DvrTrackFileName(int track_number);

// The track column of a listed file: the name is cut at every character of "track.wav" and the
// first piece read as a decimal number ("track0012.wav" gives "12"); "invalid" otherwise.
std::string DvrTrackNumberText(std::string_view file_name);

// The type a file is checked by before it becomes a track: the piece after the first "." up to
// the next "." or ";" ("a.b.wav" gives "b"; the comparison with "wav" is case-sensitive).
std::string DvrFileType(std::string_view name);
bool DvrIsWavName(std::string_view name);

// The name without its extension, cut at the first "." ("track0012.wav" gives "track0012").
std::string DvrNameWithoutExtension(std::string_view name);
// The extension after the last "." of a name, empty when it has none.
std::string DvrExtension(std::string_view name);

// Gateway names are Latin-1; the local file system takes UTF-8.
std::string DvrLatin1ToUtf8(std::string_view latin1);

// The local file a track download creates: the operator's name up to its first ".", then the
// track's own extension. Nothing when the result is not a plain file name.
std::optional<std::string> DvrTrackDownloadName(std::string_view typed_name,
                                                std::string_view track_file_name);

// The remote name for an upload into a directory: "%s/%s" with the directory and the local
// file's name without its folder.
std::string DvrRemoteUploadPath(std::string_view remote_dir, std::string_view local_file_name);
